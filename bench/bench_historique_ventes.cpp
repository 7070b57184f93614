// The sales history over a year of 50 000 sales, each with two packaging rows: the list
// read with its packaging (target under 500 ms), the screen loaded and shown, and a scroll
// through the list page by page (time per page drawn). Run through scripts/bench, which
// starts a private server.
#include "core/theme/app_theme.h"
#include "screens/historique_ventes/historique_vente_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/ventes/historique_vente_service.h"
#include "support/test_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>
#include <cstdio>

using namespace Qt::StringLiterals;

// Times the sales history on a year of seeded sales, in four stages. The two raw queries run
// first, then the service's list with its packaging, then the screen built, loaded and shown, then
// a scroll through it. The raw and service timings share the same one-year window, so their gap is
// what building the records costs. The screen uses its own period setter and _charger, so its load
// does not reuse the service call timed before it.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::light().apply();
    TestDatabase::preparer(u"bench_historique_ventes"_s);
    DatabaseService &db = TestDatabase::service();
    // The single cave row gets an explicit id of 1.
    db.query(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave')"_s);
    db.query(u"INSERT INTO emballages (nom, type, valeur, actif) VALUES ('Casier 24', "
             "'emballage', 2400, 1), ('Casier 12', 'emballage', 1200, 1), ('Palette', 'palette', "
             "5000, 1), ('Emballage 6', 'emballage', 600, 1)"_s);
    // seq_1_to_500 yields the numbers 1 to 500, one client each.
    db.query(u"INSERT INTO clients (nom, telephone) SELECT CONCAT('Client ', seq), "
             "CONCAT('07 ', seq) FROM seq_1_to_500"_s);
    // A year of sales, spread evenly, every tenth on credit and every fiftieth cancelled.
    db.query(u"INSERT INTO folios (id, client_id, statut, montant_total, montant_paye, "
             "mode_paiement, created_at) SELECT seq, IF(seq % 3 = 0, NULL, 1 + seq % 500), "
             "IF(seq % 50 = 0, 'annule', 'ferme'), 1000 * (1 + seq % 97), 1000 * (1 + seq % 97), "
             "IF(seq % 10 = 0, 'credit', 'cash'), NOW() - INTERVAL (seq * 630) SECOND "
             "FROM seq_1_to_50000"_s);
    // Each sale gets two packaging rows with different ids, e.g. seq 7 gets id 4 (8 delivered, 1
    // returned) and id 1 (2 delivered, none returned).
    db.query(u"INSERT INTO folio_emballages (folio_id, emballage_id, qte_livree, qte_rendue) "
             "SELECT seq, 1 + seq % 4, 1 + seq % 9, seq % 3 FROM seq_1_to_50000 UNION ALL "
             "SELECT seq, 1 + (seq + 1) % 4, 2, 0 FROM seq_1_to_50000"_s);

    // What the two statements cost alone, rows read but not turned into records.
    QElapsedTimer brut;
    brut.start();
    // Sales sit seq × 630 s back, so the oldest is 31 500 000 s (about 364.6 days) back and the
    // one-year filter keeps all 50 000.
    const qsizetype lignesVentes =
        db.query(u"SELECT f.id, f.created_at, f.montant_total, f.montant_paye, f.mode_paiement, "
                 "f.statut, f.consignation, f.solde_utilise, f.dette_reglee FROM folios f "
                 "WHERE f.created_at >= NOW() - INTERVAL 1 YEAR ORDER BY f.created_at DESC"_s)
            .rows.size();
    // restart returns the elapsed time and restarts the timer at once, so the packaging query is
    // timed from zero.
    const qint64 brutVentes = brut.restart();
    const qsizetype lignesEmb =
        db.query(u"SELECT f.id, GROUP_CONCAT(fe.emballage_id, ':', fe.qte_livree SEPARATOR "
                 "';') AS emballages FROM folios f JOIN folio_emballages fe ON fe.folio_id = "
                 "f.id WHERE f.created_at >= NOW() - INTERVAL 1 YEAR GROUP BY f.id"_s)
            .rows.size();
    const qint64 brutEmb = brut.elapsed();

    AuthService auth(db);
    HistoriqueVenteService service(db, auth);
    FiltreHistoriqueVente f;
    f.fin = QDateTime::currentDateTime();
    f.debut = f.fin.addDays(-365);
    QElapsedTimer t;
    t.start();
    // The service result is dereferenced as it stands. Unlike the raw counts above, this timing
    // includes turning rows into records.
    const QList<LigneHistorique> ventes = *service.getVentes(f);
    const qint64 requete = t.elapsed();

    Services services(db);
    ServicesPartages partages = services.partages();
    // The shared services get the local auth, the one the service above also used.
    partages.auth = &auth;
    t.restart();
    HistoriqueVenteScreen ecran(partages);
    // The period is set before _charger, so the load asks for the same 365 days as the service
    // call.
    ecran.setPeriode(f.debut.date(), f.fin.date());
    ecran.resize(1600, 900);
    ecran._charger();
    ecran.show();
    if (!QTest::qWaitForWindowExposed(&ecran))
        qFatal("screen not shown");
    QCoreApplication::processEvents();
    // Covers construction, the load, the exposure and any paint still queued.
    const qint64 ecranMs = t.elapsed();

    QScrollBar *barre = ecran.table()->verticalScrollBar();
    const int pages = 200;
    t.restart();
    for (int i = 1; i <= pages; ++i) {
        // Integer steps maximum × i / 200 end exactly on the maximum at i = 200, e.g. maximum 10
        // 000 gives steps of 50.
        barre->setValue(barre->maximum() * i / pages);
        // repaint draws at once rather than scheduling, so each page's paint falls inside the
        // loop's time.
        ecran.table()->viewport()->repaint();
    }
    // The mean over the 200 pages, in milliseconds.
    const double parPage = double(t.elapsed()) / pages;

    std::printf("historique des ventes: %lld ventes sur un an\n",
                static_cast<long long>(ventes.size()));
    std::printf("  requête des ventes seule      : %lld ms (%lld lignes)\n",
                static_cast<long long>(brutVentes), static_cast<long long>(lignesVentes));
    std::printf("  requête des emballages seule  : %lld ms (%lld lignes)\n",
                static_cast<long long>(brutEmb), static_cast<long long>(lignesEmb));
    std::printf("  liste et emballages (service) : %lld ms (cible < 500)\n",
                static_cast<long long>(requete));
    std::printf("  écran chargé et affiché       : %lld ms, %lld lignes\n",
                static_cast<long long>(ecranMs), static_cast<long long>(ecran.ventes().size()));
    std::printf("  défilement                    : %.1f ms par page dessinée (cible < 16)\n",
                parPage);
    return 0;
}
