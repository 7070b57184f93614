#pragma once

#include "models/stock/stock_produit.h"
#include "models/ventes/ligne_vente.h"
#include "models/ventes/vente_emballage.h"
#include "services/base/echec_operation.h"
#include "services/base/reponse.h"
#include "services/comptes/comptes_tiers.h"
#include "services/stock/journal_stock.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class AuthService;
class Connexion;
class DatabaseService;

// One counter sale as the sale screens hand it to the storage.
struct NouvelleVente {
    // The signed-in user's register; none is never locked.
    std::optional<int> caisseId;
    // Account customer; none for a walk-in or partner sale.
    std::optional<int> clientId;
    // Deposit charged for packaging not returned.
    double consignation = 0.0;
    // The deposit is the one the screen worked out from its rows' deposit values (each row's
    // `emballage.valeur`), not one the cashier typed: those values are judged against the
    // stored ones.
    bool consignationCalculee = false;
    // The account's earlier debt settled with this sale.
    double detteReglee = 0.0;
    QList<VenteEmballage> emballages;
    QList<LigneVente> lignes;
    // "cash" or "credit".
    QString mode = QStringLiteral("cash");
    double montantCarte = 0.0;
    double montantCheque = 0.0;
    // Cash part; a credit sale passes its advance here.
    double montantEspeces = 0.0;
    double montantMobile = 0.0;
    // Amount received, or the advance of a credit sale.
    double montantPaye = 0.0;
    double montantVirement = 0.0;
    // Discount asked; clamped to the drinks total.
    double remise = 0.0;
    // The account's credit used.
    double soldeUtilise = 0.0;
    // The account's balance as the screen showed it (above 0 owed to the shop), required when
    // the sale settles its debt or uses its credit: the sale is refused when the stored
    // balance is no longer that one.
    std::optional<double> soldeCompteLu;
    // Change kept on the account; clamped to the change due, 0 on a credit sale.
    double versCompte = 0.0;
    // Partner account, updated within the sale.
    std::optional<int> clientAffiniteId;
    // Without a partner account: the sale creates one, named clientNomCache with the contact
    // clientTelCache, inside its own transaction (a refused sale leaves none behind); a name
    // an account already bears is refused.
    bool creerCompteAffinite = false;
    // Buyer typed on the walk-in screen; empty texts are stored as NULL.
    QString clientNomCache;
    QString clientTelCache;
};

// The amounts a sale stores, computed from what the screen handed over.
struct MontantsVente {
    // Drinks total, discount applied (0 ... drinks total), total (drinks - discount +
    // deposit), amount due (total - credit used + debt settled, at least 0).
    double totalBoissons = 0.0;
    double remise = 0.0;
    double total = 0.0;
    double du = 0.0;
    // Sum of the five payment modes.
    double repartition = 0.0;
    // Change kept on the account, within 0 ... change due (0 on a credit sale).
    double versCompte = 0.0;
    // Unpaid rest of a credit sale (0 on a cash sale).
    double resteCredit = 0.0;

    static MontantsVente calculer(const NouvelleVente &v);
};

// The storage side of a counter sale: the products on sale, and one sale stored whole in
// one transaction (the sale and its lines, the stock moves with their journal rows, the
// packaging, the account customer's or partner's balance, deposit and holdings, the
// payment), in the name of the user signed in on `auth`.
class VenteService {
public:
    VenteService(DatabaseService &db, const AuthService &auth);

    // Active products by name, in stock or not; none with the failure's text when unread.
    Reponse<QList<StockProduit>> getProduits();

    // The new sale's number, or none (an empty cart, or a failure, which is logged), with the
    // reason in dernierEchec(): a missing right, a value that cannot be stored, a row that
    // does not exist, a register switched off, a server out of reach. Throws
    // CaisseVerrouilleeException while the register is being closed and
    // RepartitionPaiementException when a cash sale's split exceeds the amount due by more than
    // 0.01; nothing is written then.
    std::optional<int> saveVente(const NouvelleVente &vente);

    // Why the last saveVente answered none. `incertain` means the sale may be stored
    // although its COMMIT got no answer: the screen must not offer to sell it again.
    const EchecOperation &dernierEchec() const { return _dernierEchec; }

    // The sale inside an open transaction, on its connection, in the name of `auteur`
    // (whose right the caller has checked): the entry checks, the register lock, the split,
    // then every write. Throws (SaisieRefusee for a value or a row refused); the caller's
    // transaction rolls everything back.
    static int enregistrer(Connexion &cx, const NouvelleVente &vente, int auteur);

private:
    // The sale as it can be stored: every number finite, not negative (but the discount,
    // which is clamped), rounded to its column; the texts within theirs; someone who owes
    // what is left on credit. Throws SaisieRefusee naming the field.
    static NouvelleVente saisie(const NouvelleVente &v);
    // The register, accounts, products and packaging types the sale names exist; one
    // statement.
    static void verifierReferences(Connexion &cx, const NouvelleVente &v);
    // Under the account's lock: the debt settled or the credit used is the balance the screen
    // showed, which another workstation may have settled or used meanwhile.
    static void verifierSoldeOffert(Connexion &cx, TypeCompte type, int id, const NouvelleVente &v);
    // Under the products' locks: each product's packaging is the one the screen read, the
    // packaging delivered is what the drinks sold take, and a deposit the screen worked out
    // used the stored deposit values.
    static void verifierEmballages(Connexion &cx, const NouvelleVente &v,
                                   const QHash<int, JournalStock::Produit> &produits);
    // Under the products' locks: a product that may not be sold short leaves no more than its
    // stored stock, whatever stock the cart tested.
    static void verifierStocks(const NouvelleVente &v,
                               const QHash<int, JournalStock::Produit> &produits);
    // Under the customer's and the products' locks: a price the cart took from the tariff is
    // still the stored tariff for the customer's stored price type.
    static void verifierPrix(Connexion &cx, const NouvelleVente &v);
    // The lines: sale rows under the products' stored names, stock moved out with one
    // journal row each ("F#<id>").
    static void sortirLignes(Connexion &cx, int folioId, const NouvelleVente &v, int auteur,
                             const QHash<int, JournalStock::Produit> &produits);
    // The packaging rows and the empties brought back into the shop.
    static void enregistrerEmballages(Connexion &cx, int folioId, const NouvelleVente &v);
    // Packaging delivered minus returned, per packaging type, where not 0.
    static QMap<int, double> emballagesRestants(const NouvelleVente &v);

    DatabaseService &_db;
    const AuthService &_auth;
    EchecOperation _dernierEchec;
};
