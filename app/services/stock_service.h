#pragma once

#include "models/ligne_retrait_defectueux.h"
#include "models/produit_sorti_categorie.h"
#include "models/row_reader.h"
#include "services/echec_operation.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Connexion;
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

// What the stock screen loads: the active products and the 20 newest inventories, each
// inventory row carrying its lines under "lignes" (a list of rows).
struct DonneesStock {
    QList<Row> produits;
    QList<Row> inventaires;
};

// The six lists of the packaging count, crossed by emballage_id by the screen.
struct CompteEmballage {
    QList<Row> emballages; // returnable packaging types
    QList<Row> stock;      // empties in the shop
    QList<Row> boisson;    // full packaging in the product stock
    QList<Row> clients;    // held by account customers
    QList<Row> affinite;   // held by partner accounts
    QList<Row> palettes;   // pallets with their shop stock
};

// The stock area's data service: products, the movement journal, defective withdrawals,
// inventories, supply orders and the drinks flow. Every stock change runs in one
// transaction that moves tarifs.stock_actuel by a relative statement and journals it in
// mouvements_stock (the few exceptions are noted below). No operation throws: each one
// logs its failure and answers its neutral value (none, false, an empty list).
//
// Order line maps use fixed keys: saveAppro takes produit_id, qte_commandee and an
// optional prix_unitaire; recevoirAppro takes ligne_id, qte_recue, prix_unitaire; the
// direct and changed orders take produit_id, quantite, prix_unitaire; returned empties
// are emballage_id and quantite.
class StockService {
public:
    explicit StockService(DatabaseService &db);
    StockService();

    // Why the last operation failed; emptied when an operation starts.
    const EchecOperation &dernierEchec() const { return _dernierEchec; }

    // The stock after the movement. "entree" adds the quantity, any other type removes it.
    std::optional<double> saveMouvement(int userId, const QString &motif, int produitId,
                                        const QString &type, double quantite);
    // At most the 1000 newest rows, with produit_nom, produit_unite and user_nom.
    QList<Row> getMouvements(const FiltreMouvements &filtre = {});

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
    // of its own). False when it does not exist or is already cancelled.
    bool annulerRetrait(int retraitId);

    // Freezes every active product's stock as the theoretical stock.
    std::optional<int> creerInventaire(int userId);
    // The line's new gap (counted - theoretical); none when the line does not exist.
    std::optional<double> majLigneInventaire(int ligneId, double stockReel);
    // Sets each counted product to its count and journals the non-zero gaps. Only an
    // inventory "en_cours" can be closed, once.
    bool cloturerInventaire(int inventaireId);
    // Deletes the inventory and its lines; the stock is left alone.
    bool annulerInventaire(int inventaireId);

    // A new order "en_attente"; no stock, packaging or account change.
    std::optional<int> saveAppro(int fournisseurId, const QList<QVariantMap> &lignes,
                                 const QString &notes);
    // Receives an order "en_attente" once: stock in, purchase prices (a price of 0 keeps
    // the product's), packaging, supplier debt for the lines found.
    bool recevoirAppro(int approId, int userId, const QString &dateLivraison,
                       const QList<QVariantMap> &emballagesRetournes,
                       const QList<QVariantMap> &lignesRecues);
    // Cancels an order not received; true even when nothing changed.
    bool annulerAppro(int approId);
    // Brings a cancelled order back "en_attente"; true even when nothing changed.
    bool reprendreAppro(int approId);

    // An order born received, possibly paid at once. None when the paid amount is above
    // the total (nothing is written).
    std::optional<int> enregistrerCommandeDirecte(int userId, const QString &dateLivraison,
                                                  const QList<QVariantMap> &emballagesRetournes,
                                                  int fournisseurId,
                                                  const QList<QVariantMap> &lignes,
                                                  double montantPaye);
    // Replaces a received order's lines and paid amount. The earlier quantities leave the
    // stock without a journal row and the earlier receipt rows are deleted.
    bool modifierCommandeRecue(int approId, const QList<QVariantMap> &lignes, double montantPaye);
    // Takes a received order's goods back out (journaled), undoes its packaging and
    // settles its account. Only a received order can be cancelled, once.
    bool annulerCommandeRecue(int approId);

    // The drinks flow over whole days, by category and product, from the sources
    // switched on. Cancelled sales are not counted.
    QList<ProduitSortiCategorie> getProduitsSortis(const QString &debut, const QString &fin,
                                                   bool defectueux, bool receptions,
                                                   bool transferts, bool ventes);

private:
    // Runs an operation and turns any failure into `echec`, with the debug line
    // `prefixe` + error when the operation has one, and keeps why in dernierEchec().
    template <typename T, typename Work> T proteger(const char *prefixe, T echec, Work &&work);

    // One journal row. Fields a writer leaves empty stay NULL.
    struct LigneJournal {
        int produitId = 0;
        QString type;
        double quantite = 0.0;
        double stockAvant = 0.0;
        double stockApres = 0.0;
        QString motif;
        QVariant reference;
        QVariant createdBy;
        QVariant prixUnitaire;
        QVariant montant;
        QVariant retraitId;
    };

    // Inside an open transaction. A missing row or NULL reads as 0.
    static double lireStock(Connexion &cx, int produitId);
    static qint64 journaliser(Connexion &cx, const LigneJournal &ligne);
    // The write pattern: read the stock, move it by `delta` (and set the purchase price
    // when given), journal the row with the before and after it fills in. Returns the
    // row's id.
    static qint64 mouvementRelatif(Connexion &cx, LigneJournal &ligne, double delta,
                                   std::optional<double> prixAchat = std::nullopt);
    // Packaging that came in with `quantite` units of a product (nothing for q <= 0 or a
    // product without packaging).
    static void emballagesEnvoyes(Connexion &cx, int approId, std::optional<int> fournisseurId,
                                  int produitId, double quantite);
    // Empties handed back to the supplier with an order.
    static void emballagesRetournes(Connexion &cx, int approId, std::optional<int> fournisseurId,
                                    const QList<QVariantMap> &retours);
    // Inserts a goods line received at once, moves the stock in with its journal row and
    // its packaging. Returns the line amount.
    static double receptionDirecte(Connexion &cx, int approId, std::optional<int> fournisseurId,
                                   const QVariantMap &ligne, const QString &motif,
                                   const QVariant &userId);

    DatabaseService &_db;
    EchecOperation _dernierEchec;
};
