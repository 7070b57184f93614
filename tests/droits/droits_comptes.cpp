// The writes of this area in the rights test.
#include "droits/cas_droits.h"
#include "services/acces/codes_acces.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/clients_service.h"
#include "services/comptes/historique_versements_service.h"
#include "services/comptes/versement_affinite_service.h"
#include "services/comptes/versement_client_service.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

using namespace Qt::StringLiterals;

namespace {

// The balances, deposits and packaging holdings of both kinds of client account; every case in
// this file compares at least these.
const QStringList kComptes{u"SELECT id, nom, telephone, solde, consigne FROM clients"_s,
                           u"SELECT id, nom, telephone, solde, consigne FROM clients_affinite"_s,
                           u"SELECT id, client_id, emballage_id, quantite FROM client_emballages"_s,
                           u"SELECT id, client_id, emballage_id, quantite "
                           "FROM client_affinite_emballages"_s};

QStringList avecVersements() {
    // Payment cases also compare the payment rows of both account kinds and the warehouse
    // packaging stock.
    return kComptes + QStringList{u"SELECT id, client_id, montant, statut FROM versements_client"_s,
                                  u"SELECT id, client_id, montant, statut "
                                  "FROM versements_affinite"_s,
                                  u"SELECT emballage_id, qte_magasin FROM stock_emballages"_s};
}

// A payment of 1000, all of it in cash.
NouveauVersement versement(int compte) {
    NouveauVersement v;
    v.compteId = compte;
    v.montant = 1000;
    v.especes = 1000;
    return v;
}

} // namespace

QList<CasDroit> casDroitsComptes() {
    // All the account upkeep writes below share this one right; the later cases name their own.
    const int comptes = SousDroit::VenteComptesClients;
    return {
        {u"ClientsService::saveClient"_s, comptes,
         [] {
             // The client exists before the write, so the change is tried on a row the fingerprint
             // already shows.
             const int id = DonneesTest::client({.nom = u"Awa"_s});
             return [id](Services &s) {
                 return ecrit(s.clients().saveClient(id, u"Awa Kone"_s, u"07"_s, u""_s,
                                                     u"standard"_s, MontantModifie{0, 500},
                                                     std::nullopt));
             };
         },
         kComptes},
        {u"ClientsService::saveClientEmballages"_s, comptes,
         [] {
             const int id = DonneesTest::client({.nom = u"Awa"_s});
             const int casier = DonneesTest::emballage();
             return [id, casier](Services &s) {
                 return ecrit(s.clients().saveClientEmballages(id, {{casier, {0, 3}}}));
             };
         },
         kComptes},
        {u"ClientsService::supprimerClient"_s, comptes,
         [] {
             const int id = DonneesTest::client({.nom = u"Awa"_s});
             return [id](Services &s) { return ecrit(s.clients().supprimerClient(id)); };
         },
         kComptes},
        {u"AffiniteService::saveClient"_s, comptes,
         [] {
             return [](Services &s) {
                 // No row is prepared: the write would create the account itself, so a refused run
                 // must leave clients_affinite as it was.
                 return ecrit(s.affinite().saveClient(std::nullopt, u"Bar"_s, u""_s, u""_s,
                                                      std::nullopt, std::nullopt));
             };
         },
         kComptes},
        {u"AffiniteService::saveClientEmballages"_s, comptes,
         [] {
             const int id = DonneesTest::affinite({.nom = u"Bar"_s});
             const int casier = DonneesTest::emballage();
             return [id, casier](Services &s) {
                 return ecrit(s.affinite().saveClientEmballages(id, {{casier, {0, 2}}}));
             };
         },
         kComptes},
        {u"AffiniteService::supprimerClient"_s, comptes,
         [] {
             const int id = DonneesTest::affinite({.nom = u"Bar"_s});
             return [id](Services &s) { return ecrit(s.affinite().supprimerClient(id)); };
         },
         kComptes},
        // Offered by the walk-in sale screen.
        {u"AffiniteService::creerClientVente"_s, SousDroit::VenteEncaisser,
         [] {
             return [](Services &s) {
                 // This write's answer carries no reason; the reason is taken from the service's
                 // last failure.
                 return ecrit(s.affinite().creerClientVente(u"Bar"_s, u"07"_s),
                              s.affinite().dernierEchec());
             };
         },
         kComptes},
        {u"VersementClientService::saveVersement"_s, SousDroit::VenteVersements,
         [] {
             // The client starts with a balance of 5000, against which the payment of 1000 is
             // made.
             const int id = DonneesTest::client({.nom = u"Awa"_s, .solde = 5000});
             return [id](Services &s) {
                 return ecrit(s.versementsClient().saveVersement(versement(id)));
             };
         },
         avecVersements()},
        {u"VersementAffiniteService::saveVersement"_s, SousDroit::VenteVersements,
         [] {
             const int id = DonneesTest::affinite({.nom = u"Bar"_s, .solde = 5000});
             return [id](Services &s) {
                 return ecrit(s.versementsAffinite().saveVersement(versement(id)));
             };
         },
         avecVersements()},
        // Kept to the payment's author or a manager: tried by managers.
        {u"HistoriqueVersementsService::annulerVersement"_s, SousDroit::VenteHistoriqueVersements,
         [] {
             const int client = DonneesTest::client({.nom = u"Awa"_s, .solde = 4000});
             // The payment row is inserted directly. The history entry passed to the write carries
             // only that row's id.
             const qint64 id =
                 TestDatabase::service()
                     .query(u"INSERT INTO versements_client (client_id, montant, net_encaisse, "
                            "created_at) VALUES (:c, 1000, 1000, NOW())"_s,
                            {{u"c"_s, client}})
                     .lastInsertId;
             VersementHistorique h;
             h.id = static_cast<int>(id);
             return
                 [h](Services &s) { return ecrit(s.historiqueVersements().annulerVersement(h)); };
         },
         avecVersements(), u"gerant"_s},
    };
}
