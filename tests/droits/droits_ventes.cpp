// The writes of this area in the rights test.
#include "droits/cas_droits.h"
#include "models/stock/stock_produit.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/ventes/historique_retour_service.h"
#include "services/ventes/historique_vente_service.h"
#include "services/ventes/retour_boisson_service.h"
#include "services/ventes/vente_emballage_service.h"
#include "services/ventes/vente_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

using namespace Qt::StringLiterals;

namespace {

// Runs one statement on the shared test database and answers the id of the row it inserted,
// narrowed to int. The cases use it for rows that no service call creates during their
// preparation.
int inserer(const QString &sql, const QVariantMap &valeurs = {}) {
    return static_cast<int>(TestDatabase::service().query(sql, valeurs).lastInsertId);
}

// Reads the product's row back from tarifs and builds a StockProduit from it, so a return line
// carries the product as it is stored at that moment.
StockProduit produit(int id) {
    return StockProduit::fromJson(
        TestDatabase::service()
            .query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, id}})
            .first());
}

// Read statements shared by several cases below: the current stock of each product, the balance
// and deposit of each client, and the empties held in store.
const QString kStock = u"SELECT id, stock_actuel FROM tarifs"_s;
const QString kClients = u"SELECT id, solde, consigne FROM clients"_s;
const QString kVides = u"SELECT emballage_id, qte_magasin FROM stock_emballages"_s;

} // namespace

// Each case gives a label, the sub-right it falls under, a preparation that makes its data and
// answers the write to run through the services, and the reads listed after it. The three
// cancellations also carry "gerant".
QList<CasDroit> casDroitsVentes() {
    return {
        {u"vente au comptoir"_s,
         SousDroit::VenteEncaisser,
         [] {
             // A stock of 10 covers the single unit that the sale takes.
             const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
             return Ecriture([castel](Services &s) {
                 NouvelleVente v;
                 // The register is read from the signed-in session when the write runs, not when
                 // the data is prepared.
                 v.caisseId = s.auth().caisseId();
                 v.lignes = {DonneesComptoir::ligneVente(castel, u"Castel"_s, 1, 1000)};
                 // Paid 1000 in cash against one unit at 1000, so the sale is settled in full with
                 // no change due.
                 v.montantPaye = 1000;
                 v.montantEspeces = 1000;
                 // The outcome of the save is handed over together with the service's last
                 // failure.
                 return ecrit(s.vente().saveVente(v), s.vente().dernierEchec());
             });
         },
         {u"SELECT id, statut FROM folios"_s, kStock, u"SELECT id FROM mouvements_stock"_s,
          u"SELECT id FROM paiements"_s}},
        {u"vente d'emballages"_s,
         SousDroit::VenteEmballages,
         [] {
             // The packaging is worth 1000, and 10 are put in store so the sale of one can draw on
             // them.
             const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
             inserer(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 10)"_s,
                     {{u"e"_s, casier}});
             return Ecriture([casier](Services &s) {
                 NouvelleVenteEmballage v;
                 v.clientNom = u"Passant"_s;
                 v.lignes = {{casier, u"Casier"_s, 1000, 1}};
                 v.montantPaye = 1000;
                 return ecrit(s.venteEmballage().saveVente(v), s.venteEmballage().dernierEchec());
             });
         },
         {u"SELECT id FROM ventes_emballages"_s, kVides}},
        {u"annulation d'une vente d'emballages"_s,
         SousDroit::VenteEmballages,
         [] {
             const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
             // The sale and its line are inserted directly, one casier at 1000 paid in cash, so
             // that the write has an existing sale to cancel.
             const int id = inserer(u"INSERT INTO ventes_emballages (client_nom, mode_paiement, "
                                    "montant_total, montant_paye) VALUES ('Passant', 'especes', "
                                    "1000, 1000)"_s);
             inserer(u"INSERT INTO ventes_emballages_lignes (vente_id, emballage_id, quantite, "
                     "prix_unitaire, montant) VALUES (:v, :e, 1, 1000, 1000)"_s,
                     {{u"v"_s, id}, {u"e"_s, casier}});
             // Only the id is captured, because the preparation has already run when the write is
             // called.
             return Ecriture([id](Services &s) {
                 return ecrit(s.venteEmballage().annulerVente(id),
                              s.venteEmballage().dernierEchec());
             });
         },
         {u"SELECT id, statut FROM ventes_emballages"_s, kVides},
         u"gerant"_s},
        {u"retour de boissons"_s,
         SousDroit::VenteRetourBoisson,
         [] {
             const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
             const int awa = DonneesTest::client({.nom = u"Awa"_s});
             return Ecriture([castel, awa](Services &s) {
                 NouveauRetour r;
                 r.clientId = awa;
                 // The return is dated today.
                 r.jour = QDate::currentDate();
                 // The line uses the product as stored now, with its stock of 10.
                 r.lignes = {{produit(castel), 1, 1000}};
                 r.montantEspeces = 1000;
                 return ecrit(s.retourBoisson().saveRetour(r), s.retourBoisson().dernierEchec());
             });
         },
         {u"SELECT id FROM retour_boisson"_s, kStock, kClients}},
        {u"annulation d'une vente"_s,
         SousDroit::VenteHistorique,
         [] {
             const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
             // The sale is stamped with the current time, formatted as the database's datetime
             // text, and holds two units at 1000.
             const int id =
                 DonneesTest::vente(QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                    {{castel, 2, 1000}});
             return Ecriture([id](Services &s) {
                 // annulerVente answers a ResultatAnnulation rather than a flag and a last
                 // failure, so its success and message go straight into Ecrit.
                 const ResultatAnnulation r = s.historiqueVente().annulerVente(id);
                 return Ecrit{r.succes, r.message};
             });
         },
         {u"SELECT id, statut FROM folios"_s, kStock, u"SELECT id FROM mouvements_stock"_s},
         u"gerant"_s},
        {u"annulation d'un retour"_s,
         SousDroit::VenteJournalRetours,
         [] {
             const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
             // The return row, two units for 2000, is inserted directly so that the write cancels
             // an existing return.
             const int id = inserer(u"INSERT INTO retour_boisson (boisson_id, quantite, montant) "
                                    "VALUES (:b, 2, 2000)"_s,
                                    {{u"b"_s, castel}});
             return Ecriture([id](Services &s) {
                 return ecrit(s.historiqueRetour().annulerRetour(id),
                              s.historiqueRetour().dernierEchec());
             });
         },
         {u"SELECT id, statut FROM retour_boisson"_s, kStock},
         u"gerant"_s},
    };
}
