// The account-customer sale screen over a large shop: 10 000 products and 5 000 customers.
// Opening the page (target under 300 ms), the slowest keystroke of a catalogue search and of
// a customer search (each under 50 ms). Run through scripts/bench, which starts a server.
#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "screens/vente/vente_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The slowest of the keystrokes typing `texte` into `champ`, each drawn before the next.
qint64 frappeLaPlusLente(QLineEdit *champ, const QString &texte) {
    // Each time includes processing the events the keystroke posted, so the filtering and redraw
    // it triggers are counted; an empty text gives 0.
    qint64 pire = 0;
    for (const QChar c : texte) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(champ, c.toLatin1());
        QCoreApplication::processEvents();
        pire = std::max(pire, t.elapsed());
    }
    return pire;
}

} // namespace

int main(int argc, char **argv) {
    // A display platform given in the environment is kept; otherwise the screen draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::light().apply();
    TestDatabase::preparer(u"bench_vente_ecran"_s);
    DatabaseService &db = TestDatabase::service();
    db.query(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave du banc d''essai')"_s);
    Services racine(db);
    // The register created here is tied to the signed-in user below.
    const int caisse = DonneesTest::caisse();
    DonneesTest::utilisateur({.login = u"caisse"_s,
                              .hashMotDePasse = MotDePasse::hacher(u"secret1"_s),
                              .caisseId = caisse});
    if (!racine.auth().connecter(u"caisse"_s, u"secret1"_s).success)
        qFatal("sign-in failed");
    // Product names run from Produit 0 to Produit 9999, so no five-digit name adds to the
    // catalogue check's 111 matches.
    db.query(u"INSERT INTO tarifs (nom, categorie, stock_actuel, stock_minimum, pv_standard) "
             "SELECT CONCAT('Produit ', seq - 1), 'biere', (seq - 1) % 50, 5, 1000 "
             "FROM seq_1_to_10000"_s);
    // Customers are Client 0 to Client 4999, with phones of 70 followed by seq padded to six
    // digits: seq 1 gives 70000001.
    db.query(u"INSERT INTO clients (nom, telephone, type_client) "
             "SELECT CONCAT('Client ', seq - 1), CONCAT('70', LPAD(seq, 6, '0')), 'standard' "
             "FROM seq_1_to_5000"_s);

    // The opening time covers construction, loading and first exposure; the row check after it is
    // untimed.
    QElapsedTimer t;
    t.start();
    VenteScreen ecran(racine.partages());
    ecran.resize(1280, 860);
    ecran.show();
    if (!QTest::qWaitForWindowExposed(&ecran))
        qFatal("screen not shown");
    const qint64 ouverture = t.elapsed();
    // All 10000 products must be in the model before the searches are timed.
    if (ecran.catalogue()->model()->rowCount() != 10000)
        qFatal("expected 10000 products, got %d", ecran.catalogue()->model()->rowCount());

    // The text is typed in lowercase against capitalised names, so the 111-row check passes only
    // if the catalogue search ignores case.
    const qint64 catalogue = frappeLaPlusLente(ecran.champRecherche(), u"produit 12"_s);
    if (ecran.catalogue()->model()->rowCount() != 111)
        qFatal("catalogue search found %d rows", ecran.catalogue()->model()->rowCount());
    const qint64 clients = frappeLaPlusLente(ecran.champClient(), u"client 49"_s);
    // The customer count is read from the screen's filtered list rather than a view model, after
    // typing ends.
    if (ecran._clientsFiltres().size() != 8)
        qFatal("customer search found %d", int(ecran._clientsFiltres().size()));

    std::printf("sale screen, 10000 products, 5000 customers: open %lld ms (target < 300), "
                "slowest catalogue keystroke %lld ms (target < 50), slowest customer keystroke "
                "%lld ms (target < 50)\n",
                ouverture, catalogue, clients);
    // The exit status is 0 whatever the times; the targets are only printed.
    return 0;
}
