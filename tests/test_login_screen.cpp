/*
 * Drives the sign-in screen end to end as a widget test against the test database. Each test seeds
 * users or the caves row, opens a LoginScreen over the shared services, then types, clicks and
 * waits through the QtTest event loop, checking widgets found by object name. initTestCase builds
 * the Services root and one AuthService; init clears the settings, restores the connection
 * parameters, empties the tables, inserts the shop row and signs out, so every test starts from
 * the same state. Server tests switch the host to one that is refused at once, and restore tests
 * inject the file-choice and confirmation callbacks in place of real dialogs.
 */
#include "core/theme/app_theme.h"
#include "core/utils/mot_de_passe.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/snack_bar.h"
#include "screens/auth/dialog_config_serveur.h"
#include "screens/auth/dialog_restauration_super_admin.h"
#include "screens/auth/login_screen.h"
#include "services/acces/auth_service.h"
#include "services/acces/credentials_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/donnees/sauvegarde_service.h"
#include "support/credentials_de_test.h"
#include "support/donnees_test.h"
#include "support/memory_secure_storage.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// Refused at once: the test server listens on 127.0.0.1 only.
const QString kHoteInjoignable = QStringLiteral("127.0.0.2");

// Stores the password hashed with MotDePasse::hacher and an empty permissions list. nom and prenom
// may be left empty, and the listing test relies on that.
void ajouterUtilisateur(const QString &login, const QString &nom, const QString &prenom,
                        const QString &role, bool actif, const QString &motDePasse) {
    DonneesTest::utilisateur({.login = login,
                              .nom = nom,
                              .prenom = prenom,
                              .role = role,
                              .hashMotDePasse = MotDePasse::hacher(motDePasse),
                              .permissions = QStringLiteral("[]"),
                              .actif = actif});
}

// Reads the failed-attempt counter of a login. The login must exist, since the first row of the
// result is read without a check.
int echecs(const QString &login) {
    return TestDatabase::service()
        .query(QStringLiteral("SELECT tentatives_echouees FROM utilisateurs WHERE login = :l"),
               {{QStringLiteral("l"), login}})
        .first()
        .value(QStringLiteral("tentatives_echouees"))
        .toInt();
}

// Looks up a descendant by type and object name. When the widget is missing, qFatal ends the run
// and prints the name, rather than letting a test go on with a null pointer.
template <typename T> T *enfant(const QObject *parent, const char *nom) {
    T *w = parent->findChild<T *>(QString::fromLatin1(nom));
    if (!w)
        qFatal("no child %s", nom);
    return w;
}

// Each entry becomes "text=data", so a single comparison checks both the shown label and the login
// carried by the item, for example "Alice Martin=amartin".
QStringList elements(const QComboBox *liste) {
    QStringList textes;
    for (int i = 0; i < liste->count(); ++i)
        textes << liste->itemText(i) + QLatin1Char('=') + liste->itemData(i).toString();
    return textes;
}

// What a user's pick in the drop-down does.
void choisir(QComboBox *liste, const QString &valeur) {
    // findData searches the item data, that is the login or the "__autre__" marker, not the shown
    // text. A failing QVERIFY returns from this helper only, but the failure is already recorded.
    const int index = liste->findData(valeur);
    QVERIFY(index >= 0);
    liste->setCurrentIndex(index);
    // setCurrentIndex does not emit activated. Emitting it by hand reproduces the signal a real
    // pick sends, and the screen reacts to it, for example by moving focus to the password field.
    emit liste->activated(index);
}

} // namespace

class TestLoginScreen : public QObject {
    Q_OBJECT

    DatabaseService &db = TestDatabase::service();
    std::unique_ptr<Services> racine;
    std::unique_ptr<AuthService> auth;

    // Copies the shared set and puts this test's AuthService in it, so tests can read the
    // signed-in user from auth. sauvegarde stays null unless one is given, which
    // restaurationSansServiceDeSauvegarde relies on.
    ServicesPartages services(SauvegardeService *sauvegarde = nullptr) const {
        ServicesPartages s = racine->partages();
        s.auth = auth.get();
        s.sauvegarde = sauvegarde;
        return s;
    }

    std::unique_ptr<LoginScreen> ouvrirEcran(SauvegardeService *sauvegarde = nullptr) {
        auto ecran = std::make_unique<LoginScreen>(services(sauvegarde));
        // The 480-pixel width matters: the server button's expected corner is worked out from it.
        ecran->resize(480, 600);
        ecran->show();
        if (!QTest::qWaitForWindowExposed(ecran.get()))
            qFatal("screen not exposed");
        // The database reads run once the first frame is out.
        QCoreApplication::processEvents();
        return ecran;
    }

    static QComboBox *liste(const LoginScreen &e) {
        return enfant<QComboBox>(&e, "listeIdentifiants");
    }
    static ChampTexte *libre(const LoginScreen &e) {
        return enfant<ChampTexte>(&e, "identifiantLibre");
    }
    static ChampTexte *mdp(const LoginScreen &e) { return enfant<ChampTexte>(&e, "motDePasse"); }
    static BusyButton *bouton(const LoginScreen &e) {
        return enfant<BusyButton>(&e, "seConnecter");
    }
    // Returns an empty string whenever the error box is hidden. Comparing with "" therefore checks
    // that the box is not shown, not only that its label is empty.
    static QString erreurAffichee(const LoginScreen &e) {
        return enfant<QFrame>(&e, "boiteErreur")->isVisible()
                   ? enfant<QLabel>(&e, "texteErreur")->text()
                   : QString();
    }
    // Stops the run when the form and the server panel are both visible or both hidden, so every
    // call also checks that exactly one of them shows.
    static bool formulaireVisible(const LoginScreen &e) {
        const bool formulaire = enfant<QWidget>(&e, "formulaire")->isVisible();
        if (formulaire == enfant<QWidget>(&e, "panneauServeur")->isVisible())
            qFatal("the form and the server panel must alternate");
        return formulaire;
    }
    // Runs the sign-in started by a click or Enter to its end.
    static void attendreFin(const LoginScreen &e) {
        // The 15 s limit covers a sign-in whose database call has to fail; a failing QVERIFY
        // returns from this helper only.
        QVERIFY(QTest::qWaitFor([&] { return !bouton(e)->isBusy(); }, 15000));
    }

private slots:
    void initTestCase() {
        // With these names, QSettings writes to a store used only by the tests, which init clears
        // before each test.
        QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_login_screen"));
        AppTheme::light().apply();
        TestDatabase::preparer(QStringLiteral("login_screen"));
        racine = std::make_unique<Services>(db);
        // Built with default InstallationSettings and kept for the whole run; init signs it out
        // before each test.
        auth = std::make_unique<AuthService>(db, InstallationSettings{});
    }

    void init() {
        // The order matters. Settings and connection parameters are reset first, because earlier
        // tests change the host, the base or the remembered shop name; only then are the tables
        // emptied.
        QSettings().clear();
        db.setParametres(TestDatabase::parametres());
        TestDatabase::vider();
        // Sign-in needs the shop row.
        db.query(QStringLiteral("INSERT INTO caves (nom) VALUES ('KORVANEL')"));
        auth->deconnecter();
        QVERIFY(db.connecte());
    }

    void listeDesUtilisateursActifs() {
        ajouterUtilisateur(QStringLiteral("amartin"), QStringLiteral("Martin"),
                           QStringLiteral("Alice"), QStringLiteral("caissier"), true, "a");
        ajouterUtilisateur(QStringLiteral("abel"), QStringLiteral("Abel"), QString(),
                           QStringLiteral("gerant"), true, "a");
        ajouterUtilisateur(QStringLiteral("poste3"), QString(), QString(),
                           QStringLiteral("caissier"), true, "a");
        // "Aaron" here and "Aa" below would sort ahead of Abel, so their absence from the expected
        // list shows that the super administrator and the inactive account are filtered out, not
        // merely placed elsewhere.
        ajouterUtilisateur(QStringLiteral("root"), QStringLiteral("Aaron"), QStringLiteral("Super"),
                           QStringLiteral("super_admin"), true, "a");
        ajouterUtilisateur(QStringLiteral("parti"), QStringLiteral("Aa"), QStringLiteral("Bob"),
                           QStringLiteral("admin"), false, "a");
        auto ecran = ouvrirEcran();

        // By surname then first name; a nameless account under its login; no super
        // administrator, no inactive account.
        QCOMPARE(elements(liste(*ecran)),
                 (QStringList{"poste3=poste3", "Abel=abel", "Alice Martin=amartin",
                              "Autre identifiant…=__autre__"}));
        // Nothing is chosen at first (index -1), and the free field stays hidden while there is a
        // list to pick from.
        QVERIFY(liste(*ecran)->isVisible());
        QCOMPARE(liste(*ecran)->currentIndex(), -1);
        QVERIFY(!libre(*ecran)->isVisible());
    }

    void autreIdentifiantEtRetourALaListe() {
        ajouterUtilisateur(QStringLiteral("amartin"), QStringLiteral("Martin"),
                           QStringLiteral("Alice"), QStringLiteral("caissier"), true, "a");
        auto ecran = ouvrirEcran();
        // The screen's window must be active before focus can move to the password field, which
        // the first pick checks.
        ecran->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ecran.get()));
        auto *choisirListe = enfant<QPushButton>(ecran.get(), "choisirDansLaListe");

        choisir(liste(*ecran), QStringLiteral("amartin"));
        QTRY_VERIFY(mdp(*ecran)->edit()->hasFocus());

        choisir(liste(*ecran), QStringLiteral("__autre__"));
        QVERIFY(!liste(*ecran)->isVisible());
        QVERIFY(libre(*ecran)->isVisible());
        QCOMPARE(libre(*ecran)->texte(), QString());
        QVERIFY(choisirListe->isVisible());

        QTest::keyClicks(libre(*ecran)->edit(), QStringLiteral("inconnu"));
        // Going back to the list drops what was typed ("inconnu") and again leaves nothing chosen.
        choisirListe->click();
        QVERIFY(liste(*ecran)->isVisible());
        QVERIFY(!libre(*ecran)->isVisible());
        QCOMPARE(liste(*ecran)->currentIndex(), -1);
    }

    // Only a super administrator: the identifier is typed, without a way back to a list,
    // and the super administrator signs in with it; Enter moves on to the password.
    void sansUtilisateurListableSaisieLibre() {
        ajouterUtilisateur(QStringLiteral("root"), QStringLiteral("Admin"), QString(),
                           QStringLiteral("super_admin"), true, QStringLiteral("maitre"));
        auto ecran = ouvrirEcran();
        QVERIFY(libre(*ecran)->isVisible());
        QVERIFY(!liste(*ecran)->isVisible());
        QVERIFY(!enfant<QPushButton>(ecran.get(), "choisirDansLaListe")->isVisible());

        // Sent trimmed of its surrounding spaces.
        QTest::keyClicks(libre(*ecran)->edit(), QStringLiteral(" root "));
        QTest::keyClick(libre(*ecran)->edit(), Qt::Key_Return);
        QTest::keyClicks(mdp(*ecran)->edit(), QStringLiteral("maitre"));
        QTest::keyClick(mdp(*ecran)->edit(), Qt::Key_Return);
        // A super_admin role after the sign-in shows that " root " matched once its surrounding
        // spaces were removed.
        attendreFin(*ecran);
        QCOMPARE(auth->role(), std::optional<QString>(QStringLiteral("super_admin")));
    }

    void fermerFermeLaFenetre() {
        auto ecran = ouvrirEcran();
        enfant<QPushButton>(ecran.get(), "fermer")->click();
        // Clicking "fermer" hides the screen; the test checks only that it is no longer visible.
        QVERIFY(!ecran->isVisible());
    }

    // With a list, the identifier error shows on the erreurListe label; with typed input, it shows
    // on the free field. Each row names the identifier error, the password error and the box error
    // expected after one submit.
    void verificationsALaSoumission_data() {
        QTest::addColumn<bool>("avecListe");
        QTest::addColumn<QString>("identifiant");
        QTest::addColumn<QString>("motDePasse");
        QTest::addColumn<QString>("erreurIdentifiant");
        QTest::addColumn<QString>("erreurMotDePasse");
        QTest::addColumn<QString>("erreurConnexion");
        QTest::newRow("list, nothing chosen") << true << ""
                                              << ""
                                              << "Requis"
                                              << "Requis"
                                              << "";
        QTest::newRow("typed, empty identifier") << false << ""
                                                 << "x"
                                                 << "Requis"
                                                 << ""
                                                 << "";
        QTest::newRow("typed, empty password") << false << "amartin"
                                               << ""
                                               << ""
                                               << "Requis"
                                               << "";
        // Spaces pass the check and reach AuthService as an empty login.
        QTest::newRow("typed, spaces") << false << "   "
                                       << "x"
                                       << ""
                                       << ""
                                       << "Identifiants incorrects";
    }
    void verificationsALaSoumission() {
        QFETCH(bool, avecListe);
        QFETCH(QString, identifiant);
        QFETCH(QString, motDePasse);
        QFETCH(QString, erreurIdentifiant);
        QFETCH(QString, erreurMotDePasse);
        QFETCH(QString, erreurConnexion);
        if (avecListe)
            ajouterUtilisateur(QStringLiteral("amartin"), QStringLiteral("Martin"),
                               QStringLiteral("Alice"), QStringLiteral("caissier"), true, "a");
        auto ecran = ouvrirEcran();
        // In the list row the identifier is empty, so nothing is typed into the hidden free field.
        QTest::keyClicks(libre(*ecran)->edit(), identifiant);
        QTest::keyClicks(mdp(*ecran)->edit(), motDePasse);
        // Nothing is checked before the submit.
        QCOMPARE(libre(*ecran)->erreur(), QString());
        QCOMPARE(mdp(*ecran)->erreur(), QString());

        bouton(*ecran)->click();
        attendreFin(*ecran);
        auto *erreurListe = enfant<QLabel>(ecran.get(), "erreurListe");
        const QString obtenue = avecListe ? erreurListe->text() : libre(*ecran)->erreur();
        QCOMPARE(obtenue, erreurIdentifiant);
        QCOMPARE(mdp(*ecran)->erreur(), erreurMotDePasse);
        QCOMPARE(erreurAffichee(*ecran), erreurConnexion);
        // None of these rows signs anyone in.
        QVERIFY(!auth->userId());
    }

    // The password is compared exactly as typed: " pw " stored matches " pw " typed, but "pw" is
    // refused. The identifier, by contrast, is trimmed.
    void connexion_data() {
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("right password") << "secret"
                                        << "secret"
                                        << "";
        QTest::newRow("wrong password") << "secret"
                                        << "faux"
                                        << "Identifiants incorrects";
        QTest::newRow("spaces kept") << " pw "
                                     << " pw "
                                     << "";
        QTest::newRow("spaces not trimmed") << " pw "
                                            << "pw"
                                            << "Identifiants incorrects";
    }
    void connexion() {
        QFETCH(QString, stocke);
        QFETCH(QString, tape);
        QFETCH(QString, erreur);
        ajouterUtilisateur(QStringLiteral("amartin"), QStringLiteral("Martin"),
                           QStringLiteral("Alice"), QStringLiteral("caissier"), true, stocke);
        auto ecran = ouvrirEcran();
        choisir(liste(*ecran), QStringLiteral("amartin"));
        QTest::keyClicks(mdp(*ecran)->edit(), tape);
        QTest::keyClick(mdp(*ecran)->edit(), Qt::Key_Return);
        attendreFin(*ecran);

        QCOMPARE(erreurAffichee(*ecran), erreur);
        QCOMPARE(auth->userId().has_value(), erreur.isEmpty());
        // After either outcome the button is back to its idle label.
        QCOMPARE(bouton(*ecran)->text(), QStringLiteral("Se connecter"));
        // A refusal leaves both fields as they were.
        QCOMPARE(liste(*ecran)->currentData().toString(), QStringLiteral("amartin"));
        QCOMPARE(mdp(*ecran)->texte(), tape);
    }

    // The first Enter turns the button into a disabled "Connexion…". The second Enter, sent while
    // it is busy, makes no second attempt, so the failure counter ends at 1, not 2.
    void doubleEntreeUneSeuleTentative() {
        ajouterUtilisateur(QStringLiteral("amartin"), QStringLiteral("Martin"),
                           QStringLiteral("Alice"), QStringLiteral("caissier"), true, "secret");
        auto ecran = ouvrirEcran();
        choisir(liste(*ecran), QStringLiteral("amartin"));
        QTest::keyClicks(mdp(*ecran)->edit(), QStringLiteral("faux"));
        QTest::keyClick(mdp(*ecran)->edit(), Qt::Key_Return);
        QCOMPARE(bouton(*ecran)->text(), QStringLiteral("Connexion…"));
        QVERIFY(!bouton(*ecran)->isEnabled());
        QTest::keyClick(mdp(*ecran)->edit(), Qt::Key_Return);
        attendreFin(*ecran);
        QCOMPARE(echecs(QStringLiteral("amartin")), 1);
        QCOMPARE(erreurAffichee(*ecran), QStringLiteral("Identifiants incorrects"));
    }

    // The screen shows the shop name from the caves row in upper case. An empty name there falls
    // back to the remembered cave_nom setting, and with neither the label is hidden. A logo is
    // used only when it is a readable local file; a web address or a missing file gives the
    // bundled image. "@fichier" is replaced by a freshly drawn PNG.
    void nomEtLogoDeLaCave_data() {
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QVariant>("nomCave");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("nomAttendu");
        QTest::addColumn<bool>("logoAttendu");
        QTest::newRow("database name wins") << "Ancien nom" << QVariant("Cave du Port") << ""
                                            << "CAVE DU PORT" << false;
        QTest::newRow("empty database name") << "Ancien nom" << QVariant("") << ""
                                             << "ANCIEN NOM" << false;
        QTest::newRow("no preference, no row") << "" << QVariant() << ""
                                               << "" << false;
        QTest::newRow("web logo") << "" << QVariant("Cave") << "http://exemple.invalid/logo.png"
                                  << "CAVE" << false;
        QTest::newRow("unreadable file") << "" << QVariant("Cave") << "/nonexistent/logo.png"
                                         << "CAVE" << false;
        QTest::newRow("local file") << "" << QVariant("Cave") << "@fichier"
                                    << "CAVE" << true;
    }
    void nomEtLogoDeLaCave() {
        QFETCH(QString, preference);
        QFETCH(QVariant, nomCave);
        QFETCH(QString, logo);
        QFETCH(QString, nomAttendu);
        QFETCH(bool, logoAttendu);
        QTemporaryDir dossier;
        if (logo == QLatin1String("@fichier")) {
            logo = dossier.filePath(QStringLiteral("logo.png"));
            QImage image(40, 20, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(logo));
        }
        if (!preference.isEmpty())
            QSettings().setValue(QStringLiteral("cave_nom"), preference);
        // Removes the row that init inserted, so that this row's shop, or none at all, is the only
        // one present.
        db.query(QStringLiteral("DELETE FROM caves"));
        if (nomCave.isValid())
            db.query(QStringLiteral("INSERT INTO caves (nom, logo_url) VALUES (:nom, :logo)"),
                     {{QStringLiteral("nom"), nomCave.toString()},
                      {QStringLiteral("logo"), logo.isEmpty() ? QVariant() : QVariant(logo)}});

        // Before the database answers, the remembered name is already there.
        LoginScreen avant(services());
        auto *nomAvant = enfant<QLabel>(&avant, "nomCave");
        // The remembered name appears, in upper case, before the screen is shown; with no
        // preference the label reads "".
        QCOMPARE(nomAvant->text(), preference.toUpper());

        auto ecran = ouvrirEcran();
        auto *nom = enfant<QLabel>(ecran.get(), "nomCave");
        QCOMPARE(nom->isVisible(), !nomAttendu.isEmpty());
        QCOMPARE(nom->text(), nomAttendu);
        auto *image = enfant<QLabel>(ecran.get(), "logo");
        QCOMPARE(image->property("source").toString(),
                 logoAttendu ? logo : QStringLiteral(":/images/korvanel_logo.png"));
        QVERIFY(!image->pixmap().isNull());
        // The 40×20 image comes out 72 units high. It is checked in device-independent units, so
        // screen scaling does not change the result.
        QCOMPARE(image->pixmap().deviceIndependentSize().height(), 72.0);
    }

    // Unreachable at start-up: the panel stays through a save to another unreachable
    // address; saving a reachable one brings the form with its list and name.
    void serveurInjoignablePuisAdresseEnregistree() {
        ajouterUtilisateur(QStringLiteral("amartin"), QStringLiteral("Martin"),
                           QStringLiteral("Alice"), QStringLiteral("caissier"), true, "a");
        // The name is set while the server is still reachable; it only shows once the form returns
        // at the end.
        db.query(QStringLiteral("UPDATE caves SET nom = 'Cave du Port'"));
        ParametresConnexion injoignable = TestDatabase::parametres();
        injoignable.hote = kHoteInjoignable;
        db.setParametres(injoignable);
        auto ecran = ouvrirEcran();
        auto *reglages = enfant<QToolButton>(ecran.get(), "boutonConfigServeur");
        QVERIFY(!formulaireVisible(*ecran));
        QCOMPARE(reglages->toolTip(), QStringLiteral("Configurer le serveur"));
        // QRect::topRight gives x + width - 1. A button 16 pixels in from the right and top of a
        // 480-wide screen therefore sits at (463, 16).
        QCOMPARE(reglages->geometry().topRight(), QPoint(480 - 16 - 1, 16));

        enfant<QPushButton>(ecran.get(), "configurerServeur")->click();
        QPointer<DialogConfigServeur> dialogue = ecran->findChild<DialogConfigServeur *>();
        QVERIFY(dialogue);
        QCOMPARE(enfant<QLineEdit>(dialogue, "adresse")->text(), kHoteInjoignable);
        QCOMPARE(enfant<QLabel>(dialogue, "texteStatut")->text(),
                 QStringLiteral("Non connecté — hôte : 127.0.0.2"));
        enfant<QLineEdit>(dialogue, "adresse")->setText(QStringLiteral(" 127.0.0.3 "));
        enfant<QPushButton>(dialogue, "enregistrer")->click();
        // The dialog closes itself after a save even when the new address is also refused;
        // QPointer turns null once it is deleted.
        QTRY_VERIFY_WITH_TIMEOUT(!dialogue, 15000);
        QVERIFY(!formulaireVisible(*ecran));
        QCOMPARE(db.hote(), QStringLiteral("127.0.0.3"));

        reglages->click();
        dialogue = ecran->findChild<DialogConfigServeur *>();
        QVERIFY(dialogue);
        enfant<QLineEdit>(dialogue, "adresse")->setText(QStringLiteral("127.0.0.1"));
        enfant<QPushButton>(dialogue, "enregistrer")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialogue, 15000);
        QVERIFY(formulaireVisible(*ecran));
        // Two entries: amartin and "Autre identifiant…".
        QCOMPARE(liste(*ecran)->count(), 2);
        QCOMPARE(enfant<QLabel>(ecran.get(), "nomCave")->text(), QStringLiteral("CAVE DU PORT"));
        QCOMPARE(reglages->toolTip(), QStringLiteral("Serveur connecté (127.0.0.1)"));
    }

    // At start-up the connection opens beside the window: the form shows at once with a
    // neutral server button, and the list and the button follow once it is open.
    void formulaireAvantLaConnexion() {
        ajouterUtilisateur(QStringLiteral("amartin"), QStringLiteral("Martin"),
                           QStringLiteral("Alice"), QStringLiteral("caissier"), true, "a");
        // The connection is still opening when the screen shows, as connexionEnCours confirms.
        // With no list loaded yet, the free field stands in for it.
        db.init(std::nullopt);
        LoginScreen ecran(services());
        ecran.resize(480, 600);
        ecran.show();
        auto *reglages = enfant<QToolButton>(&ecran, "boutonConfigServeur");
        QVERIFY(db.connexionEnCours());
        QVERIFY(formulaireVisible(ecran));
        QVERIFY(libre(ecran)->isVisible());
        QCOMPARE(reglages->toolTip(), QStringLiteral("Connexion au serveur…"));

        // Once the connection is open, the list replaces the free field and the tooltip names the
        // host.
        QTRY_COMPARE(liste(ecran)->count(), 2);
        QVERIFY(liste(ecran)->isVisible());
        QCOMPARE(reglages->toolTip(), QStringLiteral("Serveur connecté (127.0.0.1)"));
    }

    // A sign-in sent before the connection is open waits for it, under the wait cursor,
    // and succeeds; a refused opening shows the panel.
    void connexionEnvoyeeAvantOuverture_data() {
        QTest::addColumn<QString>("motDePasseBase");
        QTest::addColumn<bool>("connecte");
        QTest::newRow("opened") << QString() << true;
        QTest::newRow("refused") << QStringLiteral("mauvais") << false;
    }
    void connexionEnvoyeeAvantOuverture() {
        QFETCH(QString, motDePasseBase);
        QFETCH(bool, connecte);
        ajouterUtilisateur(QStringLiteral("amartin"), QStringLiteral("Martin"),
                           QStringLiteral("Alice"), QStringLiteral("caissier"), true, "secret");
        db.init(motDePasseBase);
        LoginScreen ecran(services());
        ecran.resize(480, 600);
        ecran.show();
        // The identifier is typed into the free field, because the list cannot be loaded before
        // the connection opens.
        QTest::keyClicks(libre(ecran)->edit(), QStringLiteral("amartin"));
        QTest::keyClicks(mdp(ecran)->edit(), QStringLiteral("secret"));
        QVERIFY(db.connexionEnCours());
        QTest::keyClick(mdp(ecran)->edit(), Qt::Key_Return);
        // Enter is pressed while the connection is still opening. The wait cursor appears at once
        // and is removed when the attempt ends, whatever its outcome.
        QVERIFY(QGuiApplication::overrideCursor());
        attendreFin(ecran);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(auth->userId().has_value(), connecte);
        // The "refused" row's wrong database password leaves no user signed in and the panel
        // shown; QTRY retries until the expected side shows.
        QTRY_COMPARE(formulaireVisible(ecran), connecte);
    }

    // The server goes away while the form is shown: nothing notifies, the sign-in
    // attempt finds out and the panel replaces the form.
    void serveurPerduPendantLaConnexion() {
        ajouterUtilisateur(QStringLiteral("amartin"), QStringLiteral("Martin"),
                           QStringLiteral("Alice"), QStringLiteral("caissier"), true, "secret");
        auto ecran = ouvrirEcran();
        choisir(liste(*ecran), QStringLiteral("amartin"));
        ParametresConnexion injoignable = TestDatabase::parametres();
        injoignable.hote = kHoteInjoignable;
        // Only the parameters change: the form stays visible, because nothing tells the screen
        // until it tries to sign in.
        db.setParametres(injoignable);
        QVERIFY(formulaireVisible(*ecran));

        QTest::keyClicks(mdp(*ecran)->edit(), QStringLiteral("secret"));
        bouton(*ecran)->click();
        attendreFin(*ecran);
        QVERIFY(!auth->userId());
        QVERIFY(!formulaireVisible(*ecran));
        QCOMPARE(enfant<QLabel>(ecran.get(), "texteErreur")->text(),
                 QStringLiteral("Base de données inaccessible"));
        QCOMPARE(enfant<QToolButton>(ecran.get(), "boutonConfigServeur")->toolTip(),
                 QStringLiteral("Configurer le serveur"));
    }

    // The server answers but the users' table is gone: the sign-in and the super
    // administrator's check say which table is missing, not that the server is out of reach,
    // and the form stays.
    void tableDesUtilisateursManquante() {
        const QString base = TestDatabase::base();
        // The table is renamed through the admin connection. The scope guard renames it back when
        // the test returns, early failures included, so later tests find it again.
        TestDatabase::admin(QStringLiteral("RENAME TABLE utilisateurs TO utilisateurs_ailleurs"),
                            base);
        auto remettre = qScopeGuard([&] {
            TestDatabase::admin(
                QStringLiteral("RENAME TABLE utilisateurs_ailleurs TO utilisateurs"), base);
        });
        const QString manque =
            QStringLiteral("Base de données incomplète : la table « utilisateurs » manque.");
        auto ecran = ouvrirEcran();
        QTest::keyClicks(libre(*ecran)->edit(), QStringLiteral("amartin"));
        QTest::keyClicks(mdp(*ecran)->edit(), QStringLiteral("secret"));
        bouton(*ecran)->click();
        attendreFin(*ecran);
        QVERIFY(!auth->userId());
        QVERIFY(formulaireVisible(*ecran));
        // The message names the missing table, and the form stays in place rather than giving way
        // to the server panel.
        QCOMPARE(erreurAffichee(*ecran), manque);

        enfant<QPushButton>(ecran.get(), "restaurationSuperAdmin")->click();
        QPointer<DialogRestaurationSuperAdmin> dialogue =
            ecran->findChild<DialogRestaurationSuperAdmin *>();
        QVERIFY(dialogue);
        QTest::keyClicks(enfant<ChampTexte>(dialogue, "login")->edit(), QStringLiteral("root"));
        auto *champMdp = enfant<ChampTexte>(dialogue, "motDePasse");
        QTest::keyClicks(champMdp->edit(), QStringLiteral("maitre"));
        QTest::keyClick(champMdp->edit(), Qt::Key_Return);
        // The super administrator's check inside the restore dialog reports the same missing
        // table.
        QTRY_COMPARE_WITH_TIMEOUT(enfant<QLabel>(dialogue, "erreur")->text(), manque, 15000);
        enfant<QPushButton>(dialogue, "annuler")->click();
        QTRY_VERIFY(!dialogue);
    }

    // A server that answers without the program's database: the panel takes the form's place
    // and says the database is missing, not that the server is out of reach; once a
    // connection opens on the database, the form is back.
    void baseAbsente() {
        auto ecran = ouvrirEcran();
        ParametresConnexion p = TestDatabase::parametres();
        p.base = QStringLiteral("korvanel_t_absente");
        // Points at a base that does not exist on a server that answers, so the failure shows only
        // when someone signs in.
        db.setParametres(p);
        QTest::keyClicks(libre(*ecran)->edit(), QStringLiteral("amartin"));
        QTest::keyClicks(mdp(*ecran)->edit(), QStringLiteral("secret"));
        bouton(*ecran)->click();
        attendreFin(*ecran);
        QVERIFY(!formulaireVisible(*ecran));
        const QString absente = QStringLiteral("Base de données absente : la base « korvanel_t_"
                                               "absente » manque sur le serveur.");
        QCOMPARE(enfant<QLabel>(ecran.get(), "texteErreur")->text(), absente);
        QCOMPARE(enfant<QLabel>(ecran.get(), "titrePanneauServeur")->text(),
                 QStringLiteral("Base de données absente"));
        QVERIFY(enfant<QLabel>(ecran.get(), "textePanneauServeur")->text().startsWith(absente));

        db.setParametres(TestDatabase::parametres());
        // Restoring the parameters and calling configurerHote with the same host brings the form
        // back straight away (checked without QTRY) and resets the panel title.
        db.configurerHote(TestDatabase::parametres().hote);
        QVERIFY(formulaireVisible(*ecran));
        QCOMPARE(enfant<QLabel>(ecran.get(), "titrePanneauServeur")->text(),
                 QStringLiteral("Serveur non connecté"));
    }

    void dialogueConfigServeur() {
        auto ecran = ouvrirEcran();
        // The address and status come from the current connection, and the port note gives the
        // configured port, which is not edited here.
        QPointer<DialogConfigServeur> dialogue = DialogConfigServeur::ouvrir(db, ecran.get());
        auto *adresse = enfant<QLineEdit>(dialogue, "adresse");
        auto *tester = enfant<BusyButton>(dialogue, "tester");
        auto *resultat = enfant<QLabel>(dialogue, "resultatTest");
        auto *enregistrer = enfant<QPushButton>(dialogue, "enregistrer");
        auto *statut = enfant<QLabel>(dialogue, "texteStatut");
        QCOMPARE(adresse->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(statut->text(), QStringLiteral("Connecté à 127.0.0.1"));
        QCOMPARE(
            enfant<QLabel>(dialogue, "notePort")->text(),
            QStringLiteral("Port %1 utilisé automatiquement").arg(TestDatabase::parametres().port));
        QVERIFY(!resultat->isVisible());

        // A reachable address by Enter; a second Enter while it runs is ignored.
        QTest::keyClick(adresse, Qt::Key_Return);
        QVERIFY(tester->isBusy());
        QTest::keyClick(adresse, Qt::Key_Return);
        // The second Enter sent while busy starts nothing; the single test ends with success.
        QTRY_VERIFY_WITH_TIMEOUT(!tester->isBusy(), 15000);
        QVERIFY(resultat->isVisible());
        QCOMPARE(resultat->text(), QStringLiteral("Connexion réussie"));
        // Typing hides the outcome.
        QTest::keyClick(adresse, Qt::Key_Backspace);
        QVERIFY(!resultat->isVisible());

        // An unreachable one: the driver's words, nothing stored.
        adresse->setText(kHoteInjoignable);
        tester->click();
        QTRY_VERIFY_WITH_TIMEOUT(!tester->isBusy(), 15000);
        QVERIFY(resultat->isVisible());
        QVERIFY(!resultat->text().isEmpty());
        QVERIFY(resultat->text() != QStringLiteral("Connexion réussie"));
        // Testing an address stores nothing: the host is still the one in use.
        QCOMPARE(db.hote(), QStringLiteral("127.0.0.1"));

        // Spaces: nothing to save, nothing to test.
        adresse->setText(QStringLiteral("   "));
        // An address made only of spaces disables saving, and neither the click nor Enter starts a
        // test.
        QVERIFY(!enregistrer->isEnabled());
        tester->click();
        QTest::keyClick(adresse, Qt::Key_Return);
        QVERIFY(!tester->isBusy());
        QVERIFY(!resultat->isVisible());
        adresse->setText(QStringLiteral("127.0.0.1"));
        QVERIFY(enregistrer->isEnabled());

        // The status box follows the connection while the dialog is open.
        db.configurerHote(kHoteInjoignable);
        QCOMPARE(statut->text(), QStringLiteral("Non connecté — hôte : 127.0.0.2"));

        // A click elsewhere in the program closes the dialog and goes no further.
        QTest::mouseClick(bouton(*ecran), Qt::LeftButton);
        QTRY_VERIFY(!dialogue);
        // Had the click reached the sign-in button, the empty free field would show "Requis"; an
        // empty error shows the click stopped at closing the dialog.
        QCOMPARE(libre(*ecran)->erreur(), QString());
    }

    // The login is trimmed but the password is not. An admin and an inactive super administrator
    // get the generic refusal, while a super administrator who still has to change the first
    // password gets a message of its own.
    void restaurationIdentifiants_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("motDePasse");
        QTest::addColumn<QString>("refus"); // empty: accepted
        const QString incorrects =
            QStringLiteral("Identifiants incorrects ou compte non Super-Admin");
        QTest::newRow("super administrator") << "root"
                                             << "maitre" << QString();
        QTest::newRow("login trimmed") << " root "
                                       << "maitre" << QString();
        QTest::newRow("password not trimmed") << "root"
                                              << " maitre" << incorrects;
        QTest::newRow("wrong password") << "root"
                                        << "faux" << incorrects;
        QTest::newRow("administrator") << "chef"
                                       << "chef1" << incorrects;
        QTest::newRow("inactive super administrator") << "ancien"
                                                      << "vieux" << incorrects;
        QTest::newRow("super administrator with its first password")
            << "neuf"
            << "premier"
            << QStringLiteral("Ce compte Super-Admin n'a pas encore son propre mot de passe : "
                              "connectez-vous une première fois pour le choisir, puis "
                              "recommencez.");
    }
    // Refused credentials keep the dialog with the message and both fields; accepted ones
    // go on to the file choice, where a cancel ends the flow without any change.
    void restaurationIdentifiants() {
        QFETCH(QString, login);
        QFETCH(QString, motDePasse);
        QFETCH(QString, refus);
        const bool accepte = refus.isEmpty();
        // Created directly so that changementMdpRequis can be set; the other fields keep the
        // values DonneesTest gives them.
        DonneesTest::utilisateur({.login = QStringLiteral("neuf"),
                                  .role = QStringLiteral("super_admin"),
                                  .hashMotDePasse = MotDePasse::hacher(QStringLiteral("premier")),
                                  .changementMdpRequis = true});
        ajouterUtilisateur(QStringLiteral("root"), QString(), QString(),
                           QStringLiteral("super_admin"), true, QStringLiteral("maitre"));
        ajouterUtilisateur(QStringLiteral("chef"), QString(), QString(), QStringLiteral("admin"),
                           true, QStringLiteral("chef1"));
        ajouterUtilisateur(QStringLiteral("ancien"), QString(), QString(),
                           QStringLiteral("super_admin"), false, QStringLiteral("vieux"));
        auto ecran = ouvrirEcran();
        int choix = 0, confirmations = 0;
        // The chooser returns an empty path, which ends an accepted flow before any confirmation;
        // the counters show how far the flow got.
        ecran->setChoixFichier([&](QWidget *) {
            ++choix;
            return QString();
        });
        ecran->setConfirmation([&](QWidget *) {
            ++confirmations;
            return true;
        });

        enfant<QPushButton>(ecran.get(), "restaurationSuperAdmin")->click();
        QPointer<DialogRestaurationSuperAdmin> dialogue =
            ecran->findChild<DialogRestaurationSuperAdmin *>();
        QVERIFY(dialogue);
        QVERIFY(dialogue->isModal());
        auto *champLogin = enfant<ChampTexte>(dialogue, "login");
        auto *champMdp = enfant<ChampTexte>(dialogue, "motDePasse");
        QCOMPARE(champMdp->edit()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(champLogin->edit(), login);
        QTest::keyClicks(champMdp->edit(), motDePasse);
        QTest::keyClick(champMdp->edit(), Qt::Key_Return);

        if (accepte) {
            QTRY_COMPARE_WITH_TIMEOUT(choix, 1, 15000);
            // By the time the file chooser is called, the dialog is either deleted or hidden.
            QVERIFY(!dialogue || !dialogue->isVisible());
        } else {
            // The message's line is there from the start: the fields never move.
            auto *erreur = enfant<QLabel>(dialogue, "erreur");
            QVERIFY(erreur->isVisible());
            QTRY_COMPARE_WITH_TIMEOUT(erreur->text(), refus, 15000);
            QVERIFY(dialogue->isVisible());
            QCOMPARE(champLogin->texte(), login);
            QCOMPARE(champMdp->texte(), motDePasse);
            // Lets any queued step run before checking that a refusal never reached the file
            // chooser.
            QCoreApplication::processEvents();
            QCOMPARE(choix, 0);
            enfant<QPushButton>(dialogue, "annuler")->click();
            QTRY_VERIFY(!dialogue);
        }
        QCoreApplication::processEvents();
        // No flow asks for confirmation, shows a snackbar or signs anyone in: the check of the
        // credentials does not open a session.
        QCOMPARE(confirmations, 0);
        QVERIFY(!ecran->findChild<SnackBar *>());
        QVERIFY(!auth->userId());
    }

    // After the confirmation: a refusal ends the flow; otherwise the backup service's
    // outcome shows for 8 seconds, and the screen keeps what it listed.
    void restaurationIssue() {
        TestDatabase::oublierRestaurations();
        ajouterUtilisateur(QStringLiteral("root"), QString(), QString(),
                           QStringLiteral("super_admin"), true, QStringLiteral("maitre"));
        ajouterUtilisateur(QStringLiteral("amartin"), QStringLiteral("Martin"),
                           QStringLiteral("Alice"), QStringLiteral("caissier"), true, "a");

        // This local racine, a temporary folder, hides the member of the same name inside this
        // test.
        QTemporaryDir racine;
        CredentialsDeTest secrets;
        CredentialsService &credentials = secrets.credentials;
        const EmplacementsSauvegarde e = TestDatabase::emplacementsSauvegarde(racine.path());
        // The reference copy is taken by the support account, signed in for it alone: the
        // restores below run with nobody signed in.
        AuthService preparation(TestDatabase::service());
        SauvegardeService sauvegarde(&credentials, TestDatabase::service(), preparation, e);
        QVERIFY(preparation.connecter(QStringLiteral("root"), QStringLiteral("maitre")).success);
        std::optional<QString> copie;
        bool copieFaite = false;
        sauvegarde.sauvegarderMaintenant([&](std::optional<QString> c) {
            copie = c;
            copieFaite = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(copieFaite, 60000);
        QVERIFY2(copie, qPrintable(sauvegarde.dernierMessage().value_or(QString())));
        preparation.deconnecter();
        // Kept apart: the safety dumps taken before each restore land in the backup folder.
        const QString reference = racine.filePath(QStringLiteral("reference.sql"));
        QVERIFY(QFile::copy(*copie, reference));
        const QString casse = racine.filePath(QStringLiteral("casse.sql"));
        {
            QFile f(casse);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("CREATE TABLE pas du SQL;\n");
        }
        // Bruno is added after the reference copy was taken, so a successful restore should remove
        // him.
        ajouterUtilisateur(QStringLiteral("bdupont"), QStringLiteral("Dupont"),
                           QStringLiteral("Bruno"), QStringLiteral("caissier"), true, "a");

        auto ecran = ouvrirEcran(&sauvegarde);
        QString fichier;
        bool confirme = false;
        ecran->setChoixFichier([&](QWidget *) { return fichier; });
        ecran->setConfirmation([&](QWidget *) { return confirme; });
        auto lancer = [&] {
            enfant<QPushButton>(ecran.get(), "restaurationSuperAdmin")->click();
            auto *dialogue = ecran->findChild<DialogRestaurationSuperAdmin *>();
            QVERIFY(dialogue);
            QTest::keyClicks(enfant<ChampTexte>(dialogue, "login")->edit(), "root");
            QTest::keyClicks(enfant<ChampTexte>(dialogue, "motDePasse")->edit(), "maitre");
            enfant<QPushButton>(dialogue, "valider")->click();
        };
        // Waits up to 120 s for a snackbar to appear while neither a restore nor a backup is
        // running, and returns null on timeout so the caller's QVERIFY reports it.
        auto barre = [&]() -> SnackBar * {
            SnackBar *b = nullptr;
            const bool vue = QTest::qWaitFor(
                [&] {
                    b = ecran->findChild<SnackBar *>();
                    return b && !sauvegarde.restaurationEnCours() && !sauvegarde.enCours();
                },
                120000);
            return vue ? b : nullptr;
        };

        fichier = reference;
        lancer();
        QTRY_VERIFY_WITH_TIMEOUT(!ecran->findChild<DialogRestaurationSuperAdmin *>(), 15000);
        QCoreApplication::processEvents();
        QVERIFY(!sauvegarde.restaurationEnCours() && !sauvegarde.enCours());
        QVERIFY(!ecran->findChild<SnackBar *>());
        // The single entry is the reference copy: the run refused at confirmation added no safety
        // dump.
        QCOMPARE(sauvegarde.listeSauvegardes().size(), 1);

        confirme = true;
        fichier = casse;
        lancer();
        SnackBar *echec = barre();
        QVERIFY(echec);
        QCOMPARE(echec->texte(), sauvegarde.dernierMessage().value_or(QStringLiteral("?")));
        // Deleted so the next call to barre cannot pick up this snackbar again.
        delete echec;

        fichier = reference;
        lancer();
        SnackBar *reussite = barre();
        QVERIFY(reussite);
        // It names the copy of the database it replaced.
        QVERIFY(sauvegarde.copieSecurite());
        QCOMPARE(reussite->texte(),
                 QStringLiteral("Restauration réussie. Copie de sécurité de la base remplacée : "
                                "%1. Redémarrez l'application pour actualiser les données.")
                     .arg(QFileInfo(*sauvegarde.copieSecurite()).fileName()));
        // Bruno was not in the backup; the list is not read again.
        QCOMPARE(db.query(QStringLiteral("SELECT 1 FROM utilisateurs WHERE login = 'bdupont'"))
                     .rows.size(),
                 0);
        // Three entries (amartin, bdupont and "Autre identifiant…"), as listed before the restore;
        // root is a super administrator and is not listed.
        QCOMPARE(liste(*ecran)->count(), 3);
        QVERIFY(!auth->userId());
    }

    // With no backup service given to the screen, a confirmed restore ends in the generic error
    // snackbar.
    void restaurationSansServiceDeSauvegarde() {
        ajouterUtilisateur(QStringLiteral("root"), QString(), QString(),
                           QStringLiteral("super_admin"), true, QStringLiteral("maitre"));
        auto ecran = ouvrirEcran();
        ecran->setChoixFichier([](QWidget *) { return QStringLiteral("/tmp/x.sql"); });
        ecran->setConfirmation([](QWidget *) { return true; });
        enfant<QPushButton>(ecran.get(), "restaurationSuperAdmin")->click();
        auto *dialogue = ecran->findChild<DialogRestaurationSuperAdmin *>();
        QTest::keyClicks(enfant<ChampTexte>(dialogue, "login")->edit(), "root");
        QTest::keyClicks(enfant<ChampTexte>(dialogue, "motDePasse")->edit(), "maitre");
        enfant<QPushButton>(dialogue, "valider")->click();
        QTRY_VERIFY_WITH_TIMEOUT(ecran->findChild<SnackBar *>(), 15000);
        QCOMPARE(ecran->findChild<SnackBar *>()->texte(),
                 QStringLiteral("Erreur lors de la restauration"));
    }
};

QTEST_MAIN(TestLoginScreen)
#include "test_login_screen.moc"
