// The five loads of the statistics page over a year on a real server (50 000 sales, 250 000
// sale lines, packaging sales, payments, returns and expenses), target < 500 ms for the five
// together. Run through scripts/bench, which starts a private server.
#include "services/base/database_service.h"
#include "services/ventes/statistiques_service.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

// Seeds a year of trade and times the statistics service's five loads run back to back, over a
// period ending today. Sales, sale lines, packaging sales and their lines, client payments,
// returns and expenses are spread over 525 600 minutes before now. ANALYZE then refreshes the
// planner's statistics. Seven rounds call the five loads in order, discard their results and time
// the round as a whole. The sorted timings give the median and the worst.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    TestDatabase::preparer(u"bench_statistiques"_s);
    DatabaseService &db = TestDatabase::service();

    // Odd seq gives a beer, even a water: 100 of each.
    db.query(u"INSERT INTO tarifs (nom, categorie) SELECT CONCAT('Produit ', seq), IF(seq % 2, "
             "'biere', 'eau') FROM seq_1_to_200"_s);
    // Every fiftieth sale is cancelled. Every fifth is on credit: 4 000 paid, all in cash, none by
    // mobile. The others pay 10 000 as 6 000 cash plus 4 000 mobile. Every ninth moves 500 to an
    // account.
    db.query(u"INSERT INTO folios (statut, montant_total, montant_paye, mode_paiement, "
             "vers_compte, montant_especes, montant_mobile, created_at) SELECT IF(seq % 50 = 0, "
             "'annule', 'ferme'), 10000, IF(seq % 5 = 0, 4000, 10000), IF(seq % 5 = 0, 'credit', "
             "'especes'), IF(seq % 9 = 0, 500, 0), IF(seq % 5 = 0, 4000, 6000), IF(seq % 5 = 0, "
             "0, 4000), NOW() - INTERVAL (seq % 525600) MINUTE FROM seq_1_to_50000"_s);
    // Five lines per sale, 250 000 in all, products chosen by (id × 7 + seq) % 200.
    db.query(u"INSERT INTO folio_lignes (folio_id, boisson_id, type, description, quantite, "
             "prix_unitaire, montant) SELECT f.id, 1 + (f.id * 7 + s.seq) % 200, 'boisson', "
             "'Produit', 2, 1000, 2000 FROM folios f JOIN seq_1_to_5 s"_s);
    // One in four of the 10 000 is unpaid, every third is cash and the rest mobile, and every
    // fortieth is cancelled.
    db.query(u"INSERT INTO ventes_emballages (montant_total, montant_paye, mode_paiement, "
             "statut, created_at) SELECT 3000, IF(seq % 4 = 0, 0, 3000), IF(seq % 3 = 0, 'cash', "
             "'mobile'), IF(seq % 40 = 0, 'annule', 'actif'), NOW() - INTERVAL (seq % 525600) "
             "MINUTE FROM seq_1_to_10000"_s);
    // Two lines per packaging sale, with packaging ids 2 and 3 (1 + seq for seq 1 and 2).
    db.query(u"INSERT INTO ventes_emballages_lignes (vente_id, emballage_id, emballage_nom, "
             "quantite, montant) SELECT v.id, 1 + s.seq, CONCAT('Casier ', s.seq), 2, 1500 FROM "
             "ventes_emballages v JOIN seq_1_to_2 s"_s);
    // The same 10 000 payments go into each of the two tables through the table-name argument.
    for (const QString &table : {u"versements_client"_s, u"versements_affinite"_s})
        db.query(u"INSERT INTO %1 (client_id, montant, montant_emballages, consigne_rendue, "
                 "created_at) SELECT 1 + seq % 500, 5000, 500, 100, NOW() - INTERVAL (seq % "
                 "525600) MINUTE FROM seq_1_to_10000"_s.arg(table));
    db.query(u"INSERT INTO retour_boisson (boisson_id, quantite, montant, created_at) SELECT 1 + "
             "seq % 200, 1, 1000, NOW() - INTERVAL (seq % 525600) MINUTE FROM seq_1_to_5000"_s);
    db.query(u"INSERT INTO depenses (date, type, montant, created_at) SELECT CURDATE(), IF(seq "
             "% 2, 'caisse', 'comptable'), 500, NOW() - INTERVAL (seq % 525600) MINUTE FROM "
             "seq_1_to_5000"_s);
    db.query(u"ANALYZE TABLE folios, folio_lignes, ventes_emballages, ventes_emballages_lignes, "
             "versements_client, versements_affinite, retour_boisson, depenses"_s);

    // The period of the "Cette année" preset at its widest: a whole year.
    const QDate fin = QDate::currentDate();
    // With fin today, debut is the day after the same date a year earlier. Seeded rows near 525
    // 599 minutes back may fall just before it.
    const QDate debut = fin.addYears(-1).addDays(1);
    StatistiquesService stats(db);
    std::vector<double> mesures;
    // Seven rounds of the five loads. After sorting, index 3 is the median.
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        stats.getVentesParJour(debut, fin);
        stats.getKpis(debut, fin);
        stats.getModesPaiement(debut, fin);
        stats.getTopProduits(debut, fin);
        stats.getTopEmballages(debut, fin);
        mesures.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(mesures.begin(), mesures.end());
    std::printf("statistics, five loads over a year (50 000 sales): median %.1f ms, max %.1f ms "
                "(target < 500 ms)\n",
                mesures[mesures.size() / 2], mesures.back());
    return 0;
}
