// The daily report on a real server: one day of 2 000 closed sales in a database holding a
// year of them (200 000 sale lines), target < 200 ms. Run through scripts/bench, which starts
// a private server.
#include "services/base/database_service.h"
#include "services/caisse/rapport_journalier_service.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

// Measures RapportJournalierService::getRapport for one day, on a database seeded with a year of
// sales around it. The seed puts 2 000 closed sales on yesterday and 38 000 on days 2 to 365
// before today, with sale lines, packaging rows and packaging sales spread over the year. It then
// runs the report nine times and checks that each run returns exactly 2 000 sales. It prints the
// median and the worst of the sorted timings.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    TestDatabase::preparer(u"bench_rapport_journalier"_s);
    DatabaseService &db = TestDatabase::service();

    // Eight packagings. Products reuse them in turn through 1 + seq % 8.
    db.query(u"INSERT INTO emballages (nom) SELECT CONCAT('Casier ', seq) FROM seq_1_to_8"_s);
    db.query(u"INSERT INTO tarifs (nom, emballage_id) SELECT CONCAT('Produit ', seq), "
             "1 + seq % 8 FROM seq_1_to_200"_s);
    db.query(u"INSERT INTO clients (nom) SELECT CONCAT('Client ', seq) FROM seq_1_to_500"_s);
    // 38 000 sales over the year before, and 2 000 on the day measured (yesterday).
    db.query(u"INSERT INTO folios (client_id, client_nom_cache, statut, montant_total, "
             "montant_paye, date_fermeture, created_at) SELECT IF(seq % 3 = 0, 1 + seq % 500, "
             "NULL), IF(seq % 3 = 1, CONCAT('Passant ', seq % 40), NULL), "
             "IF(seq % 50 = 0, 'annule', 'ferme'), 10000, IF(seq % 4 = 0, 6000, 10000), "
             "CURDATE() - INTERVAL (2 + seq % 364) DAY + INTERVAL (seq % 600) MINUTE, "
             "CURDATE() - INTERVAL (2 + seq % 364) DAY FROM seq_1_to_38000"_s);
    // The earlier insert offsets days by 2 + seq % 364, so 2 to 365 days back, never yesterday.
    // This one places all 2 000 on yesterday, all closed, and closes them up to 599 minutes after
    // midnight. Every third has a client and every third from seq 1 a passer-by name. One in four
    // is paid 6 000 of 10 000.
    db.query(u"INSERT INTO folios (client_id, client_nom_cache, statut, montant_total, "
             "montant_paye, date_fermeture, created_at) SELECT IF(seq % 3 = 0, 1 + seq % 500, "
             "NULL), IF(seq % 3 = 1, CONCAT('Passant ', seq % 40), NULL), 'ferme', 10000, "
             "IF(seq % 4 = 0, 6000, 10000), CURDATE() - INTERVAL 1 DAY + INTERVAL (seq % 600) "
             "MINUTE, CURDATE() - INTERVAL 1 DAY FROM seq_1_to_2000"_s);
    // Five lines and two packaging rows per sale: 200 000 lines.
    db.query(u"INSERT INTO folio_lignes (folio_id, boisson_id, type, description, quantite, "
             "prix_unitaire, montant) SELECT f.id, 1 + (f.id * 7 + s.seq) % 200, 'boisson', "
             "CONCAT('Produit ', 1 + (f.id * 7 + s.seq) % 200), 2, 1000, 2000 FROM folios f "
             "JOIN seq_1_to_5 s"_s);
    // Two packaging rows per sale over all 40 000 sales: 80 000 rows. The id 1 + (id + seq) % 8
    // gives each sale two adjacent packagings.
    db.query(u"INSERT INTO folio_emballages (folio_id, emballage_id, qte_livree, qte_rendue) "
             "SELECT f.id, 1 + (f.id + s.seq) % 8, 4, 2 FROM folios f JOIN seq_1_to_2 s"_s);
    // Odd seq is paid in cash in full (3 000). Even seq is on credit with 1 000 paid. Days run 1
    // to 365 back, so some fall on the measured day.
    db.query(u"INSERT INTO ventes_emballages (mode_paiement, montant_total, montant_paye, "
             "created_at) SELECT IF(seq % 2, 'especes', 'credit'), 3000, IF(seq % 2, 3000, 1000), "
             "CURDATE() - INTERVAL (1 + seq % 365) DAY FROM seq_1_to_20000"_s);
    // One line per packaging sale, read back from the rows just inserted.
    db.query(u"INSERT INTO ventes_emballages_lignes (vente_id, emballage_id, emballage_nom, "
             "quantite, montant) SELECT id, 1, 'Casier 1', 2, 3000 FROM ventes_emballages"_s);
    // Refreshed statistics let the query planner use the real table sizes instead of those of the
    // empty tables.
    db.query(u"ANALYZE TABLE folios, folio_lignes, folio_emballages, ventes_emballages, "
             "ventes_emballages_lignes, tarifs, emballages, clients"_s);

    RapportJournalierService service(db);
    const QDate jour = QDate::currentDate().addDays(-1);
    std::vector<double> mesures;
    // Nine runs. After sorting, index 4 is the median and back() the slowest.
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer t;
        t.start();
        const auto r = service.getRapport(jour);
        // nsecsElapsed over 1e6 keeps fractions of a millisecond.
        mesures.push_back(t.nsecsElapsed() / 1e6);
        // A missing report or a count other than 2 000 ends the run with exit code 1, so only
        // correct reports are timed.
        if (!r || r->nbFolios() != 2000) {
            std::fprintf(stderr, "bench_rapport_journalier: getRapport failed\n");
            return 1;
        }
    }
    std::sort(mesures.begin(), mesures.end());
    std::printf("getRapport, 2 000 sales of the day among 200 000 sale lines: median %.1f ms, "
                "max %.1f ms (target < 200 ms)\n",
                mesures[mesures.size() / 2], mesures.back());
    return 0;
}
