// A shop with several workstations: a second workstation, with an installation root and
// preferences of its own that point at the server workstation's address on the shop's
// network, starts as the program does (password hand-over, connection) and signs in.
// The test server listens on that second address through the installation setting
// db_bind; with the default (127.0.0.1 alone) the second workstation could not reach it.
#include "core/utils/mot_de_passe.h"
#include "services/auth_service.h"
#include "services/credentials_service.h"
#include "services/database_service.h"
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
    DatabaseService &db = DatabaseService::instance();
    db.init(credentials.userPwd());
    AuthService auth(db);
    const Resultat r = auth.connecter(kLogin, qEnvironmentVariable("KORVANEL_TEST_POSTE_MDP"));
    std::printf("%s %s %s\n", r.success ? "connecte" : "refuse", qPrintable(db.hote()),
                qPrintable(r.message));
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

    void secondWorkstationSignsIn() {
        const QString adresse = qEnvironmentVariable("KORVANEL_TEST_DB_HOTE_RESEAU");
        QVERIFY2(!adresse.isEmpty(), "KORVANEL_TEST_DB_HOTE_RESEAU is not set");
        const ParametresConnexion serveur = TestDatabase::parametres();

        QTemporaryDir racine;
        QDir(racine.path()).mkpath(QStringLiteral("config"));
        QDir(racine.path()).mkpath(QStringLiteral("xdg/KORVANEL"));
        // What the installation leaves on the second workstation: the server's port and
        // the application password to hand over; the server's address, chosen on the
        // sign-in screen, in the preferences.
        ecrire(racine.filePath(QStringLiteral("config/installation.ini")),
               QStringLiteral("[General]\ndb_port=%1\n").arg(serveur.port).toUtf8());
        ecrire(
            racine.filePath(QStringLiteral("config/db_creds.json")),
            QJsonDocument(QJsonObject{{QStringLiteral("user_pwd"), serveur.motDePasse}}).toJson());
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
        const QString sortie = QString::fromUtf8(poste.readAllStandardOutput()).trimmed();
        QVERIFY2(poste.exitCode() == 0,
                 qPrintable(sortie + QLatin1Char('\n') + poste.readAllStandardError()));
        QCOMPARE(sortie, QStringLiteral("connecte ") + adresse);
        // The password went into the second workstation's secret store: no file is left.
        QVERIFY(!QFileInfo::exists(racine.filePath(QStringLiteral("config/db_creds.json"))));
    }
};

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], kModePoste) == 0)
        return posteSecondaire(argc, argv);
    QCoreApplication app(argc, argv);
    TestPosteSecondaire t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_poste_secondaire.moc"
