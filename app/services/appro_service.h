#pragma once

#include "models/lignes_appro.h"
#include "services/echec_operation.h"

#include <QList>
#include <QString>
#include <optional>

class DatabaseService;

// The supply orders that the supplier screens run: placing, receipt, cancellation and
// resumption, direct orders, and the change and cancellation of received orders, with the
// stock (through the stock journal), the packaging and the supplier's account (through its
// writer) that they move, each in one transaction. Each operation answers its neutral value
// on failure (none, false) after one debug line "✗ " + its name, where it has one, and keeps
// why in dernierEchec(). Quantities and amounts are checked and rounded by ValeursSaisies.
class ApproService {
public:
    explicit ApproService(DatabaseService &db);

    // Why the last operation failed; emptied when an operation starts.
    const EchecOperation &dernierEchec() const { return _dernierEchec; }

    // A new order "en_attente"; no stock, packaging or account change.
    std::optional<int> saveAppro(int fournisseurId, const QList<LigneCommande> &lignes,
                                 const QString &notes);
    // Receives an order "en_attente" once: stock in, purchase prices (a price of 0 keeps
    // the product's), packaging, supplier debt for the lines of this order.
    bool recevoirAppro(int approId, int userId, const QString &dateLivraison,
                       const QList<RetourVide> &emballagesRetournes,
                       const QList<LigneRecue> &lignesRecues);
    // Cancels an order not received; true even when nothing changed.
    bool annulerAppro(int approId);
    // Brings a cancelled order back "en_attente"; true even when nothing changed.
    bool reprendreAppro(int approId);

    // An order born received, possibly paid at once. None when the paid amount is above
    // the total (nothing is written).
    std::optional<int> enregistrerCommandeDirecte(int userId, const QString &dateLivraison,
                                                  const QList<RetourVide> &emballagesRetournes,
                                                  int fournisseurId,
                                                  const QList<LigneMarchandise> &lignes,
                                                  double montantPaye);
    // Replaces a received order's lines and paid amount. The earlier quantities leave the
    // stock without a journal row and the earlier receipt rows are deleted.
    bool modifierCommandeRecue(int approId, const QList<LigneMarchandise> &lignes,
                               double montantPaye);
    // Takes a received order's goods back out (journaled), undoes its packaging and
    // settles its account. Only a received order can be cancelled, once.
    bool annulerCommandeRecue(int approId);

private:
    DatabaseService &_db;
    EchecOperation _dernierEchec;
};
