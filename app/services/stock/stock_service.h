#pragma once

#include "models/comptes/compte_emballage.h"
#include "models/stock/ligne_retrait_defectueux.h"
#include "models/stock/stock_inventaire.h"
#include "models/stock/stock_mouvement.h"
#include "models/stock/stock_produit.h"
#include "services/base/echec_operation.h"
#include "services/base/reponse.h"

#include <QList>
#include <QString>
#include <optional>

class AuthService;
class DatabaseService;

// Conditions of a journal read; each one left out adds no condition.
struct FiltreMouvements {
    // "yyyy-MM-dd"; both days are included whole.
    std::optional<QString> debut{};
    std::optional<QString> fin{};
    std::optional<QString> type{};
    std::optional<int> produitId{};
    // A status, or "tous" for every status.
    std::optional<QString> statut{};
};

// What the stock screen loads: the active products and the 20 newest inventories with
// their lines.
struct DonneesStock {
    QList<StockProduit> produits;
    QList<StockInventaire> inventaires;
};

// The stock area's data service: products, the movement journal's reads, defective
// withdrawals and inventories. Every change of stock runs in one transaction through the
// shared stock journal (JournalStock). Each operation answers its neutral value on failure
// (none, false, an empty list) after one debug line where the area has one, and keeps why
// in dernierEchec(). Numbers are checked and rounded by ValeursSaisies before any use.
//
// Every write first checks, inside its transaction, that the signed-in user's account as
// stored holds the right the stock screen offers the action under; the author it records is
// that user.
class StockService {
public:
    StockService(DatabaseService &db, const AuthService &auth);

    // Why the last operation failed; emptied when an operation starts.
    const EchecOperation &dernierEchec() const { return _dernierEchec; }

    // The stock after the movement. "defectueux" (a one-product withdrawal) removes the
    // quantity; "entree" and "sortie" are the super administrator's traced correction of a
    // product's stock. The reason is required.
    std::optional<double> saveMouvement(const QString &motif, int produitId, const QString &type,
                                        double quantite);
    // At most the 1000 newest rows, with the product's name and unit and the author's name.
    Reponse<QList<StockMouvement>> getMouvements(const FiltreMouvements &filtre = {});

    // Creates a product (`charge` none) or edits `charge`, the product as the form loaded it:
    // only the fields whose value differs from the loaded one are checked and written, each
    // only while its stored value is still the loaded one (otherwise refused, "Ce produit a
    // changé sur un autre poste …", nothing written). Never touches stock, purchase price,
    // flags or reference. The product's id; none on failure or when the edited product does
    // not exist.
    std::optional<int> saveProduit(const std::optional<StockProduit> &charge, const QString &nom,
                                   const QString &categorie, const QString &unite,
                                   std::optional<int> emballageId, double stockMinimum,
                                   double pvStandard, double pvSpecial1, double pvSpecial2,
                                   double pvSpecial3);
    // Marks the product inactive; it keeps its stock and history. `parSelection`: asked by
    // the bulk deactivation of the selection mode, which has its own right.
    bool supprimerProduit(int produitId, bool parSelection = false);
    bool setVenteADecouvert(int produitId, bool autorise);
    // Active products only.
    bool setTousVenteADecouvert(bool autorise);
    // The super administrator's untraced correction ("Directe"): one relative move through
    // the shared journal writer, with no row of its own.
    bool ajusterStockDirect(int produitId, double delta);
    Reponse<DonneesStock> getData();
    Reponse<CompteEmballage> getCompteEmballage();

    // False for an empty list. Rows after the first point at the first in retrait_id.
    bool saveRetraitDefectueux(const QList<LigneRetraitDefectueux> &lignes);
    // Puts the withdrawal's quantities back and marks its rows "annule" (no journal row
    // of its own). False when it does not exist, is already cancelled, or the signed-in
    // user is not the one who recorded it.
    bool annulerRetrait(int retraitId);

    // Freezes every active product's stock as the theoretical (expected) stock.
    std::optional<int> creerInventaire();
    // Keeps the count with the product's stock as it stands now, and answers the line's new
    // gap (counted - that stock): what was sold since the opening is no shortage. None when
    // the line does not exist or its inventory is no longer "en_cours".
    std::optional<double> majLigneInventaire(int ligneId, double stockReel);
    // Moves each counted product's current stock by its gap, one journal row per non-zero
    // gap, so that what moved after the count stays. Only an inventory "en_cours" can be
    // closed, once.
    bool cloturerInventaire(int inventaireId);
    // Deletes the inventory and its lines; the stock is left alone. Only an inventory
    // "en_cours" can be cancelled.
    bool annulerInventaire(int inventaireId);

private:
    DatabaseService &_db;
    const AuthService &_auth;
    EchecOperation _dernierEchec;
};
