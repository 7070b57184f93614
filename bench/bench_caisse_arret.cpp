// The cash-up on a real server: the system totals of a register with 50 000 operations in
// its open period (target < 100 ms), and the closing itself with 5 000 active products
// (target < 500 ms). Run through scripts/bench, which starts a private server.
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Prints which step failed and exits with status 1, so the run never prints timings taken from a
// failed call.
[[noreturn]] void die(const char *quoi) {
    std::fprintf(stderr, "bench_caisse_arret: %s failed\n", quoi);
    std::exit(1);
}

// Takes the vector by value, so sorting leaves the caller's readings in their order. It returns
// the element at size / 2: for the 9 readings below that is index 4, the fifth smallest. For an
// even count it is the upper of the two middle values.
double medianeMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    TestDatabase::preparer(u"bench_caisse_arret"_s);
    DatabaseService &db = TestDatabase::service();
    AuthService auth(db);
    CaisseService service(db, auth);
    const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
    // A second register gets the same load, so the totals for c can only be right if they filter
    // by register.
    const int autre = DonneesTest::caisse({.nom = u"Autre"_s});
    SessionTest::ouvrir(auth, {.nom = u"Bench"_s, .role = u"caissier"_s, .caisseId = c});
    const QVariantMap ids{{u"c"_s, c}, {u"a"_s, autre}};
    // 50 000 operations on the register's open period, as many again on another register.
    const QString periode = u"NOW() - INTERVAL s.seq SECOND"_s;
    // Gives register c an earlier closing 30 days back. Every generated row is at most 30 000
    // seconds old, so each one is dated after that closing.
    db.query(u"INSERT INTO caisses_arrets (caisse_id, created_at) VALUES "
             "(:c, NOW() - INTERVAL 30 DAY)"_s,
             {{u"c"_s, c}});
    // Runs the same six inserts for :c, then for :a. The placeholder text is spliced into the SQL
    // and bound from ids. Per register that is 30 000 + 8 000 + 4 000 + 4 000 + 2 000 + 2 000 = 50
    // 000 rows.
    for (const QString &caisse : {u":c"_s, u":a"_s}) {
        db.query(u"INSERT INTO folios (caisse_id, montant_especes, montant_mobile, consignation, "
                 "created_at) SELECT "_s +
                     caisse + u", 1000, 200, 50, "_s + periode + u" FROM seq_1_to_30000 s"_s,
                 ids);
        db.query(u"INSERT INTO versements_client (client_id, caisse_id, montant_especes, "
                 "created_at) SELECT 1, "_s +
                     caisse + u", 500, "_s + periode + u" FROM seq_1_to_8000 s"_s,
                 ids);
        db.query(u"INSERT INTO versements_affinite (client_id, caisse_id, montant_especes, "
                 "created_at) SELECT 1, "_s +
                     caisse + u", 500, "_s + periode + u" FROM seq_1_to_4000 s"_s,
                 ids);
        // A sale is 'mobile' when seq % 3 = 0, which is 1 333 of the 4 000 packaging sales; the
        // other 2 667 are 'especes'.
        db.query(u"INSERT INTO ventes_emballages (caisse_id, mode_paiement, montant_total, "
                 "created_at) SELECT "_s +
                     caisse + u", IF(s.seq % 3 = 0, 'mobile', 'especes'), 300, "_s + periode +
                     u" FROM seq_1_to_4000 s"_s,
                 ids);
        db.query(u"INSERT INTO retour_boisson (boisson_id, caisse_id, montant_especes, "
                 "created_at) SELECT 1, "_s +
                     caisse + u", 100, "_s + periode + u" FROM seq_1_to_2000 s"_s,
                 ids);
        db.query(
            u"INSERT INTO depenses (date, caisse_id, montant, created_at) SELECT CURDATE(), "_s +
                caisse + u", 50, "_s + periode + u" FROM seq_1_to_2000 s"_s,
            ids);
    }
    // 5 000 products for the closing to process, with stock seq % 97, which runs from 0 to 96.
    db.query(u"INSERT INTO tarifs (nom, stock_actuel) SELECT CONCAT('Produit ', seq), seq % 97 "
             "FROM seq_1_to_5000"_s);
    // Refreshes the optimizer statistics after the bulk inserts, so the timed queries are planned
    // on the real row counts.
    db.query(u"ANALYZE TABLE folios, versements_client, versements_affinite, ventes_emballages, "
             "retour_boisson, depenses, tarifs"_s);

    std::vector<double> lectures;
    std::optional<CaisseArretData> d;
    // Nine timed reads. d keeps the last result, which the closing below uses.
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer t;
        t.start();
        d = service.getCaisseArret(c).valeur;
        // nsecsElapsed / 1e6 gives milliseconds with sub-millisecond precision.
        lectures.push_back(t.nsecsElapsed() / 1e6);
        // The check comes after the reading is recorded. A failed read still ends the run before
        // any figure is printed.
        if (!d)
            die("getCaisseArret");
    }
    std::printf("getCaisseArret, 50 000 operations in the period: median %.1f ms, max %.1f ms "
                "(target < 100 ms)\n",
                medianeMs(lectures), *std::max_element(lectures.begin(), lectures.end()));

    // The register is blocked before the timer starts, so only fermerCaisseArret is measured.
    if (!service.bloquerCaisse(c).success)
        die("bloquerCaisse");
    QElapsedTimer t;
    t.start();
    // *d is always filled here, since the loop above exits on an empty result. The closing is
    // timed once, not as a median.
    const Resultat r = service.fermerCaisseArret(c, u"Comptoir"_s, *d, 0, 0, 0, 0, {});
    const double fermeture = t.nsecsElapsed() / 1e6;
    if (!r.success)
        die("fermerCaisseArret");
    std::printf("fermerCaisseArret, 5 000 products: %.1f ms (target < 500 ms)\n", fermeture);
    return 0;
}
