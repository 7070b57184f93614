// The writes of this area in the rights test.
#include "droits/cas_droits.h"
#include "services/acces/codes_acces.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/fournisseurs/appro_service.h"
#include "services/fournisseurs/fournisseur_service.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

using namespace Qt::StringLiterals;

namespace {

// Runs an insert through the shared test database and answers the new row's id, narrowed to int.
// The map binds the named placeholders, for example `:f` and `:s` in the order insert below.
int inserer(const QString &sql, const QVariantMap &valeurs = {}) {
    return static_cast<int>(TestDatabase::service().query(sql, valeurs).lastInsertId);
}

// An order of 4 units of a product (stock 10) from a supplier, in the given state; its
// line was received in full when the state is "recu".
struct Commande {
    // Ids of the rows that commande() creates; each stays 0 until that function fills it.
    int fournisseur = 0;
    int produit = 0;
    int commande = 0;
    int ligne = 0;
};

// Builds the order fixture in dependency order: the supplier and the product (Castel, stock 10)
// first, then the order row that refers to the supplier, then its single line that refers to both
// the order and the product. The line is 4 units at 100, so 4 × 100 = 400, which matches the
// montant_total written on the order.
Commande commande(const QString &statut) {
    Commande c;
    c.fournisseur = DonneesTest::fournisseur();
    c.produit = DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
    c.commande = inserer(u"INSERT INTO approvisionnements (fournisseur_id, statut, montant_total) "
                         "VALUES (:f, :s, 400)"_s,
                         {{u"f"_s, c.fournisseur}, {u"s"_s, statut}});
    // qte_recue is 4 only when statut is "recu". For "en_attente" or "annule" it is 0, so only a
    // received order's line reads as fully delivered.
    c.ligne =
        inserer(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite, "
                "qte_recue, prix_unitaire, montant) VALUES (:a, :p, 4, :r, 100, 400)"_s,
                {{u"a"_s, c.commande}, {u"p"_s, c.produit}, {u"r"_s, statut == u"recu"_s ? 4 : 0}});
    return c;
}

// Narrow column lists shared by every order case: order state and totals, line quantities, product
// stock, stock movements, supplier balance and activity, and supplier transactions.
const QStringList kCommandes{
    u"SELECT id, statut, montant_total, date_livraison FROM approvisionnements"_s,
    u"SELECT id, appro_id, quantite, qte_recue, montant FROM lignes_approvisionnement"_s,
    u"SELECT id, stock_actuel FROM tarifs"_s,
    u"SELECT id, boisson_id, quantite, reference FROM mouvements_stock"_s,
    u"SELECT id, solde_credit, actif FROM fournisseurs"_s,
    u"SELECT id, fournisseur_id, type, montant FROM fournisseur_transactions"_s};

// Whole-row queries over the four supplier tables, shared by the four supplier cases.
const QStringList kFournisseurs{
    u"SELECT * FROM fournisseurs"_s, u"SELECT * FROM fournisseur_transactions"_s,
    u"SELECT * FROM fournisseur_emballages"_s, u"SELECT * FROM retour_embf"_s};

// A supplier form named Sobebra with an entered balance of 500. The "new supplier" case passes no
// id and the "supplier edit" case passes the id of an existing supplier; otherwise the two forms
// are identical.
SaisieFournisseur saisie(std::optional<int> id) {
    SaisieFournisseur s;
    s.id = id;
    s.nom = u"Sobebra"_s;
    s.soldeSaisi = 500;
    return s;
}

} // namespace

// Each entry holds a label, a sub-right, a setup lambda and its query list. The setup lambda takes
// no arguments and creates its rows directly. It returns an Ecriture that captures the created ids
// by value and performs only the write, through the Services it is handed.
QList<CasDroit> casDroitsFournisseurs() {
    return {
        {u"supplier account entry"_s, SousDroit::FournisseurCompte,
         [] {
             // The supplier must exist before the write, so it is created in setup. The write then
             // records a "paiement" of 300 against that supplier's id.
             const int f = DonneesTest::fournisseur();
             return Ecriture([f](Services &s) {
                 return ecrit(s.fournisseur().saveTransaction(f, u"paiement"_s, 300, {}, {}),
                              s.fournisseur().dernierEchec());
             });
         },
         kFournisseurs},
        {u"new supplier"_s, SousDroit::FournisseurNouveau,
         [] {
             return Ecriture([](Services &s) {
                 // saisie(std::nullopt) gives a form without an id, which is the only difference
                 // from the edit case below.
                 return ecrit(s.fournisseur().saveFournisseur(saisie(std::nullopt)),
                              s.fournisseur().dernierEchec());
             });
         },
         kFournisseurs},
        {u"supplier edit"_s, SousDroit::FournisseurModifier,
         [] {
             const int f = DonneesTest::fournisseur();
             return Ecriture([f](Services &s) {
                 return ecrit(s.fournisseur().saveFournisseur(saisie(f)),
                              s.fournisseur().dernierEchec());
             });
         },
         kFournisseurs},
        {u"supplier deactivation"_s, SousDroit::FournisseurSupprimer,
         [] {
             const int f = DonneesTest::fournisseur();
             return Ecriture([f](Services &s) {
                 return ecrit(s.fournisseur().supprimerFournisseur(f),
                              s.fournisseur().dernierEchec());
             });
         },
         kFournisseurs},
        {u"purchase order"_s, SousDroit::FournisseurBonCommande,
         [] {
             // Setup creates the supplier and a product. The order itself is made by the write,
             // with one line built from p, 3 and 100.
             const int f = DonneesTest::fournisseur();
             const int p = DonneesTest::produit();
             return Ecriture([f, p](Services &s) {
                 return ecrit(s.appro().saveAppro(f, {{p, 3, 100}}, {}), s.appro().dernierEchec());
             });
         },
         kCommandes},
        {u"order reception"_s, SousDroit::FournisseurReceptionner,
         [] {
             // Starts from a pending order. The reception sends the fixture's line id with 4 and
             // 100, the same quantity and price the line was ordered at, so the full order is
             // received.
             const Commande c = commande(u"en_attente"_s);
             return Ecriture([c](Services &s) {
                 return ecrit(
                     s.appro().recevoirAppro(c.commande, u"2026-03-10"_s, {}, {{c.ligne, 4, 100}}),
                     s.appro().dernierEchec());
             });
         },
         kCommandes},
        {u"pending order cancellation"_s, SousDroit::FournisseurAnnulerCommande,
         [] {
             // Same sub-right as the received-order cancellation further down; this case differs
             // only in starting from a pending order and calling annulerAppro.
             const Commande c = commande(u"en_attente"_s);
             return Ecriture([c](Services &s) {
                 return ecrit(s.appro().annulerAppro(c.commande), s.appro().dernierEchec());
             });
         },
         kCommandes},
        {u"order resumption"_s, SousDroit::FournisseurReprendreCommande,
         [] {
             // Resumption starts from an order already in state "annule" with nothing received on
             // its line.
             const Commande c = commande(u"annule"_s);
             return Ecriture([c](Services &s) {
                 return ecrit(s.appro().reprendreAppro(c.commande), s.appro().dernierEchec());
             });
         },
         kCommandes},
        {u"direct order"_s, SousDroit::FournisseurEnregistrerCommande,
         [] {
             // No order rows are seeded: the direct order creates its order and line in one call,
             // dated 2026-03-10.
             const int f = DonneesTest::fournisseur();
             const int p = DonneesTest::produit();
             return Ecriture([f, p](Services &s) {
                 return ecrit(s.appro().enregistrerCommandeDirecte(u"2026-03-10"_s, {}, f,
                                                                   {{p, 3, 100}}, 100),
                              s.appro().dernierEchec());
             });
         },
         kCommandes},
        {u"received order change"_s, SousDroit::FournisseurModifierCommande,
         [] {
             // Starts from a fully received order (4 units received). commandeChargee supplies the
             // loaded order as the before-state, and the new line list asks for 3 units of the
             // same product at 100.
             const Commande c = commande(u"recu"_s);
             return Ecriture([c](Services &s) {
                 return ecrit(
                     s.appro().modifierCommandeRecue(DonneesTest::commandeChargee(c.commande),
                                                     {{c.produit, 3, 100}}, 0),
                     s.appro().dernierEchec());
             });
         },
         kCommandes},
        {u"received order cancellation"_s, SousDroit::FournisseurAnnulerCommande,
         [] {
             // Shares FournisseurAnnulerCommande with the pending cancellation, but starts from a
             // received order whose line already holds 4 received units.
             const Commande c = commande(u"recu"_s);
             return Ecriture([c](Services &s) {
                 return ecrit(s.appro().annulerCommandeRecue(c.commande), s.appro().dernierEchec());
             });
         },
         kCommandes},
    };
}
