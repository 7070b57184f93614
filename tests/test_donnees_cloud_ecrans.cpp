/*
 * Qt Test suite that drives the backup and restore screens against a fake Drive server, test
 * credentials and a shared test database. Before each test, init builds fresh settings, a
 * connected auth session and the services; construire wires SauvegardeService and
 * GoogleDriveBackupService around a dump tool path that can be made missing or slow. Tests build
 * the tabs, change service state, then find widgets by object name to check what is shown.
 * Confirmations are recorded in questions and refused, and dialogs return 0 without being shown.
 */
#include "core/widgets/busy_button.h"
#include "screens/donnees/choix_intervalle.h"
#include "screens/donnees/interactions_donnees.h"
#include "screens/donnees/restauration_tab.h"
#include "screens/donnees/sauvegarde_tab.h"
#include "screens/donnees/section_google_drive.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/donnees/google_drive_backup_service.h"
#include "services/donnees/sauvegarde_service.h"
#include "services/parametres/parametres_service.h"
#include "support/credentials_de_test.h"
#include "support/faux_serveur_drive.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestDonneesCloudEcrans : public QObject {
    Q_OBJECT

    std::unique_ptr<FauxServeurDrive> serveur;
    std::unique_ptr<CredentialsDeTest> secrets;
    std::unique_ptr<QTemporaryDir> racine;
    std::unique_ptr<SauvegardeService> sauvegarde;
    std::unique_ptr<ParametresService> parametres;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<GoogleDriveBackupService> drive;
    // Dialog hooks handed to every tab; init resets them before each test.
    InteractionsDonnees interactions;
    // Titles of the confirmations asked, in order, so a test can check which question came up.
    QStringList questions;

    // `lent`: the dump tool takes two seconds before it starts.
    void construire(bool outil, bool lent = false) {
        // Starts from the test database's backup locations under this test's temporary directory.
        EmplacementsSauvegarde e = TestDatabase::emplacementsSauvegarde(racine->path());
        if (!outil)
            e.outilDump = racine->filePath(u"absent"_s);
        if (lent) {
            const QString script = racine->filePath(u"dump-lent"_s);
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The wrapper sleeps, then execs the real tool with all its arguments, so a restore's
            // dump stays under way long enough to observe the buttons.
            f.write("#!/bin/sh\nsleep 2\nexec '" + e.outilDump.toUtf8() + "' \"$@\"\n");
            f.close();
            // Without owner execute permission the wrapper could not be started as the dump tool.
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner);
            e.outilDump = script;
        }
        sauvegarde = std::make_unique<SauvegardeService>(&secrets->credentials,
                                                         TestDatabase::service(), *auth, e);
        EnvironnementDrive env;
        env.reglages = serveur->reglages();
        env.coffre = &secrets->coffre;
        // A fixed host name makes the master-post label predictable, e.g. "poste-serveur (ce
        // poste)".
        env.nomHote = [] { return u"poste-serveur"_s; };
        drive = std::make_unique<GoogleDriveBackupService>(*sauvegarde, *parametres,
                                                           TestDatabase::service(), *auth, env);
    }

    // The section draws itself anew: the widgets it replaced go first.
    template <typename T> T *enfant(QWidget *w, const QString &nom) {
        // Delivers pending deleteLater events so widgets the section replaced are gone before
        // searching.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<T *> l = w->findChildren<T *>(nom);
        // nullptr when nothing matches, which lets tests assert a widget is absent.
        return l.isEmpty() ? nullptr : l.last();
    }

private slots:
    void initTestCase() {
        // Organization and application names select the QSettings store that init clears.
        QCoreApplication::setOrganizationName(u"KORVANEL-tests"_s);
        QCoreApplication::setApplicationName(u"test_donnees_cloud_ecrans"_s);
        TestDatabase::preparer(u"donnees_cloud"_s);
    }

    void init() {
        // Settings from a previous test, such as a chosen interval, must not leak into the next.
        QSettings().clear();
        TestDatabase::oublierRestaurations();
        TestDatabase::vider();
        TestDatabase::service().query(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave')"_s);
        serveur = std::make_unique<FauxServeurDrive>();
        secrets = std::make_unique<CredentialsDeTest>();
        racine = std::make_unique<QTemporaryDir>();
        auth = std::make_unique<AuthService>(TestDatabase::service());
        // The session is connected before the services that take auth are built.
        SessionTest::connecter(*auth);
        parametres = std::make_unique<ParametresService>(TestDatabase::service(), *auth);
        questions.clear();
        interactions = {};
        interactions.confirmer = [this](const DialogConfirmation::Question &q) {
            questions << q.titre;
            // Every confirmation is refused, so an action that asks first never goes ahead.
            return false;
        };
        interactions.executer = [](QDialog &) { return 0; };
        // Default build has the tool and no delay; tests that need otherwise call construire
        // again.
        construire(true);
    }

    void cleanup() {
        // drive was built from *sauvegarde, so it is destroyed first.
        drive.reset();
        sauvegarde.reset();
    }

    void sectionFollowsTheService() {
        QWidget hote;
        SauvegardeTab onglet(
            *sauvegarde, {}, [] {}, interactions, drive.get(), &hote);
        SectionGoogleDrive *section = onglet.sectionDrive();
        QVERIFY(section);
        QVERIFY(enfant<QPushButton>(section, u"connecterDrive"_s));

        // Connected without a known address; no master designated yet.
        secrets->coffre.valeurs.insert(u"gdrive_refresh_token"_s, u"rt"_s);
        drive->definirIntervalle(u"desactive"_s);
        drive->init();
        QCOMPARE(enfant<QLabel>(section, u"compteDrive"_s)->text(), u"Compte connecté"_s);
        QCOMPARE(enfant<QLabel>(section, u"posteMaitre"_s)->text(), u"Aucun poste désigné"_s);
        // Designating this host makes it the master and removes the designate button.
        enfant<QPushButton>(section, u"designerPoste"_s)->click();
        QCOMPARE(enfant<QLabel>(section, u"posteMaitre"_s)->text(), u"poste-serveur (ce poste)"_s);
        QVERIFY(!enfant<QPushButton>(section, u"designerPoste"_s));

        // Clicking the 6h choice sets the service interval and the redrawn section shows it
        // selected; no backup has run, so there is no last-backup label.
        enfant<ChoixIntervalle>(section, u"driveIntervalle_6h"_s)->click();
        QCOMPARE(drive->intervalle(), u"6h"_s);
        QVERIFY(enfant<ChoixIntervalle>(section, u"driveIntervalle_6h"_s)->selectionne());
        QVERIFY(!enfant<QLabel>(section, u"derniereSauvegardeDrive"_s));
    }

    void sectionIsAbsentWithoutTheDumpTool() {
        construire(false);
        SauvegardeTab onglet(
            *sauvegarde, {}, [] {}, interactions, drive.get());
        // Without the dump tool the backup tab builds no Drive section at all.
        QVERIFY(!onglet.sectionDrive());
    }

    void restoreTabSources() {
        secrets->coffre.valeurs.insert(
            u"gdrive_comptes_restauration"_s,
            uR"([{"email":"a@example.com","label":"Site A","refreshToken":"x"},
                 {"email":"b@example.com","label":"Site B","refreshToken":"y"}])"_s);
        RestaurationTab onglet(*sauvegarde, *drive, {}, interactions);
        QComboBox *sources = onglet.listeSources();
        // While accounts load, a loading placeholder sits at index 1; once loaded it is replaced
        // by the two accounts, giving 4 entries with the new-account entry last.
        QCOMPARE(sources->itemData(1).toString(), u"__chargement__"_s);
        QVERIFY(QTest::qWaitFor([&] { return sources->count() == 4; }));
        QCOMPARE(sources->itemText(1), u"Site A"_s);
        QCOMPARE(sources->itemData(3).toString(), u"__nouveau__"_s);
        QCOMPARE(onglet.boutonPrincipal()->text(), u"Parcourir et choisir un fichier .sql"_s);
        QVERIFY(onglet.boutonPrincipal()->isEnabled());

        onglet.choisirSource(u"b@example.com"_s);
        QCOMPARE(onglet.boutonPrincipal()->text(), u"Mettre à jour les données"_s);
        QCOMPARE(onglet.findChild<QLabel *>(u"aideSource"_s)->text(),
                 u"Télécharge la dernière sauvegarde en ligne (Site B — b@example.com) et "
                 "remplace les données de ce poste."_s);
        // The click asks one confirmation; it is refused, so no update starts.
        onglet.boutonPrincipal()->click();
        QCOMPARE(questions, QStringList{u"Mettre à jour les données ?"_s});
        QVERIFY(!drive->miseAJourEnCours());

        // The account removed meanwhile: the source falls back to the local file.
        drive->supprimerCompteRestauration(u"b@example.com"_s);
        // Reloading the accounts drops the removed one, and the selection falls back to the local
        // source.
        onglet._chargerComptes();
        QCOMPARE(onglet.source(), u"__local__"_s);
    }

    // Once the live tables are swapped out the restore goes to its end: its cancel button,
    // still shown while the safety copy runs, no longer takes a click it would ignore.
    void cancelGoesOutAtTheSwap() {
        std::optional<QString> fichier;
        bool fait = false;
        // A real backup first, to have a file to restore.
        sauvegarde->sauvegarderMaintenant([&](std::optional<QString> c) {
            fichier = c;
            fait = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return fait; }, 60000));
        QVERIFY(fichier);
        // The old drive is built from the sauvegarde that construire replaces, so it goes before
        // it.
        drive.reset();
        // The slow tool stretches the safety-copy dump to at least two seconds.
        construire(true, true);
        RestaurationTab onglet(*sauvegarde, *drive, {}, interactions);
        onglet.show();
        SauvegardeTab sauvegardes(
            *sauvegarde, {}, [] {}, interactions, nullptr);
        sauvegardes.show();
        std::optional<bool> ok;
        sauvegarde->restaurer(*fichier, [&](bool r) { ok = r; });
        // Right after the restore starts, before the swap, cancel is shown and clickable.
        QVERIFY(onglet.boutonAnnuler()->isVisible());
        QVERIFY(onglet.boutonAnnuler()->isEnabled());
        // The only dump of this restore is the safety copy, after the swap: the backup tab
        // shows it under way, and neither tab offers to stop it.
        QVERIFY(QTest::qWaitFor([&] { return sauvegarde->enCours() || ok; }, 60000));
        QVERIFY(!ok);
        QVERIFY(onglet.boutonAnnuler()->isVisible());
        QVERIFY(!onglet.boutonAnnuler()->isEnabled());
        QVERIFY(onglet.boutonPrincipal()->isBusy());
        QVERIFY(sauvegardes.boutonAnnuler()->isVisible());
        QVERIFY(!sauvegardes.boutonAnnuler()->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return ok.has_value(); }, 60000));
        // On failure, the service's last message is printed.
        QVERIFY2(*ok, qPrintable(sauvegarde->dernierMessage().value_or(QString())));
        // Both cancel buttons hide once the restore has ended.
        QVERIFY(!onglet.boutonAnnuler()->isVisible());
        QVERIFY(!sauvegardes.boutonAnnuler()->isVisible());

        // A backup of its own stays one that can be stopped.
        bool fini = false;
        // A plain backup, unlike the safety copy, keeps its cancel button enabled.
        sauvegarde->sauvegarderMaintenant([&](std::optional<QString>) { fini = true; });
        QVERIFY(sauvegardes.boutonAnnuler()->isVisible());
        QVERIFY(sauvegardes.boutonAnnuler()->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return fini; }, 60000));
    }

    void restoreTabWithoutTheDumpTool() {
        construire(false);
        RestaurationTab onglet(*sauvegarde, *drive, {}, interactions);
        onglet.show();
        // Without the tool the list settles at 2 entries; the main button is disabled, the
        // server-required banner shown and account management hidden.
        QVERIFY(QTest::qWaitFor([&] { return onglet.listeSources()->count() == 2; }));
        QVERIFY(!onglet.boutonPrincipal()->isEnabled());
        QVERIFY(onglet.findChild<QWidget *>(u"banniereServeurRequis"_s)->isVisible());
        QVERIFY(!onglet.findChild<QPushButton *>(u"gererComptes"_s)->isVisible());
    }
};

// QTEST_MAIN runs each private slot in order, with init before and cleanup after every test.
QTEST_MAIN(TestDonneesCloudEcrans)
#include "test_donnees_cloud_ecrans.moc"
