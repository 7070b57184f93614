// The stock screen over a large price list: 5 000 products loaded and shown (target under
// 3 s), ten keystrokes in the search field (under 1 s), and the alert chip with a scroll
// to the end (under 300 ms). Run through scripts/bench, which starts a private server.
#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "screens/stock/stock_actuel_tab.h"
#include "screens/stock/stock_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv) {
    // The offscreen platform is set only when none is given, so the run needs no display while a
    // platform chosen in the environment still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::light().apply();
    TestDatabase::preparer(u"bench_stock_ecran"_s);
    DatabaseService &db = TestDatabase::service();
    // The doubled quote is SQL's escape for the apostrophe in the cellar's name.
    db.query(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave du banc d''essai')"_s);
    Services racine(db);
    DonneesTest::utilisateur({.login = u"admin"_s,
                              .role = u"admin"_s,
                              .hashMotDePasse = MotDePasse::hacher(u"secret1"_s)});
    // A failed sign-in ends the run with qFatal before any timing is taken.
    if (!racine.auth().connecter(u"admin"_s, u"secret1"_s).success)
        qFatal("sign-in failed");
    // Names run from Produit 0 to Produit 4999, and stock cycles through 0 to 49 against a minimum
    // of 5: seq 1 gives Produit 0 with stock 0, and seq 51 gives Produit 50 with stock 0 again.
    db.query(u"INSERT INTO tarifs (nom, categorie, stock_actuel, stock_minimum, pv_standard) "
             "SELECT CONCAT('Produit ', seq - 1), 'biere', (seq - 1) % 50, 5, 1000 "
             "FROM seq_1_to_5000"_s);

    // The load time covers building the screen, its loading and its first exposure; the row check
    // below falls outside it.
    QElapsedTimer t;
    t.start();
    StockScreen ecran(racine.partages(), 0);
    ecran.resize(1300, 800);
    ecran.show();
    if (!QTest::qWaitForWindowExposed(&ecran))
        qFatal("screen not shown");
    const qint64 chargement = t.elapsed();
    StockActuelTab *tab = ecran.stockActuelTab();
    if (tab->table()->model()->rowCount() != 5000)
        qFatal("expected 5000 rows");

    t.restart();
    // The names are capitalised, so the 111-row check below passes only if the search ignores
    // case.
    QTest::keyClicks(tab->findChild<QLineEdit *>(u"recherche"_s), u"produit 12"_s);
    const qint64 frappe = t.elapsed();
    if (tab->table()->model()->rowCount() != 111) // 12, 120-129, 1200-1299
        qFatal("search found %d rows", tab->table()->model()->rowCount());

    t.restart();
    tab->findChild<QPushButton *>(u"chipAlerte"_s)->click();
    tab->table()->verticalScrollBar()->setValue(tab->table()->verticalScrollBar()->maximum());
    // Processing pending events lets the filter and the scroll take effect before the time is
    // read.
    QCoreApplication::processEvents();
    const qint64 alerte = t.elapsed();

    std::printf("stock screen, 5000 products: load %lld ms (target < 3000), 10 keystrokes "
                "%lld ms (target < 1000), alert chip %lld ms (target < 300)\n",
                chargement, frappe, alerte);
    // The targets are only printed; the exit status stays 0 whatever the times.
    return 0;
}
