#include "test_database.h"

#include "core/utils/fuseau_local.h"
#include "core/utils/paths.h"
#include "services/base/database_service.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <pwd.h>
#include <unistd.h>

namespace {

QString g_base;

QString env(const char *name) {
    const QString v = qEnvironmentVariable(name);
    if (v.isEmpty())
        qFatal("%s is not set: run the tests through scripts/test", name);
    return v;
}

// The server's administrator is the operating-system account, by its socket.
QString osUser() {
    const passwd *pw = getpwuid(getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("root");
}

void runClient(const QStringList &args, const QByteArray &input) {
    QProcess p;
    p.start(QStringLiteral("mariadb"),
            QStringList{QStringLiteral("--no-defaults"),
                        QStringLiteral("--socket=") + env("KORVANEL_TEST_DB_SOCKET"),
                        QStringLiteral("-u"), osUser()} +
                args);
    if (!p.waitForStarted())
        qFatal("mariadb client cannot start");
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("mariadb client failed: %s", p.readAllStandardError().constData());
}

} // namespace

QString TestDatabase::base() {
    return g_base;
}

ParametresConnexion TestDatabase::parametres() {
    ParametresConnexion p;
    p.hote = QStringLiteral("127.0.0.1");
    p.port = env("KORVANEL_TEST_DB_PORT").toInt();
    p.utilisateur = QStringLiteral("korvanel_user");
    p.motDePasse = env("KORVANEL_TEST_DB_PASSWORD");
    p.base = g_base;
    // The test server listens on a second address standing for the shop's network, so it
    // speaks TLS only (its local socket aside), as the program's connection does.
    p.autoriteTls = Paths::tlsAuthorityFile();
    return p;
}

ParametresConnexion TestDatabase::parametresLocaux() {
    ParametresConnexion p = parametres();
    p.hote = QStringLiteral("localhost");
    p.autoriteTls.clear();
    return p;
}

void TestDatabase::couperServeur(DatabaseService &db) {
    ParametresConnexion p = parametres();
    p.port = 1;
    db.setParametres(p);
}

void TestDatabase::retablirServeur(DatabaseService &db) {
    db.setParametres(parametres());
}

void TestDatabase::admin(const QString &sql, const QString &base) {
    QStringList args;
    if (!base.isEmpty())
        args << base;
    runClient(args, sql.toUtf8());
}

DatabaseService &TestDatabase::service() {
    // Closed with the application, while the client library it uses still exists.
    static DatabaseService *service = [] {
        auto *s = new DatabaseService;
        qAddPostRoutine([] { delete &TestDatabase::service(); });
        return s;
    }();
    return *service;
}

void TestDatabase::preparer(const QString &nom) {
    // The client library reads where "localhost" is once, when it is set up: the test
    // server's socket (see parametresLocaux).
    qputenv("MYSQL_UNIX_PORT", env("KORVANEL_TEST_DB_SOCKET").toUtf8());
    // Local times read as the program reads them (its start fixes the zone the same way).
    FuseauLocal::fixer();
    g_base = QStringLiteral("korvanel_t_") + nom;
    oublierRestaurations();
    admin(QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET "
                         "utf8mb4 COLLATE utf8mb4_general_ci;")
              .arg(g_base));
    QByteArray schema;
    QDir dir(QStringLiteral(KORVANEL_MIGRATIONS_DIR));
    QStringList files = dir.entryList({QStringLiteral("migration_v*.sql")}, QDir::Files);
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return a.mid(11).section('.', 0, 0).toInt() < b.mid(11).section('.', 0, 0).toInt();
    });
    for (const QString &f : files) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(f));
        schema += file.readAll() + '\n';
    }
    runClient({g_base}, schema);
    TestDatabase::service().setParametres(parametres());
}

void TestDatabase::oublierRestaurations() {
    admin(QStringLiteral("DROP DATABASE IF EXISTS `%1_restauration`; "
                         "DROP DATABASE IF EXISTS `%1_remplacee`;")
              .arg(g_base));
}

void TestDatabase::vider() {
    DatabaseService &db = TestDatabase::service();
    // A table whose counter never moved holds no row and needs no truncation, which is
    // the slow part (it recreates the table's file): only the tables a case wrote go.
    const QueryResult tables =
        db.query(QStringLiteral("SELECT table_name AS t FROM information_schema.tables WHERE "
                                "table_schema = DATABASE() AND table_type = 'BASE TABLE' AND "
                                "table_name <> 'db_version' AND (auto_increment IS NULL OR "
                                "auto_increment > 1)"));
    for (const Row &row : tables.rows)
        db.query(QStringLiteral("TRUNCATE TABLE `%1`")
                     .arg(row.value(QStringLiteral("t"))
                              .toString()
                              .replace(QLatin1Char('`'), QStringLiteral("``"))));
}

EmplacementsSauvegarde TestDatabase::emplacementsSauvegarde(const QString &racine,
                                                            const QString &migrations) {
    EmplacementsSauvegarde e;
    e.dossierSauvegardes = racine + QStringLiteral("/backups");
    e.journal = racine + QStringLiteral("/logs/backup.log");
    e.outilDump = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
    e.client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    e.dossierMigrations =
        migrations.isEmpty() ? QStringLiteral(KORVANEL_MIGRATIONS_DIR) : migrations;
    e.port = parametres().port;
    e.base = g_base;
    return e;
}
