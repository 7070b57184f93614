/*
 * Runs the database set-up of a fresh install twice, each time on a root folder and port of its
 * own, and reads the first passwords that the first start prints. It then checks that these
 * passwords are well formed, kept in owner-only files, different between the two installations,
 * not printed again on a later start, and accepted by the application's sign-in. Installation owns
 * the temporary root and stops its server when destroyed. initTestCase builds a and b once, so
 * every slot after it works on the state that first start left behind.
 */
#include "core/utils/installation_settings.h"
#include "core/utils/mot_de_passe.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "support/test_database.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a newcomer's first `scripts/run` does to a fresh install root: the database set-up,
// run here on install roots of the test's own, each with its own server.
struct Installation {
    // The temporary root; the config folder, settings and notes all live under it.
    QTemporaryDir racine;
    // Picked by portLibre before the first start and written as db_port into installation.ini.
    int port = 0;
    // Standard output of the first start, kept so firstStartPrintsAndKeepsThem can search it after
    // installer has parsed the passwords from it.
    QString premiereSortie;
    QString identifiantAdmin;
    QString motDePasseAdmin;
    QString motDePasseSuperAdmin;

    // The destructor body runs before racine is destroyed, so the stop command still finds the
    // root; its output is thrown away.
    ~Installation() {
        QString ignore;
        lancer(u"stop"_s, &ignore, &ignore);
    }

    // For example, fichier("installation.ini") gives <root>/config/installation.ini.
    QString fichier(const QString &nom) const { return racine.filePath(u"config/"_s + nom); }

    // Runs bash on the script named by KORVANEL_TEST_DB_SERVER with one command, with
    // KORVANEL_ROOT set to this root; it returns true only on a normal exit with code 0.
    bool lancer(const QString &commande, QString *sortie, QString *erreurs) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"KORVANEL_ROOT"_s, racine.path());
        // Keeps a value set in the test runner's environment from reaching the script.
        env.remove(u"KORVANEL_DB_EXTRA_GRANTS"_s);
        p.setProcessEnvironment(env);
        p.start(u"bash"_s, {qEnvironmentVariable("KORVANEL_TEST_DB_SERVER"), commande});
        // Waits up to five minutes; on timeout the process is killed and reaped, so its output can
        // still be read and the run counts as a failure.
        if (!p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
        }
        *sortie = QString::fromUtf8(p.readAllStandardOutput());
        *erreurs = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

// Port 0 lets the system choose a free port, which is returned once the listener closes; nothing
// reserves it afterwards.
int portLibre() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port");
    return s.serverPort();
}

QString lire(const QString &chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// True only when the file exists and no group or other permission bit is set.
bool lisibleParLeSeulProprietaire(const QString &chemin) {
    const QFileDevice::Permissions autres = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileInfo info(chemin);
    return info.exists() && !(info.permissions() & autres);
}

// No look-alikes (0/O, 1/l/I): these are read off a screen and typed by hand.
const QString kLettres = u"A-HJ-NP-Za-km-z"_s;

} // namespace

class TestPremiersMotsDePasse : public QObject {
    Q_OBJECT

    std::unique_ptr<Installation> a;
    std::unique_ptr<Installation> b;

    // The order is needed: the config folder, the port, installation.ini with that port, then the
    // start; any failure stops the whole test run through qFatal.
    static std::unique_ptr<Installation> installer() {
        auto i = std::make_unique<Installation>();
        if (!i->racine.isValid())
            qFatal("no temporary folder");
        QDir().mkpath(i->racine.filePath(u"config"_s));
        i->port = portLibre();
        QFile ini(i->fichier(u"installation.ini"_s));
        if (!ini.open(QIODevice::WriteOnly))
            qFatal("cannot write the installation settings");
        ini.write(u"[General]\ndb_port=%1\n"_s.arg(i->port).toUtf8());
        ini.close();

        QString erreurs;
        if (!i->lancer(u"start"_s, &i->premiereSortie, &erreurs))
            qFatal("db-server start failed: %s", qPrintable(erreurs));
        // Each capture takes the text between « and »; the patterns are static, so both
        // installations share one compiled copy.
        static const QRegularExpression admin(
            u"Premier administrateur : identifiant « (.+) », mot de passe « (.+) »"_s);
        static const QRegularExpression superAdmin(
            u"Super-administrateur : identifiant « superadmin », mot de passe « (.+) »"_s);
        const auto ma = admin.match(i->premiereSortie);
        const auto ms = superAdmin.match(i->premiereSortie);
        if (!ma.hasMatch() || !ms.hasMatch())
            qFatal("first passwords not printed: %s", qPrintable(i->premiereSortie));
        i->identifiantAdmin = ma.captured(1);
        i->motDePasseAdmin = ma.captured(2);
        i->motDePasseSuperAdmin = ms.captured(1);
        return i;
    }

    // The application's own services, pointed at one installation's database.
    static std::unique_ptr<AuthService> servicesDe(const Installation &i) {
        // A missing or unreadable db_creds.json yields an empty object, and so an empty password.
        const QJsonObject creds =
            QJsonDocument::fromJson(lire(i.fichier(u"db_creds.json"_s)).toUtf8()).object();
        ParametresConnexion p;
        p.hote = u"127.0.0.1"_s;
        p.port = i.port;
        p.utilisateur = u"korvanel_user"_s;
        p.motDePasse = creds.value(u"user_pwd"_s).toString();
        p.base = u"korvanel"_s;
        // This changes the one shared test database service, so any AuthService made earlier now
        // reaches this installation too.
        TestDatabase::service().setParametres(p);
        return std::make_unique<AuthService>(
            TestDatabase::service(), InstallationSettings::load(i.fichier(u"installation.ini"_s)));
    }

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(u"KORVANEL-tests"_s);
        QCoreApplication::setApplicationName(u"test_premiers_mots_de_passe"_s);
        if (qEnvironmentVariableIsEmpty("KORVANEL_TEST_DB_SERVER"))
            qFatal("KORVANEL_TEST_DB_SERVER is not set: run the tests through scripts/test");
        a = installer();
        b = installer();
    }

    // Resetting runs each destructor, which stops that installation's server.
    void cleanupTestCase() {
        a.reset();
        b.reset();
    }

    void firstStartPrintsAndKeepsThem() {
        for (const Installation *i : {a.get(), b.get()}) {
            const QString ini = i->fichier(u"installation.ini"_s);
            const QString notes = i->fichier(u"premiers_mots_de_passe.txt"_s);
            QVERIFY2(i->premiereSortie.contains(u"Ils sont notés dans "_s + notes),
                     qPrintable(i->premiereSortie));
            QVERIFY(lisibleParLeSeulProprietaire(ini));
            QVERIFY(lisibleParLeSeulProprietaire(notes));

            const InstallationSettings s = InstallationSettings::load(ini);
            QCOMPARE(i->identifiantAdmin, u"admin"_s);
            QCOMPARE(s.fallbackPassword, i->motDePasseAdmin);
            // Twelve characters, taken from the letters above and the digits 2 to 9.
            const QRegularExpression mdp(u"^["_s + kLettres + u"2-9]{12}$"_s);
            QVERIFY2(mdp.match(i->motDePasseAdmin).hasMatch(), qPrintable(i->motDePasseAdmin));
            QVERIFY2(mdp.match(i->motDePasseSuperAdmin).hasMatch(),
                     qPrintable(i->motDePasseSuperAdmin));
            // The hash must start with $2y$10$, followed by exactly 11 letters from the same set.
            QVERIFY2(QRegularExpression(u"^\\$2y\\$10\\$[%1]{11}$"_s.arg(kLettres))
                         .match(s.markerHash)
                         .hasMatch(),
                     qPrintable(s.markerHash));

            const QString texte = lire(notes);
            QVERIFY(texte.contains(u"mot de passe « %1 »"_s.arg(i->motDePasseAdmin)));
            QVERIFY(texte.contains(u"mot de passe « %1 »"_s.arg(i->motDePasseSuperAdmin)));
        }
    }

    void installationsShareNoPassword() {
        const InstallationSettings sa =
            InstallationSettings::load(a->fichier(u"installation.ini"_s));
        const InstallationSettings sb =
            InstallationSettings::load(b->fichier(u"installation.ini"_s));
        QVERIFY(sa.markerHash != sb.markerHash);
        // The set keeps duplicates only once, so a size of 4 proves all four passwords differ.
        const QSet<QString> mdp{a->motDePasseAdmin, a->motDePasseSuperAdmin, b->motDePasseAdmin,
                                b->motDePasseSuperAdmin};
        QCOMPARE(mdp.size(), 4);
    }

    // A second start on a must leave the notes and settings unchanged byte for byte, and keep the
    // settings owner-only.
    void laterStartsPrintNothing() {
        const QString avant = lire(a->fichier(u"premiers_mots_de_passe.txt"_s));
        const QString ini = lire(a->fichier(u"installation.ini"_s));
        QString sortie, erreurs;
        QVERIFY2(a->lancer(u"start"_s, &sortie, &erreurs), qPrintable(erreurs));
        QVERIFY2(!sortie.contains(u"mot de passe"_s), qPrintable(sortie));
        QCOMPARE(lire(a->fichier(u"premiers_mots_de_passe.txt"_s)), avant);
        QCOMPARE(lire(a->fichier(u"installation.ini"_s)), ini);
        QVERIFY(lisibleParLeSeulProprietaire(a->fichier(u"installation.ini"_s)));
    }

    // The newcomer signs in with what was printed; each account must then choose its own
    // password, and the super administrator reaches the restore only after that.
    void newcomerSignsIn() {
        auto auth = servicesDe(*a);
        const QString incorrects = u"Identifiants incorrects"_s;

        // The printed super administrator password passes sign-in but not this check until the
        // account has chosen its own password.
        QVERIFY(!auth->verifierSuperAdmin(u"superadmin"_s, a->motDePasseSuperAdmin));
        QVERIFY(auth->dernierMessageSuperAdmin().startsWith(
            u"Ce compte Super-Admin n'a pas encore son propre mot de passe"_s));
        // The fallback password is the first administrator's only.
        QCOMPARE(auth->connecter(u"superadmin"_s, a->motDePasseAdmin).message, incorrects);
        // Installation b's admin password is tried against a's database and must be refused.
        QCOMPARE(auth->connecter(u"admin"_s, b->motDePasseAdmin).message, incorrects);

        Resultat r = auth->connecter(u"admin"_s, a->motDePasseAdmin);
        QVERIFY2(r.success, qPrintable(r.message));
        // Signing in with a printed password succeeds but flags the account for a forced change.
        QVERIFY(auth->changementMdpRequis());
        auth->deconnecter();

        r = auth->connecter(u"superadmin"_s, a->motDePasseSuperAdmin);
        QVERIFY2(r.success, qPrintable(r.message));
        QVERIFY(auth->changementMdpRequis());
        QCOMPARE(auth->role(), u"super_admin"_s);
        // After the forced change and a sign-out, the new password alone passes the super
        // administrator check.
        QVERIFY(auth->forcerChangementMdp(u"Maitre-2026"_s).success);
        auth->deconnecter();
        QVERIFY(auth->verifierSuperAdmin(u"superadmin"_s, u"Maitre-2026"_s));
    }
};

QTEST_GUILESS_MAIN(TestPremiersMotsDePasse)
#include "test_premiers_mots_de_passe.moc"
