/*
 * Drives the application window through its screens with a fake window manager that records each
 * call as a string, and checks the sign-in flow, theme switching, where the test run keeps its
 * settings and the forced-password validators. initTestCase names the organization and application
 * before any QSettings is read, clears them and builds one Services composition over a prepared
 * test database. init empties the tables and puts back cave 1 before every test. Each test copies
 * the shared services, points auth at an AuthService of its own, and compares the fake's call log
 * with the expected window shapes.
 */
#include "core/utils/installation_settings.h"
#include "core/utils/mot_de_passe.h"
#include "korvanel_app.h"
#include "screens/auth/forcer_changement_mdp_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "support/donnees_test.h"
#include "support/fake_window_manager.h"
#include "support/test_database.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

class TestKorvanelApp : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> composition;

    // The exact calls the fake records when the window takes its signed-in shape. The comparison
    // is on the whole list, so both the order and the count matter: close prevented, the three
    // window buttons, the 900x600 minimum, the bounds, then maximize.
    static QStringList formeConnectee() {
        return {QStringLiteral("preventClose 1"),  QStringLiteral("minimizable 1"),
                QStringLiteral("maximizable 1"),   QStringLiteral("resizable 1"),
                QStringLiteral("minimum 900x600"), QStringLiteral("bounds 320,120 1280x800"),
                QStringLiteral("maximize")};
    }
    // The calls for going back to the sign-in shape. unmaximize comes before the size limits, and
    // the bounds end at the fixed 480x600 at 720,220.
    static QStringList formeConnexion() {
        return {QStringLiteral("preventClose 0"),        QStringLiteral("unmaximize"),
                QStringLiteral("resizable 0"),           QStringLiteral("minimizable 0"),
                QStringLiteral("maximizable 0"),         QStringLiteral("minimum 480x600"),
                QStringLiteral("bounds 720,220 480x600")};
    }

private slots:
    void initTestCase() {
        // The default-constructed QSettings takes its file from these two names, so they must be
        // set before the first QSettings() below. clear() starts the run with no stored theme.
        QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_korvanel_app"));
        QSettings().clear();
        TestDatabase::preparer(QStringLiteral("korvanel_app"));
        // Built once and shared by every test; tests never change it, they only copy its
        // partages().
        composition = std::make_unique<Services>(TestDatabase::service());
    }

    void init() {
        // Runs before each test, so each one starts with only the single cave row 1.
        TestDatabase::vider();
        TestDatabase::service().query(
            QStringLiteral("INSERT INTO caves (id, nom) VALUES (1, 'Cave Test')"));
    }

    // Sign-in with the never-set marker, forced change, dashboard, close, and the
    // window's shape at each step.
    void windowFollowsTheSignInState() {
        // The installation's marker hash is stored as the password, and its fallback password
        // signs in against it. That pair is what sends the app to the forced change screen rather
        // than the dashboard.
        const InstallationSettings install = InstallationSettings::load();
        DonneesTest::utilisateur({.login = QStringLiteral("admin"),
                                  .nom = QStringLiteral("Admin"),
                                  .role = QStringLiteral("admin"),
                                  .hashMotDePasse = install.markerHash,
                                  .permissions = QStringLiteral("[]")});
        AuthService auth(TestDatabase::service());
        ServicesPartages services = composition->partages();
        services.auth = &auth;
        FakeWindowManager fenetre;
        // The fake is passed as the window manager, so every shape change lands in fenetre.appels
        // instead of reaching a real window.
        KorvanelApp app(services, false, &fenetre);
        app.resize(480, 600);
        app.show();
        QCOMPARE(app.ecran(), KorvanelApp::Ecran::Connexion);
        QCoreApplication::processEvents(); // the shape is applied once the screen is drawn
        QVERIFY(fenetre.appels.isEmpty()); // already in the sign-in shape

        // The sign-in goes through the service, not the screen; the app switches screens on its
        // own, so QTRY_COMPARE polls the event loop until the screen matches or it times out.
        QVERIFY(auth.connecter(QStringLiteral("admin"), install.fallbackPassword).success);
        QTRY_COMPARE(app.ecran(), KorvanelApp::Ecran::ChangementMdp);
        QCoreApplication::processEvents();
        QVERIFY(fenetre.appels.isEmpty()); // the forced change keeps the small window
        // While the change is forced, the close button closes the window outright (a single
        // "closed" call) instead of signing out.
        fenetre.cliquerFermer();
        QCOMPARE(fenetre.appels, QStringList{QStringLiteral("closed")});
        fenetre.appels.clear();

        auto *ecran = qobject_cast<ForcerChangementMdpScreen *>(app.ecranCourant());
        QVERIFY(ecran);
        // Fields are found by object name. The new password has spaces around it and the
        // confirmation does not; the check at the end shows both were trimmed before comparing and
        // hashing.
        ecran->findChild<QWidget *>(QStringLiteral("nouveau"))
            ->findChild<QLineEdit *>()
            ->setText(QStringLiteral("  Secret2026 "));
        ecran->findChild<QWidget *>(QStringLiteral("confirmation"))
            ->findChild<QLineEdit *>()
            ->setText(QStringLiteral("Secret2026"));
        QTest::mouseClick(ecran->findChild<QPushButton *>(QStringLiteral("valider")),
                          Qt::LeftButton);
        QTRY_COMPARE(app.ecran(), KorvanelApp::Ecran::Tableau);
        // Finishing the forced change is what moves the window to the signed-in shape.
        QTRY_COMPARE(fenetre.appels, formeConnectee());
        const QString hash = TestDatabase::service()
                                 .query(QStringLiteral("SELECT mot_de_passe FROM utilisateurs"))
                                 .first()
                                 .value("mot_de_passe")
                                 .toString();
        // The stored hash must match the trimmed password "Secret2026", not the typed "
        // Secret2026 ".
        QVERIFY(MotDePasse::verifier(QStringLiteral("Secret2026"), hash));

        // Closing while signed in signs out and brings the small window back.
        fenetre.appels.clear();
        fenetre.cliquerFermer();
        QTRY_COMPARE(app.ecran(), KorvanelApp::Ecran::Connexion);
        // A null userId shows the session really ended, not only that the screen changed.
        QVERIFY(!auth.userId());
        QTRY_COMPARE(fenetre.appels, formeConnexion());
        fenetre.appels.clear();
        // Back at sign-in, the close button closes again instead of signing out.
        fenetre.cliquerFermer();
        QCOMPARE(fenetre.appels, QStringList{QStringLiteral("closed")});
    }

    // The test programs' preferences and per-user files live in the test run's own folder:
    // never in the user's, where another clone's run or an earlier one would share them.
    void preferencesStayInTheTestRun() {
        // The test is a prefix match on cleaned absolute paths with a slash added, so a sibling
        // folder such as "<root>-other" does not count as inside.
        const QString racine = QDir(qEnvironmentVariable("KORVANEL_ROOT")).absolutePath();
        QVERIFY(!qEnvironmentVariableIsEmpty("KORVANEL_ROOT"));
        const auto dedans = [&](const QString &chemin) {
            return QDir::cleanPath(QFileInfo(chemin).absoluteFilePath())
                .startsWith(racine + QLatin1Char('/'));
        };
        const QString preferences = QSettings().fileName();
        QVERIFY2(dedans(preferences), qPrintable(preferences));
        // All three writable locations must sit under the run's folder, each reported by its path
        // when it fails.
        for (const auto lieu : {QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation,
                                QStandardPaths::GenericDataLocation}) {
            const QString dossier = QStandardPaths::writableLocation(lieu);
            QVERIFY2(dedans(dossier), qPrintable(dossier));
        }
    }

    // Toggling the theme stores theme_mode in QSettings each time and, even after pending events
    // run, asks the window manager for nothing.
    void themeSwitchIsStoredAndMakesNoWindowCall() {
        AuthService auth(TestDatabase::service());
        ServicesPartages services = composition->partages();
        services.auth = &auth;
        FakeWindowManager fenetre;
        KorvanelApp app(services, false, &fenetre);
        app._toggleTheme();
        QVERIFY(app.isDark());
        QCOMPARE(QSettings().value(QStringLiteral("theme_mode")).toBool(), true);
        QCoreApplication::processEvents();
        QVERIFY(fenetre.appels.isEmpty());
        app._toggleTheme();
        QCOMPARE(QSettings().value(QStringLiteral("theme_mode")).toBool(), false);
    }

    // The theme switch rebuilds the dashboard's chrome, never its page.
    void themeSwitchKeepsTheDashboardPage() {
        DonneesTest::utilisateur({.login = QStringLiteral("admin"),
                                  .nom = QStringLiteral("Admin"),
                                  .role = QStringLiteral("admin"),
                                  .hashMotDePasse = MotDePasse::hacher(QStringLiteral("secret42")),
                                  .permissions = QStringLiteral("[]")});
        AuthService auth(TestDatabase::service());
        ServicesPartages services = composition->partages();
        services.auth = &auth;
        FakeWindowManager fenetre;
        KorvanelApp app(services, false, &fenetre);
        app.resize(1280, 800);
        app.show();
        QVERIFY(auth.connecter(QStringLiteral("admin"), QStringLiteral("secret42")).success);
        QTRY_COMPARE(app.ecran(), KorvanelApp::Ecran::Tableau);
        auto *tableau = qobject_cast<DashboardScreen *>(app.ecranCourant());
        QVERIFY(tableau);
        // The page key is read after navigating and compared after the toggle, so a rebuilt page
        // would show up as a different key.
        tableau->_naviguerVers(10, 2);
        const QString cle = tableau->clePageCourante();
        app._toggleTheme();
        QCoreApplication::processEvents(); // the chrome is rebuilt once the switch returns
        // Same screen object, not a new one: only the chrome was rebuilt.
        QCOMPARE(app.ecranCourant(), tableau);
        QCOMPARE(tableau->clePageCourante(), cle);
        QVERIFY(app.isDark());
        // Toggling back leaves theme_mode false for whatever test runs next.
        app._toggleTheme();
    }

    void forcedPasswordChecks_data() {
        // Each row gives both field values and the message each validator must return; an empty
        // message means accepted.
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("erreurNouveau");
        QTest::addColumn<QString>("erreurConfirmation");
        QTest::newRow("three letters") << "abc"
                                       << "abc"
                                       << "Minimum 6 caractères"
                                       << "";
        // Blanks count as empty in both fields.
        QTest::newRow("spaces only") << "     "
                                     << ""
                                     << "Champ requis"
                                     << "Champ requis";
        // Refused because it equals the fallback password "fallback" once case is ignored.
        QTest::newRow("fallback other case") << "FALLBACK"
                                             << "FALLBACK"
                                             << "Ce mot de passe est trop simple"
                                             << "";
        QTest::newRow("differs") << "secret42"
                                 << "secret43"
                                 << ""
                                 << "Les mots de passe ne correspondent pas";
        // Both values trim to "secret42", so neither validator reports anything.
        QTest::newRow("surrounding spaces") << " secret42 "
                                            << "secret42  "
                                            << ""
                                            << "";
    }
    void forcedPasswordChecks() {
        QFETCH(QString, nouveau);
        QFETCH(QString, confirmation);
        QFETCH(QString, erreurNouveau);
        QFETCH(QString, erreurConfirmation);
        const QString secours = QStringLiteral("fallback");
        // The confirmation is checked against the untrimmed new value, so the surrounding-spaces
        // row shows the comparison trims both sides.
        QCOMPARE(ForcerChangementMdpScreen::verifierNouveau(nouveau, secours), erreurNouveau);
        QCOMPARE(ForcerChangementMdpScreen::verifierConfirmation(confirmation, nouveau),
                 erreurConfirmation);
    }
};

QTEST_MAIN(TestKorvanelApp)
#include "test_korvanel_app.moc"
