// The movement journal's tab over 200 000 journal rows: opening it loads and shows the
// 1 000 newest (target under 200 ms), then a product filter. Run through scripts/bench,
// which starts a private server.
#include "core/theme/app_theme.h"
#include "screens/stock/mouvements_tab.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/parametres/parametres_service.h"
#include "services/stock/stock_service.h"
#include "support/test_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtTest>
#include <cstdio>

using namespace Qt::StringLiterals;

// Times the opening of the movement journal's tab over 200 000 seeded journal rows. It builds the
// tab five times from scratch and checks that each holds exactly 1 000 rows, then times a product
// filter on a sixth tab. The exit code reports whether the median opening met its target.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::light().apply();
    TestDatabase::preparer(u"bench_mouvements"_s);
    DatabaseService &db = TestDatabase::service();
    // Two hundred products, each starting with a stock of 100.
    db.query(u"INSERT INTO tarifs (nom, categorie, stock_actuel) "
             "SELECT CONCAT('Produit ', seq), 'biere', 100 FROM seq_1_to_200"_s);
    // A year of journal rows over the 200 products, of every kind.
    db.query(u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, stock_avant, "
             "stock_apres, motif, created_by, created_at) "
             "SELECT 1 + seq % 200, ELT(1 + seq % 5, 'entree', 'sortie', 'defectueux', "
             "'inventaire', 'transfert_sortie'), 1 + seq % 7, 100, 99, 'Banc d''essai', 1, "
             "NOW() - INTERVAL seq * 150 SECOND FROM seq_1_to_200000"_s);
    AuthService auth(db);
    StockService service(db, auth);
    ParametresService parametres(db, auth);
    // The product list is read once and shared by every tab built below.
    const QList<StockProduit> produits = service.getData()->produits;

    QList<qint64> ouvertures;
    for (int essai = 0; essai < 5; ++essai) {
        QElapsedTimer t;
        t.start();
        // Each tab is local to its trial and destroyed at the end of it, so every opening starts
        // from nothing.
        MouvementsTab tab(service, parametres, produits);
        tab.resize(1280, 800);
        tab.show();
        if (!QTest::qWaitForWindowExposed(&tab))
            qFatal("tab not shown");
        ouvertures << t.elapsed();
        // A trial that did not load exactly 1 000 rows stops the run, so the timings only cover
        // full first pages.
        if (tab.mouvements().size() != 1000)
            qFatal("expected 1000 rows, got %d", int(tab.mouvements().size()));
    }
    // With five sorted trials, at(2) is the median, first the best, last the worst.
    std::sort(ouvertures.begin(), ouvertures.end());

    MouvementsTab tab(service, parametres, produits);
    tab.show();
    QElapsedTimer t;
    t.start();
    // No events are processed after the call, so this counts only the work done inside setProduit.
    tab.setProduit(produits.at(17).id);
    const qint64 filtre = t.elapsed();
    std::printf("movement journal, 200000 rows: open with the 1000 newest, median %lld ms "
                "(best %lld, worst %lld; target < 200); product filter %lld ms\n",
                ouvertures.at(2), ouvertures.first(), ouvertures.last(), filtre);
    // For example, sorted timings 150, 170, 190, 230, 400 give a median of 190 and exit code 0.
    return ouvertures.at(2) < 200 ? 0 : 1;
}
