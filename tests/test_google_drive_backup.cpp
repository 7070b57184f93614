/*
 * Tests the Google Drive backup service against a fake Drive server, a test browser and an
 * in-memory secret store, together with the gzip helpers that uploads and restores use. Before
 * each test, init rebuilds the database rows, the fake server, the browser, the secrets, a
 * temporary root, a logged-in session and the backup and settings services. It then calls
 * construire, which assembles the drive service. The service's clock and host name are lambdas
 * over fixture fields, so a test moves time by changing heure. The helpers connecter and envoyer
 * turn the service's callbacks into blocking results by running the event loop until a flag is
 * set.
 */
#include "core/utils/gzip.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/donnees/google_drive_backup_service.h"
#include "services/donnees/sauvegarde_cloud.h"
#include "services/donnees/sauvegarde_service.h"
#include "services/parametres/parametres_service.h"
#include "support/credentials_de_test.h"
#include "support/etat_base.h"
#include "support/faux_serveur_drive.h"
#include "support/navigateur_de_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QBuffer>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QStorageInfo>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {

// The host name the environment reports for this workstation; designer(kHote) makes this machine
// the master, and its upper-case form checks that the master comparison is case-sensitive.
const QString kHote = QStringLiteral("poste-serveur");

} // namespace

class TestGoogleDriveBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<FauxServeurDrive> serveur;
    std::unique_ptr<NavigateurDeTest> navigateur;
    std::unique_ptr<CredentialsDeTest> secrets;
    std::unique_ptr<QTemporaryDir> racine;
    QTemporaryDir temporaire; // this program's own temporary folder
    std::unique_ptr<SauvegardeService> sauvegarde;
    std::unique_ptr<ParametresService> parametres;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<GoogleDriveBackupService> drive;
    // Read by the service's clock on every call, so a test moves time by assigning it, without
    // rebuilding the service; init resets it to a fixed moment so the stored timestamp is
    // predictable.
    QDateTime heure;
    // Copied by value into the environment, so a test that changes it must call construire again
    // before the service sees it; init puts it back to 0.
    qint64 limiteDecompression = 0;

    MemorySecureStorage &coffre() { return secrets->coffre; }

    // Rebuilds the service from the fixture's current state; tests call it again after changing
    // the session's role or the decompression limit.
    void construire() {
        drive.reset();
        EnvironnementDrive env;
        env.reglages = serveur->reglages();
        env.coffre = &coffre();
        env.navigateur = navigateur.get();
        // Captures this rather than the value, so later changes to heure reach the running
        // service.
        env.horloge = [this] { return heure; };
        env.nomHote = [] { return kHote; };
        // Bounds the wait for the browser's answer to 3 s, so consent cases that time out end well
        // inside connecter's 10 s wait.
        env.delaiConsentementMs = 3000;
        env.limiteDecompression = limiteDecompression;
        drive = std::make_unique<GoogleDriveBackupService>(*sauvegarde, *parametres,
                                                           TestDatabase::service(), *auth, env);
    }

    // Writes the master host for cave 1 straight into the database, bypassing the administrator
    // check that designerCePosteCommeMaitre applies.
    void designer(const QString &hote) {
        TestDatabase::service().query(
            QStringLiteral("UPDATE caves SET sauvegarde_poste_maitre=:h WHERE id=1"),
            {{"h", hote}});
    }

    bool connecter() {
        bool fini = false, ok = false;
        drive->connecter([&](bool r) {
            ok = r;
            fini = true;
        });
        // qFatal stops the whole run instead of failing one test, because a callback that never
        // comes would leave the lambda's captured locals referenced after return.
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
        // Allows 60 s, since an upload includes a full database dump before the transfer.
        if (!QTest::qWaitFor([&] { return fini; }, 60000))
            qFatal("upload did not end");
        return ok;
    }

    // Maps no message to an empty string, so a comparison against expected text fails with both
    // values shown.
    QString message() const { return drive->dernierMessage().value_or(QString()); }

    // The backup file held by the fake drive for the shop's account, unpacked.
    QByteArray contenuSurLeDrive(const QString &id) {
        // Null when the file was deleted or never existed, which yields an empty array.
        const FauxServeurDrive::Fichier *f = serveur->fichier(id);
        if (!f)
            return {};
        // Inflates with a 1 GiB cap; a corrupt or oversized file also yields an empty array.
        return Gzip::decompresser(f->contenu, 1 << 30).value_or(QByteArray());
    }

private slots:
    void initTestCase() {
        // Setting the organization and application names points QSettings at a store for this
        // program only, which init then clears.
        QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_google_drive_backup"));
        // The downloads' temporary files are counted there, apart from other programs'.
        qputenv("TMPDIR", QFile::encodeName(temporaire.path()));
        TestDatabase::preparer(QStringLiteral("drive"));
    }

    void init() {
        // Clears settings such as the last backup time so one test's upload does not show in the
        // next.
        QSettings().clear();
        TestDatabase::vider();
        // Cave 1 is the row that designer updates and the service reads for the master host.
        TestDatabase::service().query(
            QStringLiteral("INSERT INTO caves (id, nom) VALUES (1, 'Cave du Port')"));
        serveur = std::make_unique<FauxServeurDrive>();
        navigateur = std::make_unique<NavigateurDeTest>();
        secrets = std::make_unique<CredentialsDeTest>();
        racine = std::make_unique<QTemporaryDir>();
        auth = std::make_unique<AuthService>(TestDatabase::service());
        // The default test session may connect and upload, as the connection tests show;
        // onlyAdministratorsConnectDisconnectAndDesignate replaces it with a lesser role.
        SessionTest::connecter(*auth);
        sauvegarde = std::make_unique<SauvegardeService>(
            &secrets->credentials, TestDatabase::service(), *auth,
            TestDatabase::emplacementsSauvegarde(racine->path()));
        parametres = std::make_unique<ParametresService>(TestDatabase::service(), *auth);
        heure = QDateTime(QDate(2026, 12, 13), QTime(20, 0));
        limiteDecompression = 0;
        construire();
    }

    void cleanup() {
        // Unregisters the global before the service it points to is destroyed; otherwise a later
        // closing notice would reach a freed object.
        SauvegardeCloud::enregistrer(nullptr);
        drive.reset();
        sauvegarde.reset();
    }

    void gzipIsRealGzip() {
        const QByteArray texte = QByteArray("INSERT INTO tarifs VALUES (1);\n").repeated(500);
        const QByteArray gz = Gzip::compresser(texte);
        // Checks the standard gzip header with the deflate method, not merely some deflate stream.
        QVERIFY(gz.startsWith("\x1f\x8b\x08"));
        // 500 copies of the same 31-byte line must shrink below a tenth of their size.
        QVERIFY(gz.size() < texte.size() / 10);
        QCOMPARE(Gzip::decompresser(gz, texte.size()).value_or(QByteArray()), texte);
        QString erreur;
        // Plain text is refused and the error text is filled in.
        QVERIFY(!Gzip::decompresser(texte, 1 << 20, &erreur));
        QVERIFY(!erreur.isEmpty());
        // Half a stream is refused: a truncated input must not pass as a shorter file.
        QVERIFY(!Gzip::decompresser(gz.left(gz.size() / 2), 1 << 20));
    }

    // A few kilobytes that inflate to megabytes: the bytes are counted as they come out,
    // whatever the trailer claims, and nothing past the limit is written.
    void gzipBombStopsAtTheLimit() {
        // 8 MiB of zeros at level 9 compress to under 16 KiB.
        QByteArray bombe = Gzip::compresser(QByteArray(8 << 20, '\0'), 9);
        QVERIFY(bombe.size() < 16 << 10);
        // The last four bytes of a gzip stream hold the uncompressed size, little-endian;
        // overwriting them shows that the limit counts real output and does not trust the trailer.
        bombe.replace(bombe.size() - 4, 4, QByteArray("\x01\x00\x00\x00", 4)); // "1 byte"
        QByteArray sortie;
        QBuffer tampon(&sortie);
        QVERIFY(tampon.open(QIODevice::WriteOnly));
        QString erreur;
        QVERIFY(!Gzip::decompresserVers(bombe, tampon, 1 << 20, &erreur));
        QCOMPARE(erreur,
                 QStringLiteral("données décompressées trop volumineuses (plus de 1,0 Mio)"));
        QVERIFY(sortie.size() <= 1 << 20);
        // Under a limit it keeps to, the same stream reads to its end, where the trailer lies.
        QVERIFY(!Gzip::decompresserVers(bombe, tampon, 16 << 20, &erreur));
        QVERIFY2(erreur.startsWith(QStringLiteral("fichier gzip invalide")), qPrintable(erreur));
    }

    // A restore inflates into the temporary folder no further than this default: at most
    // 16 GiB, and never more than four times the space free there, so that a download
    // cannot fill the disk; a folder whose space cannot be read gets the 16 GiB.
    void gzipDefaultLimitIsBounded() {
        const qint64 seizeGio = 16LL << 30;
        const QString dossier = QDir::tempPath();
        // Free space is read before and after, since other programs may change it in between; the
        // bound is checked against the larger value.
        const qint64 libreAvant = QStorageInfo(dossier).bytesAvailable();
        const qint64 limite = Gzip::limiteSortie(dossier);
        const qint64 libreApres = QStorageInfo(dossier).bytesAvailable();
        QVERIFY(libreAvant > 0);
        QVERIFY(limite > 0);
        QVERIFY2(limite <= seizeGio, qPrintable(QString::number(limite)));
        QVERIFY2(limite <= 4 * std::max(libreAvant, libreApres),
                 qPrintable(QString::number(limite)));
        // A path on no readable disk gets exactly the 16 GiB ceiling.
        QCOMPARE(Gzip::limiteSortie(dossier + QStringLiteral("/absent/de/ce/disque")), seizeGio);
    }

    void connectFollowsTheBrowserRedirect() {
        QSignalSpy notifications(drive.get(), &GoogleDriveBackupService::changed);
        QVERIFY2(connecter(), qPrintable(message()));
        QVERIFY(drive->connecte());
        QCOMPARE(drive->emailCompte().value_or(QString()), serveur->emailConsentement);
        // The fake server issues refresh tokens starting with rt-, so this shows the token from
        // the exchange was stored.
        QVERIFY(coffre().valeurs.value(QStringLiteral("gdrive_refresh_token")).startsWith("rt-"));
        QCOMPARE(coffre().valeurs.value(QStringLiteral("gdrive_email")),
                 serveur->emailConsentement);
        QVERIFY(notifications.count() >= 1);

        // The consent asked for the one scope, with a state and a PKCE challenge, and came
        // back to a listener on the loopback address only.
        QCOMPARE(navigateur->ouvertes.size(), 1);
        // QUrlQuery built from a QUrl takes that address's query part.
        const QUrlQuery q(navigateur->ouvertes.first());
        QCOMPARE(q.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
                 QStringLiteral("https://www.googleapis.com/auth/drive.file"));
        QCOMPARE(q.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        // The state must carry at least 16 characters, so a foreign page cannot easily guess it.
        QVERIFY(q.queryItemValue(QStringLiteral("state")).size() >= 16);
        const QUrl retour(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QCOMPARE(retour.host(), QStringLiteral("127.0.0.1"));
        const QList<FauxServeurDrive::Requete> jetons =
            serveur->requetesVers(QStringLiteral("/token"));
        QCOMPARE(jetons.size(), 1);
        // The token exchange sends the PKCE verifier that matches the challenge in the consent
        // address.
        QVERIFY(jetons.first().corps.contains("code_verifier="));

        // One answer only: the listener is gone.
        QTest::qWait(50);
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(retour.port()));
        // After one answer the port no longer accepts connections.
        QVERIFY(!s.waitForConnected(1000));
    }

    void failedConsent_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("refused") << "refus"
                                 << "Connexion Google échouée : accès refusé (access_denied)";
        // Ignored as any foreign request: nothing else comes before the time-out.
        QTest::newRow("wrong state only")
            << "etat"
            << "Connexion Google échouée : délai dépassé, aucune réponse du navigateur";
        QTest::newRow("no refresh token") << "sans"
                                          << "Google n'a pas renvoyé de jeton de renouvellement.";
        QTest::newRow("abandoned") << "muet"
                                   << "Connexion Google échouée : délai dépassé, aucune réponse du "
                                      "navigateur";
    }
    void failedConsent() {
        QFETCH(QString, cas);
        QFETCH(QString, attendu);
        // Each row sets one fake-server or browser behaviour: a refusal, a wrong state, no refresh
        // token, or a browser that never comes back.
        serveur->erreurConsentement = cas == "refus" ? QStringLiteral("access_denied") : QString();
        serveur->etatFaux = cas == "etat";
        serveur->sansJetonRenouvellement = cas == "sans";
        // With suivre false nothing reaches the listener, so the service waits out
        // delaiConsentementMs.
        navigateur->suivre = cas != "muet";
        QVERIFY(!connecter());
        QCOMPARE(message(), attendu);
        QVERIFY(!drive->connecte());
        // No failure case may leave a refresh token behind in the secret store.
        QVERIFY(!coffre().valeurs.contains(QStringLiteral("gdrive_refresh_token")));
    }

    // Requests that reach the loopback listener without the consent's state (another page or
    // program on this machine) are answered with a page saying they are ignored; the consent
    // waits on and ends with the browser's own answer.
    void foreignRequestsToTheListenerAreIgnored() {
        // The browser does not follow the redirect, so the test itself plays each request that
        // reaches the listener.
        navigateur->suivre = false;
        bool fini = false, ok = false;
        drive->connecter([&](bool r) {
            ok = r;
            fini = true;
        });
        // Polled because the browser is opened only after the listener starts.
        QTRY_COMPARE(navigateur->ouvertes.size(), 1);
        const QUrl consentement = navigateur->ouvertes.first();
        const QUrl retour(QUrlQuery(consentement)
                              .queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QNetworkAccessManager reseau;
        const auto demander = [&](const QUrl &url) {
            std::unique_ptr<QNetworkReply> r(reseau.get(QNetworkRequest(url)));
            if (!QTest::qWaitFor([&] { return r->isFinished(); }, 10000))
                qFatal("no answer from the listener");
            return QString::fromUtf8(r->readAll());
        };
        // The requests cover a wrong state with a code, a wrong state with an error, and a request
        // with no state at all.
        for (const char *requete :
             {"code=code%2F77&state=autre", "error=access_denied&state=autre", "code=x"}) {
            QUrl intrus(retour);
            intrus.setQuery(QString::fromLatin1(requete));
            QVERIFY2(demander(intrus).contains(QStringLiteral("elle est ignorée")), requete);
        }
        QTest::qWait(100);
        // 100 ms after the foreign requests the consent is still pending, and no code has been
        // exchanged.
        QVERIFY(!fini);
        QVERIFY(serveur->requetesVers(QStringLiteral("/token")).isEmpty());

        // Fetching the consent address itself, as the browser would, brings the listener the
        // answer with the right state.
        QVERIFY(demander(consentement).contains(QStringLiteral("autorisation reçue")));
        QVERIFY(QTest::qWaitFor([&] { return fini; }, 10000));
        QVERIFY2(ok, qPrintable(message()));
        QVERIFY(drive->connecte());
    }

    void onlyAdministratorsConnectDisconnectAndDesignate() {
        // A stored token gives deconnecter something it could remove, so its refusal is visible.
        coffre().valeurs.insert(QStringLiteral("gdrive_refresh_token"), QStringLiteral("rt-x"));
        auth->deconnecter();
        SessionTest::connecter(*auth, {.role = QStringLiteral("gerant")});
        // Rebuilt so the service is created under the manager's session.
        construire();
        QVERIFY(!connecter());
        QVERIFY(navigateur->ouvertes.isEmpty());
        QCOMPARE(message(), QStringLiteral("Action réservée aux administrateurs."));
        bool resultat = true;
        // The refusal calls back at once, which is why resultat is read without waiting.
        drive->deconnecter([&](bool ok) { resultat = ok; });
        QVERIFY(!resultat);
        QCOMPARE(coffre().valeurs.value(QStringLiteral("gdrive_refresh_token")),
                 QStringLiteral("rt-x"));
        QVERIFY(!drive->designerCePosteCommeMaitre());
        QVERIFY(!drive->getPosteMaitreActuel().ouVide());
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
        // The first upload creates the file and stores its id in the secret store for later
        // updates.
        const QString id = coffre().valeurs.value(QStringLiteral("gdrive_file_id_gz"));
        QVERIFY(!id.isEmpty());
        QCOMPARE(serveur->fichier(id)->nom, QStringLiteral("korvanel_sauvegarde.sql.gz"));
        QVERIFY(contenuSurLeDrive(id).contains("CREATE TABLE"));
        // Files other than the backup and the trashed one are removed from the account.
        QVERIFY(!serveur->fichier(ancien));
        QVERIFY(!drive->dernierMessage());
        QCOMPARE(drive->derniereSauvegarde(), std::optional<QDateTime>(heure));
        // The last backup time is also kept in QSettings as an ISO string with milliseconds, taken
        // from heure.
        QCOMPARE(QSettings().value(QStringLiteral("gdrive_derniere_sauvegarde")).toString(),
                 QStringLiteral("2026-12-13T20:00:00.000"));
        // The uploaded dump is no listed backup.
        QVERIFY(sauvegarde->listeSauvegardes().isEmpty());

        TestDatabase::service().query(
            QStringLiteral("INSERT INTO tarifs (nom, stock_actuel) VALUES ('Eau 1,5L', 30)"));
        QVERIFY2(envoyer(), qPrintable(message()));
        // The second upload sends exactly one request to the stored id, and it is a PATCH, so no
        // new file is created.
        QCOMPARE(serveur->requetesVers(QStringLiteral("/upload/drive/v3/files/") + id).size(), 1);
        QCOMPARE(serveur->requetesVers(QStringLiteral("/upload/drive/v3/files/")).first().methode,
                 QByteArray("PATCH"));
        QVERIFY(contenuSurLeDrive(id).contains("Eau 1,5L"));
        QCOMPARE(serveur->fichiers.size(), 2); // the backup and the one in the trash
    }

    void forgottenFileIsFoundOrCreatedAgain() {
        designer(kHote);
        QVERIFY(connecter());
        // An id that the server does not know; the upload must find or create the backup file and
        // store the new id.
        coffre().valeurs.insert(QStringLiteral("gdrive_file_id_gz"), QStringLiteral("disparu"));
        QVERIFY2(envoyer(), qPrintable(message()));
        const QString id = coffre().valeurs.value(QStringLiteral("gdrive_file_id_gz"));
        QVERIFY(id != QLatin1String("disparu"));
        QVERIFY(serveur->fichier(id));
        // A single file proves that no duplicate is left beside the one found or created.
        QCOMPARE(serveur->fichiers.size(), 1);
    }

    void expiredLinkBacksOffToTheInterval() {
        designer(kHote);
        coffre().valeurs.insert(QStringLiteral("gdrive_refresh_token"), QStringLiteral("revoque"));
        // Hourly interval; init starts the first check at once.
        drive->definirIntervalle(QStringLiteral("horaire"));
        drive->init();
        QVERIFY(QTest::qWaitFor([&] { return !drive->sauvegardeEnCours(); }, 60000));
        QCOMPARE(message(), QStringLiteral("Connexion Google expirée — reconnecte le compte."));
        QVERIFY(drive->connexionExpiree());
        QVERIFY(!drive->derniereSauvegarde());
        const qsizetype tentatives = serveur->requetesVers(QStringLiteral("/token")).size();
        // One refused token request, and no repeat within the same attempt.
        QCOMPARE(tentatives, 1);

        // A minute later: no new dump, no new attempt.
        heure = heure.addSecs(60);
        // A minute later, still inside the interval: no dump and no token request.
        drive->_verifierEtSauvegarderSiNecessaire();
        QVERIFY(!drive->sauvegardeEnCours());
        // Past the hour the check starts again, and the flag does not block the attempt.
        heure = heure.addSecs(3600);
        drive->_verifierEtSauvegarderSiNecessaire();
        QVERIFY(drive->sauvegardeEnCours());
        QVERIFY(QTest::qWaitFor([&] { return !drive->sauvegardeEnCours(); }, 60000));
        QCOMPARE(serveur->requetesVers(QStringLiteral("/token")).size(), 2);

        // The account connected again: the upload goes at the next check, and clears the flag.
        QVERIFY(connecter());
        // Connecting again clears the expired flag.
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
        // A master name that differs only by case does not match this host.
        QTest::newRow("master differs by case") << true << kHote.toUpper() << false;
    }
    void closingNoticeUploads() {
        QFETCH(bool, apres);
        QFETCH(QString, maitre);
        QFETCH(bool, envoye);
        QVERIFY(connecter());
        designer(maitre);
        // Scheduled uploads are off, so only the closing notice can start one.
        drive->definirIntervalle(QStringLiteral("desactive"));
        drive->definirApresArretCaisse(apres);
        SauvegardeCloud::enregistrer(drive.get());
        SauvegardeCloud::notifierArretCaisse();
        // The upload, when it happens, has already started when the notice returns.
        QCOMPARE(drive->sauvegardeEnCours(), envoye);
        QVERIFY(QTest::qWaitFor([&] { return !drive->sauvegardeEnCours(); }, 60000));
        QCOMPARE(serveur->fichiers.size(), envoye ? 1 : 0);
    }

    void downloadAndRestoreRoundTrip() {
        DatabaseService &db = TestDatabase::service();
        db.query(QStringLiteral("INSERT INTO tarifs (nom, stock_actuel, prix_achat) VALUES "
                                "('Bière 65cl', 120.5, 450), ('Eau 1,5L', 30, 200)"));
        // MySQL's CHECKSUM TABLE gives one checksum per table, so equal rows mean identical
        // contents.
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
        // Registers the same fake account a second time as a restore source; the callback receives
        // its address.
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

        // Temporary download files use this prefix; counting before and after shows that none are
        // left.
        const QStringList filtre{QStringLiteral("korvanel_drive_telechargement*")};
        const qsizetype temporairesAvant = QDir::temp().entryList(filtre, QDir::Files).size();
        fini = false;
        bool ok = false;
        drive->mettreAJourLesDonneesDepuisCompte(*adresse, [&](bool r) {
            ok = r;
            fini = true;
        });
        // The update is in progress as soon as the call returns.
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
        // An unregistered account fails at once, without any request being sent.
        QVERIFY(fini && !ok);
        QCOMPARE(message(), QStringLiteral("Compte introuvable dans le registre."));
    }

    // What comes down is checked before anything of it runs: no safety dump is made, no
    // statement of it runs, no client command either.
    void badDownloadRestoresNothing_data() {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("attendu"); // the start of the message
        QTest::newRow("not gzip") << QByteArray("pas du gzip")
                                  << QStringLiteral("Mise à jour échouée : fichier gzip invalide");
        QTest::newRow("inflates past the limit")
            << Gzip::compresser(QByteArray(4 << 20, ' '), 9)
            << QStringLiteral("Mise à jour échouée : données décompressées trop volumineuses "
                              "(plus de 1,0 Mio)");
        // Letters that do not compress much: the stream is far longer than what is kept.
        QByteArray bruit("-- ");
        // Fixed seed: the same letters every run, and they compress poorly, so 300 bytes end the
        // stream long before its end.
        quint32 x = 1;
        for (int i = 0; i < 20000; ++i) {
            x = x * 1103515245u + 12345u;
            bruit += static_cast<char>('a' + (x >> 16) % 26);
        }
        QTest::newRow("cut short")
            << Gzip::compresser(bruit).first(300)
            << QStringLiteral("Sauvegarde incomplète : le fichier compressé s'arrête avant sa "
                              "fin. Rien n'a été modifié.");
        // TEMOIN is replaced by a path under the test root; if the client command ran, the file
        // would appear.
        QTest::newRow("client command")
            << Gzip::compresser("DROP TABLE IF EXISTS `tarifs`;\n\\! touch TEMOIN\n")
            << QStringLiteral("Restauration refusée : le fichier contient la commande « \\! » "
                              "du client SQL (ligne 2). Rien n'a été modifié.");
        QTest::newRow("dump cut short")
            << Gzip::compresser("DROP TABLE IF EXISTS `tarifs`;\nCREATE TABLE `tarifs` (v INT);\n")
            << QStringLiteral("Sauvegarde incomplète : le fichier s'arrête à la ligne 3, avant la "
                              "fin de la sauvegarde. Rien n'a été modifié.");
    }
    void badDownloadRestoresNothing() {
        QFETCH(QByteArray, contenu);
        QFETCH(QString, attendu);
        const QString temoin = racine->filePath(QStringLiteral("temoin"));
        contenu.replace("TEMOIN", temoin.toUtf8());
        TestDatabase::service().query(
            QStringLiteral("INSERT INTO tarifs (nom, stock_actuel) VALUES ('Bière 65cl', 12)"));
        // A fingerprint of the whole database before the attempt, compared afterwards to show
        // nothing changed.
        const QString avant = EtatBase::empreinteComplete();
        limiteDecompression = 1 << 20;
        // Rebuilt with a 1 MiB limit so the 4 MiB row exceeds it.
        construire();
        // The restore registry is written straight into the store, in the same JSON form the
        // service keeps.
        coffre().valeurs.insert(
            QStringLiteral("gdrive_comptes_restauration"),
            QStringLiteral(R"([{"email":"a@example.com","label":"A","refreshToken":"rt-a"}])"));
        serveur->jetonsValides.insert(QStringLiteral("rt-a"), QStringLiteral("a@example.com"));
        serveur->ajouterFichier(QStringLiteral("a@example.com"),
                                QStringLiteral("korvanel_sauvegarde.sql.gz"), contenu);
        const QStringList filtre{QStringLiteral("korvanel_drive_telechargement*")};
        const qsizetype temporairesAvant = QDir::temp().entryList(filtre, QDir::Files).size();
        bool fini = false, ok = true;
        drive->mettreAJourLesDonneesDepuisCompte(QStringLiteral("a@example.com"), [&](bool r) {
            ok = r;
            fini = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return fini; }, 30000));
        QVERIFY(!ok);
        QVERIFY2(message().startsWith(attendu), qPrintable(message()));
        QVERIFY(!sauvegarde->restaurationEnCours());
        // No safety dump either, because the checks fail before a restore starts.
        QVERIFY(sauvegarde->listeSauvegardes().isEmpty()); // no safety dump: nothing started
        QCOMPARE(EtatBase::empreinteComplete(), avant);
        QVERIFY(!QFileInfo::exists(temoin));
        QCOMPARE(QDir::temp().entryList(filtre, QDir::Files).size(), temporairesAvant);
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
        // The refusal comes before any token or download request reaches the fake server.
        QVERIFY(serveur->requetes.isEmpty());
        drive->renommerCompteRestauration(QStringLiteral("a@example.com"), QStringLiteral("B"));
        drive->supprimerCompteRestauration(QStringLiteral("a@example.com"));
        // Rename and delete are refused too, so the registry text stays byte-for-byte the same.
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
        // Local state is dropped at once; the revocation request finishes later.
        QVERIFY(!drive->connecte());
        QVERIFY(QTest::qWaitFor([&] { return fini; }, 10000));
        // Exactly the stored refresh token was revoked, once.
        QCOMPARE(serveur->jetonsRevoques, QStringList{jeton});
        for (const char *cle : {"gdrive_refresh_token", "gdrive_email", "gdrive_file_id_gz"})
            QVERIFY(!coffre().valeurs.contains(QLatin1String(cle)));
        // The backup interval survives disconnection.
        QCOMPARE(drive->intervalle(), QStringLiteral("6h"));
    }
};

QTEST_MAIN(TestGoogleDriveBackup)
#include "test_google_drive_backup.moc"
