/*
 * Tests the update check of the about page: the rule by which MiseAJourService judges one version
 * newer than another, the installed version AProposScreen reads, and whole checks against a fake
 * HTTP server. Each check test builds a page, clicks its "verifier" button, and waits until the
 * state leaves enCours. It then compares the state, the banner text, and what the fake URL
 * launcher was asked to open. initTestCase sets the application version once; the one test that
 * clears it sets it back, because the other tests expect "3.4.0".
 */
#include "core/widgets/busy_button.h"
#include "screens/aide/a_propos_screen.h"
#include "services/parametres/mise_a_jour_service.h"
#include "support/fake_url_launcher.h"
#include "support/faux_serveur_http.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {
// JSON written with single quotes, for readable rows.
QByteArray json(const char *texte) {
    // Every single quote becomes a double quote, so a row built with this helper cannot hold a
    // literal apostrophe.
    return QByteArray(texte).replace('\'', '"');
}
} // namespace

class TestMiseAJour : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("3.4.0+3")); }

    // Each row pins one case of the comparison: parts are compared as numbers from the left, a
    // missing part counts as 0, and a part with a suffix reads as 0. For example, "3.4.1-rc"
    // against "3.4.0" compares 3.4.0 with 3.4.0, so it is not newer. An installed version of "…"
    // or "indisponible" also reads as 0, so any non-zero remote version beats it.
    void versionComparison_data() {
        QTest::addColumn<QString>("distante");
        QTest::addColumn<QString>("installee");
        QTest::addColumn<bool>("plusRecente");
        QTest::newRow("patch above") << "3.4.1"
                                     << "3.4.0" << true;
        QTest::newRow("equal") << "3.4.0"
                               << "3.4.0" << false;
        QTest::newRow("missing part counts as 0") << "3.4"
                                                  << "3.4.0" << false;
        QTest::newRow("extra non-zero part") << "3.4.0.1"
                                             << "3.4" << true;
        QTest::newRow("older") << "3.3.9"
                               << "3.4.0" << false;
        QTest::newRow("numbers, not text") << "3.10.0"
                                           << "3.9.0" << true;
        QTest::newRow("first difference decides") << "4.0.0"
                                                  << "3.99.99" << true;
        QTest::newRow("suffix reads as 0") << "3.4.0-beta"
                                           << "3.4.0" << false;
        QTest::newRow("suffixed part below a number") << "3.4.1-rc"
                                                      << "3.4.0" << false;
        QTest::newRow("unread version is 0") << "0.0.1"
                                             << "…" << true;
        QTest::newRow("zero against unread") << "0.0"
                                             << "…" << false;
        QTest::newRow("unavailable version is 0") << "1"
                                                  << "indisponible" << true;
        QTest::newRow("empty remote") << ""
                                      << "3.4.0" << false;
    }
    void versionComparison() {
        QFETCH(QString, distante);
        QFETCH(QString, installee);
        QFETCH(bool, plusRecente);
        QCOMPARE(MiseAJourService::versionPlusRecente(distante, installee), plusRecente);
    }

    void installedVersionStopsAtTheBuildSuffix() {
        QCOMPARE(AProposScreen::versionInstallee().value_or(QString()), QStringLiteral("3.4.0"));
        QCoreApplication::setApplicationVersion(QString());
        AProposScreen page(QUrl(), nullptr);
        page.resize(900, 700);
        page.show();
        QCOMPARE(page.version(), QStringLiteral("indisponible"));
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("version"))->text(),
                 QStringLiteral("Version indisponible"));
        QCoreApplication::setApplicationVersion(QStringLiteral("3.4.0+3"));
    }

    // The about page against a server on 127.0.0.1 over TLS; the download address is on the
    // checker's host as it is written here ("127.0.0.1") unless a row says otherwise.
    void checkAgainstTheServer_data() {
        // statut and typeContenu are the fake server's status and Content-Type, and corps is its
        // body. muet makes it never answer. etat is the expected EtatVerif as an int, and bandeau
        // is the expected banner text. telechargement is the address the download button must
        // open; when it is empty, no button may exist.
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("typeContenu");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<bool>("muet");
        QTest::addColumn<int>("etat");
        QTest::addColumn<QString>("bandeau");
        QTest::addColumn<QString>("telechargement");
        using E = AProposScreen::EtatVerif;
        const QString erreur =
            QStringLiteral("Vérification impossible — contrôlez votre connexion internet.");
        const QString aJour = QStringLiteral("Vous êtes sur la dernière version ✓");
        QTest::newRow("newer, with link")
            << 200 << QByteArray("application/json")
            << json("{'korvanel':{'version':'3.4.1','url':'https://127.0.0.1/k.exe'}}") << false
            << int(E::disponible) << "Nouvelle version disponible : 3.4.1"
            << "https://127.0.0.1/k.exe";
        QTest::newRow("newer, null link")
            << 200 << QByteArray("application/json")
            << json("{'korvanel':{'version':'3.5','url':null},'autre':1}") << false
            << int(E::disponible) << "Nouvelle version disponible : 3.5"
            << "";
        QTest::newRow("same") << 200 << QByteArray("application/json")
                              << json("{'korvanel':{'version':'3.4'}}") << false << int(E::ajour)
                              << aJour << "";
        QTest::newRow("older") << 200 << QByteArray("application/json")
                               << json("{'korvanel':{'version':'3.3.9'}}") << false << int(E::ajour)
                               << aJour << "";
        // The body is not UTF-8. The expected é shows that the page decodes the body with the
        // charset named in the Content-Type.
        QTest::newRow("declared latin-1")
            << 200 << QByteArray("application/json; charset=ISO-8859-1")
            << QByteArray("{\"korvanel\":{\"version\":\"3.5.\xe9\"}}") << false
            << int(E::disponible) << QString::fromUtf8("Nouvelle version disponible : 3.5.\u00e9")
            << "";
        // A newer version is still announced, but a link is offered only over https on the
        // checker's own host. This row and the next one each break one of those two conditions.
        QTest::newRow("plain http link offered nothing")
            << 200 << QByteArray("application/json")
            << json("{'korvanel':{'version':'3.4.1','url':'http://127.0.0.1/k.exe'}}") << false
            << int(E::disponible) << "Nouvelle version disponible : 3.4.1"
            << "";
        QTest::newRow("link on another host offered nothing")
            << 200 << QByteArray("application/json")
            << json("{'korvanel':{'version':'3.4.1','url':'https://ailleurs.example/k.exe'}}")
            << false << int(E::disponible) << "Nouvelle version disponible : 3.4.1"
            << "";
        QTest::newRow("link of the wrong type") << 200 << QByteArray("application/json")
                                                << json("{'korvanel':{'version':'3.4.1','url':12}}")
                                                << false << int(E::erreur) << erreur << "";
        QTest::newRow("not found") << 404 << QByteArray("text/html") << QByteArray("absent")
                                   << false << int(E::erreur) << erreur << "";
        QTest::newRow("no product entry")
            << 200 << QByteArray("application/json") << json("{'autre':{'version':'9.9.9'}}")
            << false << int(E::erreur) << erreur << "";
        QTest::newRow("version not a text")
            << 200 << QByteArray("application/json") << json("{'korvanel':{'version':3.5}}")
            << false << int(E::erreur) << erreur << "";
        QTest::newRow("not JSON") << 200 << QByteArray("text/html")
                                  << QByteArray("<html>maintenance</html>") << false
                                  << int(E::erreur) << erreur << "";
        QTest::newRow("time-out") << 200 << QByteArray("application/json") << QByteArray() << true
                                  << int(E::erreur) << erreur << "";
    }
    void checkAgainstTheServer() {
        QFETCH(int, statut);
        QFETCH(QByteArray, typeContenu);
        QFETCH(QByteArray, corps);
        QFETCH(bool, muet);
        QFETCH(int, etat);
        QFETCH(QString, bandeau);
        QFETCH(QString, telechargement);
        FauxServeurHttp serveur(true);
        serveur.statut = statut;
        serveur.typeContenu = typeContenu;
        serveur.corps = corps;
        serveur.muet = muet;
        FakeUrlLauncher launcher;
        // A short limit for the silent server only: over TLS, a loaded machine can take more
        // than that to answer.
        AProposScreen page(serveur.url(), &launcher, nullptr, muet ? 400 : 8000);
        page.resize(900, 700);
        page.show();
        // Before any click the page is inactif and has no banner widget at all. The banner is
        // created only once a check ends.
        QCOMPARE(page.version(), QStringLiteral("3.4.0"));
        QCOMPARE(page.etat(), AProposScreen::EtatVerif::inactif);
        QVERIFY(!page.findChild<QWidget *>(QStringLiteral("bandeau")));

        auto *verifier = page.findChild<BusyButton *>(QStringLiteral("verifier"));
        QTest::mouseClick(verifier, Qt::LeftButton);
        // The click starts the check at once: the state, the disabled button and its new label are
        // all visible before the event loop runs.
        QCOMPARE(page.etat(), AProposScreen::EtatVerif::enCours);
        QVERIFY(!verifier->isEnabled());
        QCOMPARE(verifier->text(), QStringLiteral("Vérification…"));

        // The 10 s wait is longer than the page's 8 s limit, so even an unanswered TLS request
        // ends in a state rather than a failed wait.
        QTRY_VERIFY_WITH_TIMEOUT(page.etat() != AProposScreen::EtatVerif::enCours, 10000);
        QCOMPARE(int(page.etat()), etat);
        // Exactly one request per click, whatever the outcome.
        QCOMPARE(serveur.requetes, 1);
        QVERIFY(verifier->isEnabled());
        QCOMPARE(verifier->text(), QStringLiteral("Vérifier les mises à jour"));
        auto *texte = page.findChild<QWidget *>(QStringLiteral("bandeau"))
                          ->findChild<QLabel *>(QStringLiteral("texte"));
        QCOMPARE(texte->text(), bandeau);
        auto *bouton = page.findChild<QPushButton *>(QStringLiteral("telecharger"));
        // The button exists exactly when an address is expected. Clicking it must hand that one
        // address, once, to the launcher.
        QCOMPARE(bouton != nullptr, !telechargement.isEmpty());
        if (bouton) {
            QTest::mouseClick(bouton, Qt::LeftButton);
            QCOMPARE(launcher.ouvertes, QStringList{telechargement});
        }
    }

    // The answer decides what the page offers to download: a plain http address, which
    // anyone on the way could answer, is not asked at all.
    void plainHttpAddressIsNotAsked() {
        FauxServeurHttp serveur;
        serveur.corps = json("{'korvanel':{'version':'9.0','url':'https://127.0.0.1/k.exe'}}");
        AProposScreen page(serveur.url(), nullptr, nullptr, 400);
        page.resize(900, 700);
        page.show();
        QCOMPARE(serveur.url().scheme(), QStringLiteral("http"));
        QTest::mouseClick(page.findChild<BusyButton *>(QStringLiteral("verifier")), Qt::LeftButton);
        QTRY_COMPARE(page.etat(), AProposScreen::EtatVerif::erreur);
        QCOMPARE(page.findChild<QWidget *>(QStringLiteral("bandeau"))
                     ->findChild<QLabel *>(QStringLiteral("texte"))
                     ->text(),
                 QStringLiteral("Vérification impossible — contrôlez votre connexion internet."));
        // The wait gives any late connection time to reach the server. A count of 0 shows that the
        // http address was refused before anything was sent.
        QTest::qWait(100);
        QCOMPARE(serveur.requetes, 0);
    }

    void checkWithoutAnAddressFails() {
        // An empty URL with no launcher still ends in erreur rather than staying enCours.
        AProposScreen page(QUrl(), nullptr);
        page.resize(900, 700);
        page.show();
        QTest::mouseClick(page.findChild<BusyButton *>(QStringLiteral("verifier")), Qt::LeftButton);
        QTRY_COMPARE(page.etat(), AProposScreen::EtatVerif::erreur);
    }

    // The last successful answer stays until the next one replaces it.
    void aFailedCheckAfterASuccessShowsTheError() {
        FauxServeurHttp serveur(true);
        serveur.corps = json("{'korvanel':{'version':'3.4.1'}}");
        AProposScreen page(serveur.url(), nullptr, nullptr, 8000);
        page.resize(900, 700);
        page.show();
        auto *verifier = page.findChild<BusyButton *>(QStringLiteral("verifier"));
        QTest::mouseClick(verifier, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(page.etat(), AProposScreen::EtatVerif::disponible, 10000);
        // The next answer is a 500. The check after it must move the page from disponible to
        // erreur.
        serveur.statut = 500;
        QTest::mouseClick(verifier, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(page.etat(), AProposScreen::EtatVerif::erreur, 10000);
        // The error banner replaces the earlier one; a second banner widget would make this count
        // 2.
        QCOMPARE(page.findChildren<QWidget *>(QStringLiteral("bandeau")).size(), 1);
    }

    // A page closed while its check runs is left alone by the late answer.
    void closingThePageDuringACheckIsSafe() {
        FauxServeurHttp serveur(true);
        serveur.muet = true;
        // The page is held in a unique_ptr so that it can be destroyed while its check is still
        // waiting. Its limit is 200 ms.
        auto page = std::make_unique<AProposScreen>(serveur.url(), nullptr, nullptr, 200);
        page->resize(900, 700);
        page->show();
        QTest::mouseClick(page->findChild<BusyButton *>(QStringLiteral("verifier")),
                          Qt::LeftButton);
        // Waiting for the request makes sure the check is really under way before the page is
        // destroyed.
        QTRY_COMPARE(serveur.requetes, 1);
        page.reset();
        // The 300 ms wait outlasts the page's 200 ms limit, so any timeout or reply handling left
        // for the destroyed page would run here. The test passes if nothing crashes.
        QTest::qWait(300);
    }
};

// QTEST_MAIN creates the application object that the widget tests and event loop need, then runs
// every private slot in order.
QTEST_MAIN(TestMiseAJour)
#include "test_mise_a_jour.moc"
