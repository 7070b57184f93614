// The sales-state reports, the customer movement history and the returns journal over a
// year on a real server (40 000 sales, 200 000 sale lines), target < 300 ms each. Run
// through scripts/bench, which starts a private server.
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/comptes/historique_mouvements_service.h"
#include "services/ventes/etats_vente_service.h"
#include "services/ventes/historique_retour_service.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Runs the workload 7 times and prints the sorted reading at index 3 as the median, plus the
// largest. The first, cold run is included, so it can set the max.
void mesurer(const char *nom, const std::function<void()> &travail) {
    std::vector<double> mesures;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        travail();
        mesures.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(mesures.begin(), mesures.end());
    std::printf("%s over a year (200 000 sale lines): median %.1f ms, max %.1f ms (target < 300 "
                "ms)\n",
                nom, mesures[mesures.size() / 2], mesures.back());
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    TestDatabase::preparer(u"bench_etats_vente"_s);
    DatabaseService &db = TestDatabase::service();

    // 8 packaging types, and 200 products each linked to packaging 1 + seq % 8.
    db.query(u"INSERT INTO emballages (nom) SELECT CONCAT('Casier ', seq) FROM seq_1_to_8"_s);
    db.query(u"INSERT INTO tarifs (nom, emballage_id) SELECT CONCAT('Produit ', seq), "
             "1 + seq % 8 FROM seq_1_to_200"_s);
    db.query(u"INSERT INTO clients (nom, solde) SELECT CONCAT('Client ', seq), seq % 7 * 1000 "
             "FROM seq_1_to_500"_s);
    // 40 000 sales. One in three has no customer, one in 50 is 'annule', and one in five is on
    // credit with 4 000 of 10 000 paid. created_at is spread over 525 600 minutes, one year back
    // from now.
    db.query(u"INSERT INTO folios (client_id, statut, montant_total, montant_paye, "
             "mode_paiement, vers_compte, montant_especes, montant_mobile, created_at) SELECT "
             "IF(seq % 3 = 0, NULL, 1 + seq % 500), IF(seq % 50 = 0, 'annule', 'ferme'), 10000, "
             "IF(seq % 5 = 0, 4000, 10000), IF(seq % 5 = 0, 'credit', 'especes'), 0, "
             "IF(seq % 5 = 0, 4000, 6000), IF(seq % 5 = 0, 0, 4000), NOW() - INTERVAL (seq % "
             "525600) MINUTE FROM seq_1_to_40000"_s);
    // Each sale is joined with five sequence values, giving 200 000 lines spread over the 200
    // products by (id * 7 + seq) % 200.
    db.query(u"INSERT INTO folio_lignes (folio_id, boisson_id, type, description, quantite, "
             "prix_unitaire, montant) SELECT f.id, 1 + (f.id * 7 + s.seq) % 200, 'boisson', "
             "'Produit', 2, 1000, 2000 FROM folios f JOIN seq_1_to_5 s"_s);
    db.query(u"INSERT INTO versements_client (client_id, montant, created_at) SELECT 1 + seq % "
             "500, 5000, NOW() - INTERVAL (seq % 525600) MINUTE FROM seq_1_to_20000"_s);
    // One return in four has no customer.
    db.query(u"INSERT INTO retour_boisson (client_id, boisson_id, quantite, montant, created_at) "
             "SELECT IF(seq % 4 = 0, NULL, 1 + seq % 500), 1 + seq % 200, 1, 1000, NOW() - "
             "INTERVAL (seq % 525600) MINUTE FROM seq_1_to_10000"_s);
    // Expenses alternate between 'caisse' and 'comptable' on the parity of seq.
    db.query(u"INSERT INTO depenses (date, categorie, type, montant, created_at) SELECT "
             "CURDATE(), CONCAT('Motif ', seq % 12), IF(seq % 2, 'caisse', 'comptable'), 500, "
             "NOW() - INTERVAL (seq % 525600) MINUTE FROM seq_1_to_10000"_s);
    // Refreshes the statistics after the bulk inserts, so the plans match the loaded data.
    db.query(u"ANALYZE TABLE folios, folio_lignes, versements_client, retour_boisson, depenses, "
             "clients"_s);

    const QDate fin = QDate::currentDate();
    // The range covers one year up to today, the same window the generated dates fill.
    const QDate debut = fin.addYears(-1);
    EtatsVenteService etats(db);
    HistoriqueMouvementsService mouvements(db);
    AuthService auth(db);
    HistoriqueRetourService retours(db, auth);
    // The results are discarded; only the time of each call is recorded.
    mesurer("getEtatVentes", [&] { etats.getEtatVentes(debut, fin); });
    mesurer("getEtatCreances", [&] { etats.getEtatCreances(); });
    mesurer("getEtatDepenses", [&] { etats.getEtatDepenses(debut, fin); });
    mesurer("getEtatEmballagesCompte", [&] { etats.getEtatEmballagesCompte(); });
    // Customer 2 appears in the sales, payments and returns, because each of them assigns customer
    // 1 + seq % 500 and seq % 500 = 1 occurs in each.
    mesurer("getMouvements (one customer)",
            [&] { mouvements.getMouvements(2, debut, fin, u"tous"_s); });
    mesurer("getRetours", [&] { retours.getRetours(debut, fin, u"tous"_s); });
    return 0;
}
