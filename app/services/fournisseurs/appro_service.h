#pragma once

#include "models/fournisseurs/lignes_appro.h"
#include "models/fournisseurs/stock_appro.h"
#include "models/stock/emballage_disponible.h"
#include "services/base/echec_operation.h"
#include "services/base/reponse.h"

#include <QList>
#include <QString>
#include <optional>

class AuthService;
class DatabaseService;

// The supply orders that the supplier screens run: placing, receipt, cancellation and
// resumption, direct orders, and the change and cancellation of received orders, with the
// stock (through the stock journal), the packaging and the supplier's account (through its
// writer) that they move, each in one transaction. Each operation answers its neutral value
// on failure (none, false) after one debug line "✗ " + its name, where it has one, and keeps
// why in dernierEchec(). Quantities and amounts are checked and rounded by ValeursSaisies.
// Every write is made by the signed-in user, who must hold the right of that write; the
// author it records is that user.
class ApproService {
public:
    ApproService(DatabaseService &db, const AuthService &auth);

    // Why the last operation failed; emptied when an operation starts.
    const EchecOperation &dernierEchec() const { return _dernierEchec; }

    // A new order "en_attente" for the picked day ("yyyy-MM-dd"; none: its creation day);
    // no stock, packaging or account change.
    std::optional<int> saveAppro(int fournisseurId, const QList<LigneCommande> &lignes,
                                 const QString &notes, const QString &dateCommande = QString());
    // Receives an order "en_attente" once: stock in, purchase prices (a price of 0 keeps
    // the product's), packaging, supplier debt for the lines of this order.
    bool recevoirAppro(int approId, const QString &dateLivraison,
                       const QList<RetourVide> &emballagesRetournes,
                       const QList<LigneRecue> &lignesRecues);
    // Cancels an order not received; false when no row changed (received or changed
    // meanwhile).
    bool annulerAppro(int approId);
    // Brings a cancelled order back "en_attente"; false when no row changed.
    bool reprendreAppro(int approId);

    // An order born received, possibly paid at once. None when the paid amount is above
    // the total (nothing is written). A price of 0 keeps the product's purchase price.
    std::optional<int> enregistrerCommandeDirecte(const QString &dateLivraison,
                                                  const QList<RetourVide> &emballagesRetournes,
                                                  int fournisseurId,
                                                  const QList<LigneMarchandise> &lignes,
                                                  double montantPaye);
    // Changes a received order as the page loaded it (`chargee`, with its lines and paid
    // amount) into `lignes` (each naming the line it was loaded from, 0 for one added) and
    // `montantPaye`. Only what the user changed is written: each line changed or removed, and
    // the paid amount, only while stored as loaded, under the order's lock; otherwise the
    // change is refused with the stored figure and nothing is written. A product whose lines
    // change is received again: its earlier quantities leave the stock without a journal row,
    // its earlier receipt rows are deleted, and its lines come in with rows of their own. A
    // product received fewer times gives back its packaging; when that packaging changed since
    // the reception, the lowering is refused, naming the change.
    bool modifierCommandeRecue(const StockAppro &chargee, const QList<LigneMarchandise> &lignes,
                               double montantPaye);
    // Takes a received order's goods back out (journaled), undoes its packaging and
    // settles its account. Only a received order can be cancelled, once, and only while the
    // shop still holds its goods: a product sold since refuses it, naming what is left.
    bool annulerCommandeRecue(int approId);

    // Empties that a reception can hand back: active types of kind "emballage" with shop
    // stock above 0, those that a product of these order lines comes in first ("lie"),
    // then by name. Empty on failure.
    Reponse<QList<EmballageDisponible>> emballagesReception(const QList<int> &ligneIds);
    // Active types of kind "emballage" by name, with the shop's stock (0 without a row); none
    // with the failure's text when unread.
    Reponse<QList<EmballageDisponible>> emballagesCommandeDirecte();

private:
    DatabaseService &_db;
    const AuthService &_auth;
    EchecOperation _dernierEchec;
};
