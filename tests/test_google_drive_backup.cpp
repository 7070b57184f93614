#include "core/utils/gzip.h"
#include "services/auth_service.h"
#include "services/database_service.h"
#include "services/google_drive_backup_service.h"
#include "services/parametres_service.h"
#include "services/sauvegarde_cloud.h"
#include "services/sauvegarde_service.h"
#include "support/credentials_de_test.h"
#include "support/faux_serveur_drive.h"
#include "support/navigateur_de_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QDir>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {

const QString kHote = QStringLiteral("poste-serveur");

} // namespace

class TestGoogleDriveBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<FauxServeurDrive> serveur;
    std::unique_ptr<NavigateurDeTest> navigateur;
    std::unique_ptr<CredentialsDeTest> secrets;
    std::unique_ptr<QTemporaryDir> racine;
    std::unique_ptr<SauvegardeService> sauvegarde;
    std::unique_ptr<ParametresService> parametres;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<GoogleDriveBackupService> drive;
    QDateTime heure;

    MemorySecureStorage &coffre() { return secrets->coffre; }

    void construire() {
        drive.reset();
        EnvironnementDrive env;
        env.reglages = serveur->reglages();
        env.coffre = &coffre();
        env.navigateur = navigateur.get();
        env.horloge = [this] { return heure; };
        env.nomHote = [] { return kHote; };
        env.delaiConsentementMs = 3000;
        drive = std::make_unique<GoogleDriveBackupService>(*sauvegarde, *parametres,
                                                           DatabaseService::instance(), *auth, env);
    }

    void designer(const QString &hote) {
        DatabaseService::instance().query(
            QStringLiteral("UPDATE caves SET sauvegarde_poste_maitre=:h WHERE id=1"),
            {{"h", hote}});
    }

    bool connecter() {
        bool fini = false, ok = false;
        drive->connecter([&](bool r) {
            ok = r;
            fini = true;
        });
        if (!QTest::qWaitFor([&] { return fini; }, 10000))
            qFatal("connection did not end");
        return ok;
    }

    bool envoyer() {
        bool fini = false, ok = false;
        drive->sauvegarderMaintenant([&](bool r) {
            ok = r;
            fini = true;
        });
        if (!QTest::qWaitFor([&] { return fini; }, 60000))
            qFatal("upload did not end");
        return ok;
    }

    QString message() const { return drive->dernierMessage().value_or(QString()); }

    // The backup file held by the fake drive for the shop's account, unpacked.
    QByteArray contenuSurLeDrive(const QString &id) {
        const FauxServeurDrive::Fichier *f = serveur->fichier(id);
        if (!f)
            return {};
        return Gzip::decompresser(f->contenu).value_or(QByteArray());
    }

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_google_drive_backup"));
        TestDatabase::preparer(QStringLiteral("drive"));
    }

    void init() {
        QSettings().clear();
        TestDatabase::vider();
        DatabaseService::instance().query(
            QStringLiteral("INSERT INTO caves (id, nom) VALUES (1, 'Cave du Port')"));
        serveur = std::make_unique<FauxServeurDrive>();
        navigateur = std::make_unique<NavigateurDeTest>();
        secrets = std::make_unique<CredentialsDeTest>();
        racine = std::make_unique<QTemporaryDir>();
        auth = std::make_unique<AuthService>(DatabaseService::instance());
        SessionTest::connecter(*auth);
        sauvegarde = std::make_unique<SauvegardeService>(
            &secrets->credentials, DatabaseService::instance(), *auth,
            TestDatabase::emplacementsSauvegarde(racine->path()));
        parametres = std::make_unique<ParametresService>(DatabaseService::instance(), *auth);
        heure = QDateTime(QDate(2026, 12, 13), QTime(20, 0));
        construire();
    }

    void cleanup() {
        SauvegardeCloud::enregistrer(nullptr);
        drive.reset();
        sauvegarde.reset();
    }

    void gzipIsRealGzip() {
        const QByteArray texte = QByteArray("INSERT INTO tarifs VALUES (1);\n").repeated(500);
        const QByteArray gz = Gzip::compresser(texte);
        QVERIFY(gz.startsWith("\x1f\x8b\x08"));
        QVERIFY(gz.size() < texte.size() / 10);
        QCOMPARE(Gzip::decompresser(gz).value_or(QByteArray()), texte);
        QString erreur;
        QVERIFY(!Gzip::decompresser(texte, &erreur));
        QVERIFY(!erreur.isEmpty());
        QVERIFY(!Gzip::decompresser(gz.left(gz.size() / 2)));
    }

    void connectFollowsTheBrowserRedirect() {
        QSignalSpy notifications(drive.get(), &GoogleDriveBackupService::changed);
        QVERIFY2(connecter(), qPrintable(message()));
        QVERIFY(drive->connecte());
        QCOMPARE(drive->emailCompte().value_or(QString()), serveur->emailConsentement);
        QVERIFY(coffre().valeurs.value(QStringLiteral("gdrive_refresh_token")).startsWith("rt-"));
        QCOMPARE(coffre().valeurs.value(QStringLiteral("gdrive_email")),
                 serveur->emailConsentement);
        QVERIFY(notifications.count() >= 1);

        // The consent asked for the one scope, with a state and a PKCE challenge, and came
        // back to a listener on the loopback address only.
        QCOMPARE(navigateur->ouvertes.size(), 1);
        const QUrlQuery q(navigateur->ouvertes.first());
        QCOMPARE(q.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
                 QStringLiteral("https://www.googleapis.com/auth/drive.file"));
        QCOMPARE(q.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        QVERIFY(q.queryItemValue(QStringLiteral("state")).size() >= 16);
        const QUrl retour(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QCOMPARE(retour.host(), QStringLiteral("127.0.0.1"));
        const QList<FauxServeurDrive::Requete> jetons =
            serveur->requetesVers(QStringLiteral("/token"));
        QCOMPARE(jetons.size(), 1);
        QVERIFY(jetons.first().corps.contains("code_verifier="));

        // One answer only: the listener is gone.
        QTest::qWait(50);
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(retour.port()));
        QVERIFY(!s.waitForConnected(1000));
    }

    void failedConsent_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("refused") << "refus"
                                 << "Connexion Google échouée : accès refusé (access_denied)";
        QTest::newRow("wrong state")
            << "etat"
            << "Connexion Google échouée : réponse du navigateur non reconnue";
        QTest::newRow("no refresh token") << "sans"
                                          << "Google n'a pas renvoyé de jeton de renouvellement.";
        QTest::newRow("abandoned") << "muet"
                                   << "Connexion Google échouée : délai dépassé, aucune réponse du "
                                      "navigateur";
    }
    void failedConsent() {
        QFETCH(QString, cas);
        QFETCH(QString, attendu);
        serveur->erreurConsentement = cas == "refus" ? QStringLiteral("access_denied") : QString();
        serveur->etatFaux = cas == "etat";
        serveur->sansJetonRenouvellement = cas == "sans";
        navigateur->suivre = cas != "muet";
        QVERIFY(!connecter());
        QCOMPARE(message(), attendu);
        QVERIFY(!drive->connecte());
        QVERIFY(!coffre().valeurs.contains(QStringLiteral("gdrive_refresh_token")));
    }

    void onlyAdministratorsConnectDisconnectAndDesignate() {
        coffre().valeurs.insert(QStringLiteral("gdrive_refresh_token"), QStringLiteral("rt-x"));
        auth->deconnecter();
        SessionTest::connecter(*auth, {.role = QStringLiteral("gerant")});
        construire();
        QVERIFY(!connecter());
        QVERIFY(navigateur->ouvertes.isEmpty());
        QCOMPARE(message(), QStringLiteral("Action réservée aux administrateurs."));
        bool resultat = true;
        drive->deconnecter([&](bool ok) { resultat = ok; });
        QVERIFY(!resultat);
        QCOMPARE(coffre().valeurs.value(QStringLiteral("gdrive_refresh_token")),
                 QStringLiteral("rt-x"));
        QVERIFY(!drive->designerCePosteCommeMaitre());
        QVERIFY(!drive->getPosteMaitreActuel());
    }

    void uploadCreatesThenUpdatesAndClearsTheRest() {
        QVERIFY(connecter());
        const QString compte = serveur->emailConsentement;
        const QString ancien = serveur->ajouterFichier(compte, QStringLiteral("vieux.sql.gz"), "x");
        serveur->ajouterFichier(compte, QStringLiteral("korvanel_sauvegarde.sql.gz"), "t", true);
        // Not the master: nothing dumped, nothing sent.
        QVERIFY(!envoyer());
        QCOMPARE(message(),
                 QStringLiteral("Ce poste n'est pas désigné comme responsable de la sauvegarde "
                                "en ligne."));
        QVERIFY(drive->designerCePosteCommeMaitre());
        QVERIFY(drive->estPosteMaitre());

        QVERIFY2(envoyer(), qPrintable(message()));
        const QString id = coffre().valeurs.value(QStringLiteral("gdrive_file_id_gz"));
        QVERIFY(!id.isEmpty());
        QCOMPARE(serveur->fichier(id)->nom, QStringLiteral("korvanel_sauvegarde.sql.gz"));
        QVERIFY(contenuSurLeDrive(id).contains("CREATE TABLE"));
        QVERIFY(!serveur->fichier(ancien));
        QVERIFY(!drive->dernierMessage());
        QCOMPARE(drive->derniereSauvegarde(), std::optional<QDateTime>(heure));
        QCOMPARE(QSettings().value(QStringLiteral("gdrive_derniere_sauvegarde")).toString(),
                 QStringLiteral("2026-12-13T20:00:00.000"));
        // The uploaded dump is no listed backup.
        QVERIFY(sauvegarde->listeSauvegardes().isEmpty());

        DatabaseService::instance().query(
            QStringLiteral("INSERT INTO tarifs (nom, stock_actuel) VALUES ('Eau 1,5L', 30)"));
        QVERIFY2(envoyer(), qPrintable(message()));
        QCOMPARE(serveur->requetesVers(QStringLiteral("/upload/drive/v3/files/") + id).size(), 1);
        QCOMPARE(serveur->requetesVers(QStringLiteral("/upload/drive/v3/files/")).first().methode,
                 QByteArray("PATCH"));
        QVERIFY(contenuSurLeDrive(id).contains("Eau 1,5L"));
        QCOMPARE(serveur->fichiers.size(), 2); // the backup and the one in the trash
    }

    void forgottenFileIsFoundOrCreatedAgain() {
        designer(kHote);
        QVERIFY(connecter());
        coffre().valeurs.insert(QStringLiteral("gdrive_file_id_gz"), QStringLiteral("disparu"));
        QVERIFY2(envoyer(), qPrintable(message()));
        const QString id = coffre().valeurs.value(QStringLiteral("gdrive_file_id_gz"));
        QVERIFY(id != QLatin1String("disparu"));
        QVERIFY(serveur->fichier(id));
        QCOMPARE(serveur->fichiers.size(), 1);
    }

    void expiredLinkBacksOffToTheInterval() {
        designer(kHote);
        coffre().valeurs.insert(QStringLiteral("gdrive_refresh_token"), QStringLiteral("revoque"));
        drive->definirIntervalle(QStringLiteral("horaire"));
        drive->init();
        QVERIFY(QTest::qWaitFor([&] { return !drive->sauvegardeEnCours(); }, 60000));
        QCOMPARE(message(), QStringLiteral("Connexion Google expirée — reconnecte le compte."));
        QVERIFY(drive->connexionExpiree());
        QVERIFY(!drive->derniereSauvegarde());
        const qsizetype tentatives = serveur->requetesVers(QStringLiteral("/token")).size();
        QCOMPARE(tentatives, 1);

        // A minute later: no new dump, no new attempt.
        heure = heure.addSecs(60);
        drive->_verifierEtSauvegarderSiNecessaire();
        QVERIFY(!drive->sauvegardeEnCours());
        heure = heure.addSecs(3600);
        drive->_verifierEtSauvegarderSiNecessaire();
        QVERIFY(drive->sauvegardeEnCours());
        QVERIFY(QTest::qWaitFor([&] { return !drive->sauvegardeEnCours(); }, 60000));
        QCOMPARE(serveur->requetesVers(QStringLiteral("/token")).size(), 2);

        // The account connected again: the upload goes at the next check, and clears the flag.
        QVERIFY(connecter());
        QVERIFY(!drive->connexionExpiree());
        drive->_verifierEtSauvegarderSiNecessaire();
        QVERIFY(QTest::qWaitFor([&] { return !drive->sauvegardeEnCours(); }, 60000));
        QVERIFY2(drive->derniereSauvegarde(), qPrintable(message()));
    }

    void closingNoticeUploads_data() {
        QTest::addColumn<bool>("apres");
        QTest::addColumn<QString>("maitre");
        QTest::addColumn<bool>("envoye");
        QTest::newRow("switch on, master") << true << kHote << true;
        QTest::newRow("switch off") << false << kHote << false;
        QTest::newRow("master differs by case") << true << kHote.toUpper() << false;
    }
    void closingNoticeUploads() {
        QFETCH(bool, apres);
        QFETCH(QString, maitre);
        QFETCH(bool, envoye);
        QVERIFY(connecter());
        designer(maitre);
        drive->definirIntervalle(QStringLiteral("desactive"));
        drive->definirApresArretCaisse(apres);
        SauvegardeCloud::enregistrer(drive.get());
        SauvegardeCloud::notifierArretCaisse();
        QCOMPARE(drive->sauvegardeEnCours(), envoye);
        QVERIFY(QTest::qWaitFor([&] { return !drive->sauvegardeEnCours(); }, 60000));
        QCOMPARE(serveur->fichiers.size(), envoye ? 1 : 0);
    }

    void downloadAndRestoreRoundTrip() {
        DatabaseService &db = DatabaseService::instance();
        db.query(QStringLiteral("INSERT INTO tarifs (nom, stock_actuel, prix_achat) VALUES "
                                "('Bière 65cl', 120.5, 450), ('Eau 1,5L', 30, 200)"));
        const auto sommes = [&] { return db.query(QStringLiteral("CHECKSUM TABLE tarifs")).rows; };
        const QList<Row> avant = sommes();
        designer(kHote);
        QVERIFY(connecter());
        QVERIFY2(envoyer(), qPrintable(message()));
        db.query(QStringLiteral("UPDATE tarifs SET stock_actuel = 0"));
        QVERIFY(sommes() != avant);

        // The same account, registered on this workstation for restoring.
        bool fini = false;
        std::optional<QString> adresse;
        drive->connecterCompteRestauration([&](std::optional<QString> a) {
            adresse = a;
            fini = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return fini; }, 10000));
        QCOMPARE(adresse.value_or(QString()), serveur->emailConsentement);
        drive->confirmerAjoutCompteRestauration(QStringLiteral("Site Bouaké"));
        const QList<CompteDriveRestauration> comptes = drive->listerComptesRestauration();
        QCOMPARE(comptes.size(), 1);
        QCOMPARE(comptes.first().label, QStringLiteral("Site Bouaké"));

        const QStringList filtre{QStringLiteral("korvanel_drive_telechargement*")};
        const qsizetype temporairesAvant = QDir::temp().entryList(filtre, QDir::Files).size();
        fini = false;
        bool ok = false;
        drive->mettreAJourLesDonneesDepuisCompte(*adresse, [&](bool r) {
            ok = r;
            fini = true;
        });
        QVERIFY(drive->miseAJourEnCours());
        QVERIFY(QTest::qWaitFor([&] { return fini; }, 120000));
        QVERIFY2(ok, qPrintable(message()));
        QCOMPARE(sommes(), avant);
        QCOMPARE(QDir::temp().entryList(filtre, QDir::Files).size(), temporairesAvant);

        // A token the provider no longer accepts, and an account no longer registered.
        serveur->jetonsValides.clear();
        fini = false;
        drive->mettreAJourLesDonneesDepuisCompte(*adresse, [&](bool r) {
            ok = r;
            fini = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return fini; }, 10000));
        QVERIFY(!ok);
        QCOMPARE(message(),
                 QStringLiteral("Connexion Google expirée pour ce compte — reconnecte-le."));
        drive->supprimerCompteRestauration(*adresse);
        fini = false;
        drive->mettreAJourLesDonneesDepuisCompte(*adresse, [&](bool r) {
            ok = r;
            fini = true;
        });
        QVERIFY(fini && !ok);
        QCOMPARE(message(), QStringLiteral("Compte introuvable dans le registre."));
    }

    void corruptDownloadRestoresNothing() {
        coffre().valeurs.insert(
            QStringLiteral("gdrive_comptes_restauration"),
            QStringLiteral(R"([{"email":"a@example.com","label":"A","refreshToken":"rt-a"}])"));
        serveur->jetonsValides.insert(QStringLiteral("rt-a"), QStringLiteral("a@example.com"));
        serveur->ajouterFichier(QStringLiteral("a@example.com"),
                                QStringLiteral("korvanel_sauvegarde.sql.gz"), "pas du gzip");
        bool fini = false, ok = true;
        drive->mettreAJourLesDonneesDepuisCompte(QStringLiteral("a@example.com"), [&](bool r) {
            ok = r;
            fini = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return fini; }, 10000));
        QVERIFY(!ok);
        QVERIFY(message().startsWith(QStringLiteral("Mise à jour échouée : ")));
        QVERIFY(!sauvegarde->restaurationEnCours());
        QVERIFY(sauvegarde->listeSauvegardes().isEmpty()); // no safety dump: nothing started
    }

    // The restore accounts and the update from them need the restore right of the account as
    // stored: without it nothing is downloaded and the registry stays as it was.
    void restoreAccountsNeedTheRestoreRight() {
        const QString registre =
            QStringLiteral(R"([{"email":"a@example.com","label":"A","refreshToken":"rt-a"}])");
        coffre().valeurs.insert(QStringLiteral("gdrive_comptes_restauration"), registre);
        serveur->jetonsValides.insert(QStringLiteral("rt-a"), QStringLiteral("a@example.com"));
        auth->deconnecter();
        SessionTest::connecter(
            *auth, {.role = QStringLiteral("admin"), .permissions = QStringLiteral("[12,1201]")});
        bool fini = false, ok = true;
        drive->mettreAJourLesDonneesDepuisCompte(QStringLiteral("a@example.com"), [&](bool r) {
            ok = r;
            fini = true;
        });
        QVERIFY(fini && !ok);
        QCOMPARE(message(), QStringLiteral("Droit refusé : Restauration"));
        QVERIFY(serveur->requetes.isEmpty());
        drive->renommerCompteRestauration(QStringLiteral("a@example.com"), QStringLiteral("B"));
        drive->supprimerCompteRestauration(QStringLiteral("a@example.com"));
        QCOMPARE(coffre().valeurs.value(QStringLiteral("gdrive_comptes_restauration")), registre);
        QVERIFY(sauvegarde->listeSauvegardes().isEmpty());
    }

    void disconnectRevokesTheToken() {
        QVERIFY(connecter());
        const QString jeton = coffre().valeurs.value(QStringLiteral("gdrive_refresh_token"));
        coffre().valeurs.insert(QStringLiteral("gdrive_file_id_gz"), QStringLiteral("f9"));
        drive->definirIntervalle(QStringLiteral("6h"));
        bool fini = false;
        drive->deconnecter([&](bool) { fini = true; });
        QVERIFY(!drive->connecte());
        QVERIFY(QTest::qWaitFor([&] { return fini; }, 10000));
        QCOMPARE(serveur->jetonsRevoques, QStringList{jeton});
        for (const char *cle : {"gdrive_refresh_token", "gdrive_email", "gdrive_file_id_gz"})
            QVERIFY(!coffre().valeurs.contains(QLatin1String(cle)));
        QCOMPARE(drive->intervalle(), QStringLiteral("6h"));
    }
};

QTEST_MAIN(TestGoogleDriveBackup)
#include "test_google_drive_backup.moc"
