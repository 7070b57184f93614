// A shop with several workstations: a second workstation, with an installation root and
// preferences of its own that point at the server workstation's address on the shop's
// network, starts as the program does (password hand-over, connection) and signs in.
// The test server listens on that second address through the installation setting
// db_bind; with the default (127.0.0.1 alone) the second workstation could not reach it.
// Listening there, the server speaks TLS only, which the second workstation checks
// against the shop's certificate authority copied to it with the password.
#include "core/utils/mot_de_passe.h"
#include "services/acces/auth_service.h"
#include "services/acces/credentials_service.h"
#include "services/base/database_service.h"
#include "support/memory_secure_storage.h"
#include "support/test_database.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <mysql.h>

namespace {

const char *kModePoste = "--poste-secondaire";
const QString kLogin = QStringLiteral("poste_secondaire_test");
const QString kMotDePasse = QStringLiteral("Caisse-2 du fond");

// The second workstation's program: what the start-up does before the sign-in window,
// then the sign-in. Prints the outcome on one line; exit code 0 when signed in.
int posteSecondaire(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL"));
    QCoreApplication::setApplicationName(QStringLiteral("korvanel"));
    MemorySecureStorage coffre;
    CredentialsService credentials(&coffre);
    credentials.init();
    DatabaseService &db = TestDatabase::service();
    db.init(credentials.userPwd());
    AuthService auth(db);
    const Resultat r = auth.connecter(kLogin, qEnvironmentVariable("KORVANEL_TEST_POSTE_MDP"));
    // Then the session's cipher, or what the server dialog's test shows.
    QString detail;
    if (r.success)
        detail = db.query(QStringLiteral("SHOW STATUS LIKE 'Ssl_cipher'"))
                     .first()
                     .value(QStringLiteral("Value"))
                     .toString();
    else
        detail = db.testerConnexion(db.hote()).value_or(QString());
    std::printf("%s %s\n%s\n", r.success ? "connecte" : "refuse", qPrintable(db.hote()),
                qPrintable(detail));
    return r.success ? 0 : 1;
}

void ecrire(const QString &chemin, const QByteArray &contenu) {
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(chemin));
    f.write(contenu);
}

} // namespace

class TestPosteSecondaire : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QProcess openssl;
        openssl.setWorkingDirectory(_autreAutorite.path());
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), QStringLiteral("ca-key.pem"),
                       QStringLiteral("-out"), QStringLiteral("ca.pem"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=Autre autorite"), QStringLiteral("-days"),
                       QStringLiteral("2")});
        QVERIFY(openssl.waitForFinished(30000));
        QVERIFY2(openssl.exitCode() == 0, openssl.readAllStandardError().constData());
        // The account lives in the server's shop database, which every workstation uses.
        TestDatabase::admin(QStringLiteral("DELETE FROM utilisateurs WHERE login = '%1'; "
                                           "INSERT INTO utilisateurs (nom, prenom, login, "
                                           "mot_de_passe, role, permissions, actif) VALUES "
                                           "('Poste', 'Deux', '%1', '%2', 'caissier', '[]', 1);")
                                .arg(kLogin, MotDePasse::hacher(kMotDePasse)),
                            QStringLiteral("korvanel"));
    }

    void cleanupTestCase() {
        TestDatabase::admin(
            QStringLiteral("DELETE FROM utilisateurs WHERE login = '%1';").arg(kLogin),
            QStringLiteral("korvanel"));
    }

    // The workstation holds the shop's authority, none, or another one (what a server
    // standing in for the shop's would need its clients to trust).
    void secondWorkstationSignsIn_data() {
        QTest::addColumn<QString>("autorite");
        QTest::newRow("shop authority") << "boutique";
        QTest::newRow("no authority") << "aucune";
        QTest::newRow("foreign authority") << "etrangere";
    }
    void secondWorkstationSignsIn() {
        QFETCH(QString, autorite);
        const QString adresse = qEnvironmentVariable("KORVANEL_TEST_DB_HOTE_RESEAU");
        QVERIFY2(!adresse.isEmpty(), "KORVANEL_TEST_DB_HOTE_RESEAU is not set");
        const ParametresConnexion serveur = TestDatabase::parametres();

        QTemporaryDir racine;
        QDir(racine.path()).mkpath(QStringLiteral("config/tls"));
        QDir(racine.path()).mkpath(QStringLiteral("xdg/KORVANEL"));
        // What the installation leaves on the second workstation: the server's port, the
        // application password to hand over and the shop's authority; the server's address,
        // chosen on the sign-in screen, in the preferences.
        ecrire(racine.filePath(QStringLiteral("config/installation.ini")),
               QStringLiteral("[General]\ndb_port=%1\n").arg(serveur.port).toUtf8());
        ecrire(
            racine.filePath(QStringLiteral("config/db_creds.json")),
            QJsonDocument(QJsonObject{{QStringLiteral("user_pwd"), serveur.motDePasse}}).toJson());
        const QString ca = racine.filePath(QStringLiteral("config/tls/ca.pem"));
        if (autorite == QLatin1String("boutique"))
            QVERIFY(QFile::copy(serveur.autoriteTls, ca));
        else if (autorite == QLatin1String("etrangere"))
            QVERIFY(QFile::copy(_autreAutorite.filePath(QStringLiteral("ca.pem")), ca));
        {
            QSettings prefs(racine.filePath(QStringLiteral("xdg/KORVANEL/korvanel.conf")),
                            QSettings::IniFormat);
            prefs.setValue(QStringLiteral("server_host"), adresse);
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANEL_ROOT"), racine.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), racine.filePath(QStringLiteral("xdg")));
        env.insert(QStringLiteral("KORVANEL_TEST_POSTE_MDP"), kMotDePasse);
        QProcess poste;
        poste.setProcessEnvironment(env);
        poste.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kModePoste)});
        QVERIFY(poste.waitForFinished(30000));
        const QStringList sortie =
            QString::fromUtf8(poste.readAllStandardOutput()).split(QLatin1Char('\n'));
        const QString issue = sortie.value(0), detail = sortie.value(1);
        const QString diagnostic = sortie.join(QLatin1Char('\n')) + poste.readAllStandardError();
        if (autorite == QLatin1String("boutique")) {
            QVERIFY2(poste.exitCode() == 0, qPrintable(diagnostic));
            QCOMPARE(issue, QStringLiteral("connecte ") + adresse);
            QVERIFY2(!detail.isEmpty(), "the session is not encrypted");
        } else {
            QCOMPARE(issue, QStringLiteral("refuse ") + adresse);
            QVERIFY2(!detail.isEmpty(), qPrintable(diagnostic));
            // Without the authority the workstation says what to copy; with a foreign one
            // the server's certificate does not pass.
            QCOMPARE(detail.contains(QStringLiteral("config/tls/ca.pem")),
                     autorite == QLatin1String("aucune"));
        }
        // The password went into the second workstation's secret store: no file is left.
        QVERIFY(!QFileInfo::exists(racine.filePath(QStringLiteral("config/db_creds.json"))));
    }

    // The server itself turns away a client that does not speak TLS on that address, so a
    // workstation left without the authority cannot fall back to a plain session.
    void plainConnectionIsRefusedByTheServer() {
        const ParametresConnexion serveur = TestDatabase::parametres();
        MYSQL *m = mysql_init(nullptr);
        auto fermer = qScopeGuard([m] { mysql_close(m); });
        const unsigned int delai = 5;
        mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &delai);
        const bool connecte =
            mysql_real_connect(m, qgetenv("KORVANEL_TEST_DB_HOTE_RESEAU").constData(),
                               "korvanel_user", serveur.motDePasse.toUtf8().constData(), "korvanel",
                               static_cast<unsigned int>(serveur.port), nullptr, 0);
        QVERIFY2(!connecte, "plain session accepted");
        // Refused by the server (not unreachable).
        QVERIFY2(mysql_errno(m) < 2000, mysql_error(m));
    }

private:
    QTemporaryDir _autreAutorite;
};

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], kModePoste) == 0)
        return posteSecondaire(argc, argv);
    QCoreApplication app(argc, argv);
    TestPosteSecondaire t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_poste_secondaire.moc"
