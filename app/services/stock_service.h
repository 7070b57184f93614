#pragma once

#include "models/compte_emballage.h"
#include "models/ligne_retrait_defectueux.h"
#include "models/stock_inventaire.h"
#include "models/stock_mouvement.h"
#include "models/stock_produit.h"
#include "services/echec_operation.h"

#include <QList>
#include <QString>
#include <optional>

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
class StockService {
public:
    explicit StockService(DatabaseService &db);

    // Why the last operation failed; emptied when an operation starts.
    const EchecOperation &dernierEchec() const { return _dernierEchec; }

    // The stock after the movement. "entree" adds the quantity, any other type removes it.
    std::optional<double> saveMouvement(int userId, const QString &motif, int produitId,
                                        const QString &type, double quantite);
    // At most the 1000 newest rows, with the product's name and unit and the author's name.
    QList<StockMouvement> getMouvements(const FiltreMouvements &filtre = {});

    // Creates (no id) or edits a product; never touches stock, purchase price, flags or
    // reference. None on failure or when the edited id does not exist.
    std::optional<int> saveProduit(std::optional<int> id, const QString &nom,
                                   const QString &categorie, const QString &unite,
                                   std::optional<int> emballageId, double stockMinimum,
                                   double pvStandard, double pvSpecial1, double pvSpecial2,
                                   double pvSpecial3);
    // Marks the product inactive; it keeps its stock and history.
    bool supprimerProduit(int produitId);
    bool setVenteADecouvert(int produitId, bool autorise);
    // Active products only.
    bool setTousVenteADecouvert(bool autorise);
    // Untraced correction: one relative update, no journal row.
    bool ajusterStockDirect(int produitId, double delta);
    std::optional<DonneesStock> getData();
    // Six empty lists on failure.
    CompteEmballage getCompteEmballage();

    // False for an empty list. Rows after the first point at the first in retrait_id.
    bool saveRetraitDefectueux(int userId, const QList<LigneRetraitDefectueux> &lignes);
    // Puts the withdrawal's quantities back and marks its rows "annule" (no journal row
    // of its own). False when it does not exist, is already cancelled, or `userId` is not
    // the user who recorded it.
    bool annulerRetrait(int retraitId, std::optional<int> userId);

    // Freezes every active product's stock as the theoretical stock.
    std::optional<int> creerInventaire(int userId);
    // The line's new gap (counted - theoretical); none when the line does not exist.
    std::optional<double> majLigneInventaire(int ligneId, double stockReel);
    // Sets each counted product to its count and journals the non-zero gaps. Only an
    // inventory "en_cours" can be closed, once.
    bool cloturerInventaire(int inventaireId);
    // Deletes the inventory and its lines; the stock is left alone.
    bool annulerInventaire(int inventaireId);

private:
    DatabaseService &_db;
    EchecOperation _dernierEchec;
};
