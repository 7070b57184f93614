#include "services/acces/auth_service.h"
#include "services/acces/credentials_service.h"
#include "services/base/database_service.h"
#include "services/donnees/sauvegarde_service.h"
#include "support/credentials_de_test.h"
#include "support/empreinte_test.h"
#include "support/memory_secure_storage.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QString lire(const QString &chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void ecrire(const QString &chemin, const QByteArray &contenu) {
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

QString scalaire(const QString &sql) {
    return TestDatabase::service().query(sql).first().first().toString();
}

} // namespace

class TestSauvegardeService : public QObject {
    Q_OBJECT

    CredentialsDeTest secrets;
    CredentialsService &credentials = secrets.credentials;
    AuthService auth{TestDatabase::service()};
    std::unique_ptr<QTemporaryDir> racine;

    EmplacementsSauvegarde emplacements() const {
        return TestDatabase::emplacementsSauvegarde(racine->path(),
                                                    racine->filePath(QStringLiteral("migrations")));
    }

    // A stand-in for a server tool, for the failures and long runs a real one rarely shows.
    QString faux(const QString &nom, const QByteArray &corps) {
        const QString chemin = racine->filePath(nom);
        ecrire(chemin, "#!/bin/sh\n" + corps + "\n");
        QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        return chemin;
    }

    static std::optional<QString> dump(SauvegardeService &s) {
        bool fini = false;
        std::optional<QString> chemin;
        s.sauvegarderMaintenant([&](std::optional<QString> c) {
            chemin = c;
            fini = true;
        });
        if (!QTest::qWaitFor([&] { return fini; }, 60000))
            qFatal("dump did not end");
        if (!chemin)
            qWarning("dump refused: %s", qPrintable(s.dernierMessage().value_or(QString())));
        return chemin;
    }
    static bool automatique(SauvegardeService &s) {
        bool fini = false, ok = false;
        s.sauvegarderAuto([&](bool r) {
            ok = r;
            fini = true;
        });
        if (!QTest::qWaitFor([&] { return fini; }, 60000))
            qFatal("automatic dump did not end");
        return ok;
    }
    static bool restaurer(SauvegardeService &s, const QString &chemin) {
        bool fini = false, ok = false;
        s.restaurer(chemin, [&](bool r) {
            ok = r;
            fini = true;
        });
        if (!QTest::qWaitFor([&] { return fini; }, 120000))
            qFatal("restore did not end");
        if (s.restaurationEnCours() || s.enCours())
            qFatal("still busy after the restore ended");
        return ok;
    }
    // The log's entries without their time stamps; a tool's error output may run over
    // several lines of one entry.
    QStringList journal() const {
        QStringList entrees;
        static const QRegularExpression horodatage(
            QStringLiteral("^\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\] "));
        for (const QString &l : lire(racine->filePath(QStringLiteral("logs/backup.log")))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (horodatage.match(l).hasMatch())
                entrees << l.mid(22);
            else if (!entrees.isEmpty())
                entrees.last() += QLatin1Char('\n') + l;
            else
                qFatal("log starts without a time stamp: %s", qPrintable(l));
        }
        return entrees;
    }

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_sauvegarde_service"));
        TestDatabase::preparer(QStringLiteral("sauvegarde"));
    }

    void init() {
        racine = std::make_unique<QTemporaryDir>();
        QDir(racine->path()).mkpath(QStringLiteral("logs"));
        QDir(racine->path()).mkpath(QStringLiteral("migrations"));
        TestDatabase::vider();
        auth.deconnecter();
        SessionTest::connecter(auth);
    }

    void dumpThenRestoreGivesTheSameData() {
        DatabaseService &db = TestDatabase::service();
        db.query(QStringLiteral("INSERT INTO tarifs (nom, stock_actuel, prix_achat) VALUES "
                                "('Bière 65cl', 120.5, 450), ('Eau 1,5L', 30, 200)"));
        for (int i = 0; i < 300; ++i)
            db.query(QStringLiteral("INSERT INTO mouvements_stock (boisson_id, type_mouvement, "
                                    "quantite, motif) VALUES (1, 'entree', :q, 'Réception')"),
                     {{"q", i}});
        const QString avant = scalaire(QStringLiteral("CHECKSUM TABLE tarifs")) +
                              scalaire(QStringLiteral("SELECT COUNT(*) FROM mouvements_stock"));
        const auto sommes = [&] {
            return db.query(QStringLiteral("CHECKSUM TABLE tarifs, mouvements_stock")).rows;
        };
        const QList<Row> sommesAvant = sommes();

        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QSignalSpy notifications(&s, &SauvegardeService::changed);
        const std::optional<QString> chemin = dump(s);
        QVERIFY2(chemin, qPrintable(s.dernierMessage().value_or(QString())));
        QVERIFY(QRegularExpression(QStringLiteral("/korvanel_\\d{4}-\\d{2}-\\d{2}_\\d{4}\\.sql$"))
                    .match(*chemin)
                    .hasMatch());
        QVERIFY(s.derniereSauvegarde().has_value());
        QVERIFY(notifications.count() >= 2);
        QCOMPARE(journal(), QStringList{QStringLiteral("Sauvegarde réussie: ") + *chemin});

        db.query(QStringLiteral("DELETE FROM mouvements_stock WHERE id > 10"));
        db.query(QStringLiteral("UPDATE tarifs SET stock_actuel = 0"));
        QVERIFY2(restaurer(s, *chemin), qPrintable(s.dernierMessage().value_or(QString())));
        QCOMPARE(sommes(), sommesAvant);
        Q_UNUSED(avant);
        // The replaced data was kept first, as a manual backup of its own.
        QCOMPARE(s.listeSauvegardes().size(), 2);
        QVERIFY(journal().contains(QStringLiteral("Restauration réussie depuis ") + *chemin));
    }

    void retentionKeepsTheTenNewest() {
        const QString dossier = emplacements().dossierSauvegardes;
        QDir().mkpath(dossier);
        const QDateTime base = QDateTime::currentDateTime().addDays(-30);
        for (int i = 0; i < 12; ++i) {
            const QString f = dossier + QStringLiteral("/korvanel_ancien_%1.SQL").arg(i);
            ecrire(f, "--");
            QFile h(f);
            h.open(QIODevice::ReadWrite);
            h.setFileTime(base.addDays(i), QFileDevice::FileModificationTime);
        }
        ecrire(dossier + QStringLiteral("/korvanel_auto.sql"), "--");
        ecrire(dossier + QStringLiteral("/korvanel_auto_prev.sql"), "--");
        ecrire(dossier + QStringLiteral("/notes.txt"), "--");
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY(dump(s));
        const QStringList restants = QDir(dossier).entryList(QDir::Files);
        QCOMPARE(restants.size(), 10 + 3);
        QVERIFY(restants.contains(QStringLiteral("korvanel_auto.sql")));
        QVERIFY(restants.contains(QStringLiteral("korvanel_auto_prev.sql")));
        QVERIFY(restants.contains(QStringLiteral("notes.txt")));
        // The three oldest manual files went (the new dump is the newest).
        for (int i = 0; i < 3; ++i)
            QVERIFY(!restants.contains(QStringLiteral("korvanel_ancien_%1.SQL").arg(i)));
        QCOMPARE(s.listeSauvegardes().size(), 12);
    }

    void automaticPairRotatesOnlyAfterSuccess() {
        const QString dossier = emplacements().dossierSauvegardes;
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY(automatique(s));
        const QString premier = lire(dossier + QStringLiteral("/korvanel_auto.sql"));
        QVERIFY(premier.contains(QLatin1String("CREATE TABLE `tarifs`")));
        QVERIFY(!QFileInfo::exists(dossier + QStringLiteral("/korvanel_auto_prev.sql")));
        TestDatabase::service().query(
            QStringLiteral("INSERT INTO tarifs (nom) VALUES ('Deuxième')"));
        QVERIFY(automatique(s));
        QCOMPARE(lire(dossier + QStringLiteral("/korvanel_auto_prev.sql")), premier);
        const QString second = lire(dossier + QStringLiteral("/korvanel_auto.sql"));
        QVERIFY2(second.contains(QStringLiteral("Deuxième")), qPrintable(second.right(3000)));

        EmplacementsSauvegarde e = emplacements();
        e.outilDump = faux(QStringLiteral("dump-en-panne"),
                           "echo 'connexion refusée' >&2\nfor a; do case $a in "
                           "--result-file=*) echo partiel > \"${a#--result-file=}\";; esac; "
                           "done\nexit 2");
        SauvegardeService enPanne(&credentials, TestDatabase::service(), auth, e);
        QVERIFY(!automatique(enPanne));
        QCOMPARE(enPanne.dernierMessage(),
                 std::optional<QString>(QStringLiteral("Échec mysqldump (code 2)")));
        QCOMPARE(lire(dossier + QStringLiteral("/korvanel_auto.sql")), second);
        QCOMPARE(lire(dossier + QStringLiteral("/korvanel_auto_prev.sql")), premier);
        QCOMPARE(QDir(dossier).entryList(QDir::Files).size(), 2); // nothing partial left
        QCOMPARE(journal().last(),
                 QStringLiteral("ERREUR mysqldump: connexion refusée\n").trimmed());
    }

    void cancelledDumpLeavesNoFile() {
        EmplacementsSauvegarde e = emplacements();
        e.outilDump = faux(QStringLiteral("dump-lent"), "exec sleep 30");
        SauvegardeService s(&credentials, TestDatabase::service(), auth, e);
        bool fini = false;
        std::optional<QString> chemin = QStringLiteral("?");
        s.sauvegarderMaintenant([&](std::optional<QString> c) {
            chemin = c;
            fini = true;
        });
        QVERIFY(s.enCours());
        // Refused while the dump runs, and nothing is started.
        bool restaure = true;
        s.restaurer(QStringLiteral("/tmp/x.sql"), [&](bool ok) { restaure = ok; });
        QVERIFY(!restaure);
        QCOMPARE(s.dernierMessage(), std::optional<QString>(QStringLiteral(
                                         "Une sauvegarde ou restauration est déjà en cours.")));
        QTest::qWait(300);
        s.annuler();
        QTRY_VERIFY_WITH_TIMEOUT(fini, 10000);
        QCOMPARE(chemin, std::nullopt);
        QCOMPARE(s.dernierMessage(), std::optional<QString>(QStringLiteral("Sauvegarde annulée.")));
        QVERIFY(s.listeSauvegardes().isEmpty());
        QCOMPARE(journal(), QStringList{QStringLiteral("Sauvegarde annulée par l'utilisateur")});
    }

    void cancelledRestoreRunsNoMigration() {
        ecrire(racine->filePath(QStringLiteral("migrations/migration_v2.sql")),
               "CREATE TABLE jamais (v INT);");
        ecrire(racine->filePath(QStringLiteral("dump.sql")), "SELECT 1;");
        EmplacementsSauvegarde e = emplacements();
        e.client = faux(QStringLiteral("client-lent"), "touch \"$0.lance\"\nexec sleep 30");
        SauvegardeService s(&credentials, TestDatabase::service(), auth, e);
        bool fini = false, ok = true;
        const auto lancer = [&] {
            fini = false;
            ok = true;
            s.restaurer(racine->filePath(QStringLiteral("dump.sql")), [&](bool r) {
                ok = r;
                fini = true;
            });
        };

        // Cancelled while the file is checked: nothing else starts, not even the safety copy.
        lancer();
        QVERIFY(s.restaurationEnCours());
        s.annuler();
        QTRY_VERIFY_WITH_TIMEOUT(fini, 10000);
        QVERIFY(!ok);
        QCOMPARE(s.dernierMessage(),
                 std::optional<QString>(QStringLiteral("Restauration annulée.")));
        QVERIFY(s.listeSauvegardes().isEmpty());
        QVERIFY(!QFileInfo::exists(e.client + QStringLiteral(".lance")));

        // Cancelled while the client loads it.
        lancer();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(e.client + QStringLiteral(".lance")), 30000);
        QVERIFY(s.restaurationEnCours());
        s.annuler();
        QTRY_VERIFY_WITH_TIMEOUT(fini, 10000);
        QVERIFY(!ok);
        QCOMPARE(s.dernierMessage(),
                 std::optional<QString>(QStringLiteral("Restauration annulée.")));
        QCOMPARE(journal().count(QStringLiteral("Restauration annulée par l'utilisateur")), 2);
        QVERIFY(!journal().join(' ').contains(QLatin1String("Rattrapage")));
    }

    // A file holding what no backup holds is refused before anything of it runs: no shell,
    // no other file, no local file read for the server, not one of its statements applied
    // (those before the line included), not even the safety copy made.
    void craftedDumpChangesNothing_data() {
        QTest::addColumn<QByteArray>("piege"); // the dump's third line
        QTest::addColumn<QString>("raison");
        QTest::newRow("shell") << QByteArray("\\! touch TEMOIN")
                               << QStringLiteral("contient la commande « \\! » du client SQL");
        QTest::newRow("shell, named") << QByteArray("system touch TEMOIN")
                                      << QStringLiteral("contient la commande « system » du "
                                                        "client SQL");
        QTest::newRow("output file") << QByteArray("\\T TEMOIN")
                                     << QStringLiteral("contient la commande « \\T » du client "
                                                       "SQL");
        QTest::newRow("other file") << QByteArray("\\. AUTRE")
                                    << QStringLiteral("contient la commande « \\. » du client "
                                                      "SQL");
        QTest::newRow("local file")
            << QByteArray("LOAD DATA LOCAL INFILE 'SECRET' INTO TABLE tarifs (nom);")
            << QStringLiteral("demande le chargement d'un fichier (LOAD DATA … INFILE)");
        QTest::newRow("quotes read otherwise")
            << QByteArray("SET sql_mode = 'NO_BACKSLASH_ESCAPES'; SELECT 'a\\'; \\! touch "
                          "TEMOIN\nSELECT '';")
            << QStringLiteral("change le mode SQL de la session d'une façon qui ne peut pas "
                              "être vérifiée");
    }
    void craftedDumpChangesNothing() {
        QFETCH(QByteArray, piege);
        QFETCH(QString, raison);
        DatabaseService &db = TestDatabase::service();
        db.query(QStringLiteral("INSERT INTO tarifs (nom, stock_actuel) VALUES ('Bière 65cl', "
                                "12), ('Eau 1,5L', 3)"));
        db.query(QStringLiteral("INSERT INTO mouvements_stock (boisson_id, type_mouvement, "
                                "quantite, motif) VALUES (1, 'entree', 12, 'Réception')"));
        const QStringList tables{QStringLiteral("SELECT * FROM tarifs"),
                                 QStringLiteral("SELECT * FROM mouvements_stock")};
        const QString avant = empreinteTables(tables);
        const QString temoin = racine->filePath(QStringLiteral("temoin"));
        ecrire(racine->filePath(QStringLiteral("autre.sql")), "DROP TABLE tarifs;\n");
        ecrire(racine->filePath(QStringLiteral("secret.txt")), "Volé\n");
        piege.replace("TEMOIN", temoin.toUtf8())
            .replace("AUTRE", racine->filePath(QStringLiteral("autre.sql")).toUtf8())
            .replace("SECRET", racine->filePath(QStringLiteral("secret.txt")).toUtf8());
        const QString chemin = racine->filePath(QStringLiteral("piege.sql"));
        ecrire(chemin, "UPDATE tarifs SET stock_actuel = 0;\nDELETE FROM tarifs WHERE id = 2;\n" +
                           piege + "\nDROP TABLE mouvements_stock;\n");

        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY(!restaurer(s, chemin));
        QCOMPARE(s.dernierMessage().value_or(QString()),
                 QStringLiteral("Restauration refusée : le fichier ") + raison +
                     QStringLiteral(" (ligne 3). Rien n'a été modifié."));
        QCOMPARE(empreinteTables(tables), avant);
        QVERIFY(!QFileInfo::exists(temoin));
        QVERIFY(s.listeSauvegardes().isEmpty());
        QVERIFY(journal().last().startsWith(
            QStringLiteral("Restauration refusée, fichier non conforme: ") + chemin));
    }

    // The scripts replayed after a restore go through the client's sandbox too: a client
    // command or a local file there is refused, and the refusal fails the replay.
    void replayRunsInTheSandbox_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("erreur"); // in the log
        QTest::newRow("shell") << QByteArray("\\! touch TEMOIN\n")
                               << QStringLiteral(
                                      "ERROR at line 1: Not allowed in the sandbox mode");
        QTest::newRow("local file")
            << QByteArray("LOAD DATA LOCAL INFILE 'SECRET' INTO TABLE tarifs (nom);\n")
            << QStringLiteral("ERROR 4166");
    }
    void replayRunsInTheSandbox() {
        QFETCH(QByteArray, script);
        QFETCH(QString, erreur);
        const QString temoin = racine->filePath(QStringLiteral("temoin"));
        ecrire(racine->filePath(QStringLiteral("secret.txt")), "Volé\n");
        ecrire(racine->filePath(QStringLiteral("migrations/migration_v30.sql")),
               script.replace("TEMOIN", temoin.toUtf8())
                   .replace("SECRET", racine->filePath(QStringLiteral("secret.txt")).toUtf8()));
        ecrire(racine->filePath(QStringLiteral("dump.sql")), "SELECT 1;\n");
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY(!restaurer(s, racine->filePath(QStringLiteral("dump.sql"))));
        QCOMPARE(s.dernierMessage().value_or(QString()),
                 QStringLiteral("Restauration réussie, mais la mise à niveau du schéma a échoué "
                                "(migration v30) — contactez le support avant d'utiliser "
                                "l'application."));
        QVERIFY(!QFileInfo::exists(temoin));
        QCOMPARE(scalaire(QStringLiteral("SELECT COUNT(*) FROM tarifs")), QStringLiteral("0"));
        QVERIFY2(journal().last().startsWith(QStringLiteral("ERREUR rattrapage migration v30: ")),
                 qPrintable(journal().last()));
        QVERIFY2(journal().last().contains(erreur), qPrintable(journal().last()));
    }

    void safetyDumpFailureRefusesTheRestore() {
        EmplacementsSauvegarde e = emplacements();
        e.outilDump = faux(QStringLiteral("dump-en-panne"), "exit 3");
        e.client = faux(QStringLiteral("client-interdit"), "touch \"$0.lance\"; exit 0");
        ecrire(racine->filePath(QStringLiteral("dump.sql")), "SELECT 1;");
        SauvegardeService s(&credentials, TestDatabase::service(), auth, e);
        QVERIFY(!restaurer(s, racine->filePath(QStringLiteral("dump.sql"))));
        QVERIFY2(s.dernierMessage()->startsWith(QStringLiteral("Restauration refusée")),
                 qPrintable(*s.dernierMessage()));
        QVERIFY(s.dernierMessage()->contains(QStringLiteral("Échec mysqldump (code 3)")));
        QVERIFY(!QFileInfo::exists(e.client + QStringLiteral(".lance")));
    }

    // The client goes on after a failing statement and still ends with code 0: the
    // restore must not be reported as a success for all that.
    void failingStatementFailsTheRestore() {
        ecrire(racine->filePath(QStringLiteral("migrations/migration_v2.sql")),
               "CREATE TABLE jamais (v INT);");
        ecrire(racine->filePath(QStringLiteral("dump.sql")),
               "SELECT * FROM table_absente;\nCREATE TABLE apres (v INT);\n");
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY(!restaurer(s, racine->filePath(QStringLiteral("dump.sql"))));
        QCOMPARE(s.dernierMessage(),
                 std::optional<QString>(QStringLiteral("Restauration échouée (code 1)")));
        QVERIFY(journal().last().startsWith(QStringLiteral("ERREUR restauration: ")));
        QVERIFY(journal().last().contains(QStringLiteral("ERROR 1146")));
        QCOMPARE(scalaire(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                         "table_schema = DATABASE() AND table_name IN ('apres', "
                                         "'jamais')")),
                 QStringLiteral("1")); // the rest of the file ran, no migration did
        TestDatabase::admin(QStringLiteral("DROP TABLE apres"), TestDatabase::base());
    }

    void migrationReplay_data() {
        QTest::addColumn<QByteArray>("versionDump"); // SQL that sets up db_version
        QTest::addColumn<QList<int>>("scripts");
        QTest::addColumn<int>("enPanne");
        QTest::addColumn<QList<int>>("joues");
        QTest::addColumn<bool>("resultat");
        QTest::addColumn<QString>("message"); // the last message; empty: none
        const QByteArray table = "DROP TABLE IF EXISTS db_version; ";
        const QString echec7 =
            QStringLiteral("Restauration réussie, mais la mise à niveau du schéma a échoué "
                           "(migration v7) — contactez le support avant d'utiliser "
                           "l'application.");
        const QString illisible =
            QStringLiteral("Restauration réussie, mais la version du schéma n'a pas pu être lue "
                           "— contactez le support avant d'utiliser l'application.");
        QTest::newRow("5 with 6 7 9")
            << table + "CREATE TABLE db_version (version INT); INSERT INTO db_version VALUES (5);"
            << QList<int>{6, 7, 9} << 0 << QList<int>{6, 7, 9} << true << QString();
        QTest::newRow("no db_version")
            << table << QList<int>{1, 2, 3} << 0 << QList<int>{2, 3} << true << QString();
        QTest::newRow("empty db_version")
            << table + "CREATE TABLE db_version (version INT);" << QList<int>{1, 2} << 0
            << QList<int>{2} << true << QString();
        QTest::newRow("30 and above")
            << table + "CREATE TABLE db_version (version INT); INSERT INTO db_version VALUES (30);"
            << QList<int>{6, 30, 31} << 0 << QList<int>{} << true << QString();
        QTest::newRow("7 fails")
            << table + "CREATE TABLE db_version (version INT); INSERT INTO db_version VALUES (5);"
            << QList<int>{6, 7, 8} << 7 << QList<int>{6} << false << echec7;
        QTest::newRow("unreadable version")
            << table + "CREATE TABLE db_version (version VARCHAR(9)); INSERT INTO db_version "
                       "VALUES ('abc');"
            << QList<int>{2, 3} << 0 << QList<int>{} << false << illisible;
    }
    void migrationReplay() {
        QFETCH(QByteArray, versionDump);
        QFETCH(QList<int>, scripts);
        QFETCH(int, enPanne);
        QFETCH(QList<int>, joues);
        QFETCH(bool, resultat);
        QFETCH(QString, message);
        // The schema tables of the fixture come back for the next case, whatever happens.
        auto remettre = qScopeGuard([] {
            TestDatabase::admin(QStringLiteral("DROP TABLE IF EXISTS trace, db_version; CREATE "
                                               "TABLE db_version (version INT); INSERT INTO "
                                               "db_version VALUES (1);"),
                                TestDatabase::base());
        });
        for (int v : scripts)
            ecrire(racine->filePath(QStringLiteral("migrations/migration_v%1.sql").arg(v)),
                   v == enPanne ? QByteArray("SELECT * FROM table_absente;")
                                : QStringLiteral("INSERT INTO trace VALUES (%1);").arg(v).toUtf8());
        ecrire(racine->filePath(QStringLiteral("dump.sql")),
               "DROP TABLE IF EXISTS trace; CREATE TABLE trace (v INT);\n" + versionDump);
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        const bool ok = restaurer(s, racine->filePath(QStringLiteral("dump.sql")));
        QCOMPARE(ok, resultat);
        QCOMPARE(s.dernierMessage().value_or(QString()), message);
        QList<int> trace;
        for (const Row &r :
             TestDatabase::service().query(QStringLiteral("SELECT v FROM trace ORDER BY v")).rows)
            trace << r.value("v").toInt();
        QCOMPARE(trace, joues);
        const QStringList lignes = journal();
        for (int v : joues) {
            QVERIFY(lignes.contains(
                QStringLiteral("Rattrapage migration v%1 après restauration...").arg(v)));
            QVERIFY(lignes.contains(QStringLiteral("Migration v%1 rattrapée.").arg(v)));
        }
        if (enPanne)
            QVERIFY(lignes.last().startsWith(
                QStringLiteral("ERREUR rattrapage migration v%1: ").arg(enPanne)));
    }

    // The oldest of ten manual backups is restored: the safety copy made first and the
    // retention that follows must not take it, nor push another backup out.
    void restoringTheOldestOfTenKeepsEveryFile() {
        const QString dossier = emplacements().dossierSauvegardes;
        QDir().mkpath(dossier);
        const QDateTime base = QDateTime::currentDateTime().addDays(-20);
        QStringList manuels;
        for (int i = 0; i < 10; ++i) {
            const QString f =
                dossier +
                QStringLiteral("/korvanel_2025-01-%1_1200.sql").arg(i + 1, 2, 10, QLatin1Char('0'));
            ecrire(f, "SELECT 1;");
            QFile h(f);
            QVERIFY(h.open(QIODevice::ReadWrite));
            h.setFileTime(base.addDays(i), QFileDevice::FileModificationTime);
            manuels << f;
        }
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY2(restaurer(s, manuels.first()), qPrintable(s.dernierMessage().value_or("")));
        for (const QString &f : manuels)
            QVERIFY2(QFileInfo::exists(f), qPrintable(f));
        QCOMPARE(s.listeSauvegardes().size(), 11); // the ten and the safety copy
        // The next manual dump brings the count back to ten, oldest first.
        QVERIFY(dump(s));
        QCOMPARE(s.listeSauvegardes().size(), 10);
        QVERIFY(!QFileInfo::exists(manuels.at(0)));
        QVERIFY(QFileInfo::exists(manuels.at(2)));
    }

    // Dumps hold every account's password hash: only their owner may read them.
    void backupFilesAreTheOwnersAlone() {
        const QString dossier = emplacements().dossierSauvegardes;
        QDir().mkpath(dossier);
        QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        const std::optional<QString> manuel = dump(s);
        QVERIFY(manuel);
        QVERIFY(automatique(s));
        QVERIFY(automatique(s));
        const auto mode = [](const QString &chemin) {
            struct stat st {};
            return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? st.st_mode & 0777
                                                                           : 0xFFFF;
        };
        QCOMPARE(mode(dossier), 0700u);
        for (const QString &f : {*manuel, dossier + QStringLiteral("/korvanel_auto.sql"),
                                 dossier + QStringLiteral("/korvanel_auto_prev.sql")})
            QCOMPARE(mode(f), 0600u);
    }

    // The program ends while a dump runs (the automatic one at start-up, say): the tool is
    // stopped, its partial file removed, and nothing crashes on the way out.
    void endingDuringADumpStopsTheTool() {
        EmplacementsSauvegarde e = emplacements();
        const QString pid = racine->filePath(QStringLiteral("dump.pid"));
        e.outilDump = faux(QStringLiteral("dump-lent"),
                           "echo $$ > '" + pid.toUtf8() +
                               "'\nfor a; do case $a in --result-file=*) "
                               "echo debut > \"${a#--result-file=}\";; esac; done\nexec sleep 30");
        auto *fenetre = new QObject;
        auto *s = new SauvegardeService(&credentials, TestDatabase::service(), auth, e, fenetre);
        s->sauvegarderAuto();
        const QString partiel = e.dossierSauvegardes + QStringLiteral("/korvanel_auto.sql.part");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(partiel) && QFileInfo::exists(pid), 10000);
        delete fenetre;
        QVERIFY(!QFileInfo::exists(partiel));
        QVERIFY(QDir(e.dossierSauvegardes).entryList(QDir::Files).isEmpty());
        const pid_t outil = lire(pid).trimmed().toInt();
        QVERIFY(outil > 0);
        QCOMPARE(::kill(outil, 0), -1); // the tool is gone
        QCOMPARE(journal().last(),
                 QStringLiteral("Sauvegarde interrompue par la fermeture du programme"));
    }

    // The same, measured from outside on the program itself: closed while its start-up
    // dump runs, it exits with 0 and leaves no partial file.
    void programQuitDuringTheStartUpDump() {
        const QString programme =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../host/korvanel");
        QVERIFY2(QFileInfo(programme).isExecutable(), qPrintable(programme));
        QDir(racine->path()).mkpath(QStringLiteral("poste/mysql/bin"));
        QDir(racine->path()).mkpath(QStringLiteral("poste/config"));
        QDir(racine->path()).mkpath(QStringLiteral("poste/xdg"));
        const QString poste = racine->filePath(QStringLiteral("poste"));
        // No server to reach: the start-up goes on to the sign-in window at once.
        ecrire(poste + QStringLiteral("/config/installation.ini"), "[General]\ndb_port=1\n");
        const QString outil = faux(QStringLiteral("poste/mysql/bin/mariadb-dump"),
                                   "for a; do case $a in --result-file=*) echo debut > "
                                   "\"${a#--result-file=}\";; esac; done\nexec sleep 30");
        QVERIFY(QFileInfo(outil).isExecutable());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KORVANEL_ROOT"), poste);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), poste + QStringLiteral("/xdg"));
        env.insert(QStringLiteral("KORVANEL_QUITTER_APRES_AFFICHAGE"), QStringLiteral("1"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        p.setProcessEnvironment(env);
        p.start(programme, {});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QStringList restants =
            QDir(poste + QStringLiteral("/backups")).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(restants.isEmpty(), qPrintable(restants.join(' ')));
    }

    void intervals_data() {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<int>("secondes"); // -1: never
        QTest::newRow("5min") << "5min" << 300;
        QTest::newRow("horaire") << "horaire" << 3600;
        QTest::newRow("hebdomadaire") << "hebdomadaire" << 604800;
        QTest::newRow("desactive") << "desactive" << -1;
        QTest::newRow("unknown") << "toutes_les_lunes" << 86400;
    }
    void intervals() {
        QFETCH(QString, cle);
        QFETCH(int, secondes);
        QCOMPARE(SauvegardeService::dureeIntervalle(cle).value_or(-1), secondes);
    }

    void firstCheckDumpsAtOnce() {
        QSettings().remove(QStringLiteral("korvanel_intervalle_local"));
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        s.init();
        QCOMPARE(s.intervalle(), QStringLiteral("horaire"));
        QTRY_VERIFY_WITH_TIMEOUT(s.derniereSauvegarde().has_value(), 30000);
        QVERIFY(QFileInfo::exists(emplacements().dossierSauvegardes +
                                  QStringLiteral("/korvanel_auto.sql")));
        s.definirIntervalle(QStringLiteral("desactive"));
        QCOMPARE(QSettings().value(QStringLiteral("korvanel_intervalle_local")).toString(),
                 QStringLiteral("desactive"));
        QSettings().remove(QStringLiteral("korvanel_intervalle_local"));
    }

    // What a user asks for needs the right of the tab that offers it, as their account is
    // stored: without it nothing is dumped, deleted or loaded. The sign-in screen's restore,
    // with nobody signed in, is checked there.
    void demandesSelonLesDroits_data() {
        QTest::addColumn<QString>("demande");
        QTest::addColumn<QString>("droits"); // empty: nobody signed in
        QTest::addColumn<QString>("refus");  // empty: done
        QTest::newRow("restore without the right")
            << u"restaurer"_s << u"[12,1201]"_s << u"Droit refusé : Restauration"_s;
        QTest::newRow("restore from the sign-in screen")
            << u"restaurer"_s << QString() << QString();
        QTest::newRow("restore by an account switched off since signing in")
            << u"restaurer"_s << u"inactif"_s << u"Droit refusé : Restauration"_s;
        QTest::newRow("delete everything without the right")
            << u"supprimerTout"_s << u"[12,1205]"_s << u"Droit refusé : Sauvegarde"_s;
        QTest::newRow("delete one without the right")
            << u"supprimer"_s << u"[12,1205]"_s << u"Droit refusé : Sauvegarde"_s;
        QTest::newRow("dump without the right")
            << u"dump"_s << u"[12,1205]"_s << u"Droit refusé : Sauvegarde"_s;
        QTest::newRow("dump with the right") << u"dump"_s << u"[12,1201]"_s << QString();
        QTest::newRow("safety dump of a cleaning without it")
            << u"dump"_s << u"[12,1204]"_s << u"Droit refusé : Sauvegarde"_s;
        QTest::newRow("dump by nobody")
            << u"dump"_s << QString() << u"Aucun utilisateur connecté"_s;
    }
    void demandesSelonLesDroits() {
        QFETCH(QString, demande);
        QFETCH(QString, droits);
        QFETCH(QString, refus);
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY(dump(s));
        const QList<QFileInfo> avant = s.listeSauvegardes();
        ecrire(racine->filePath(u"dump.sql"_s), "INSERT INTO banques (nom) VALUES ('Restaurée');");
        auth.deconnecter();
        if (droits == u"inactif"_s)
            TestDatabase::service().query(u"UPDATE utilisateurs SET actif = 0 WHERE id = :id"_s,
                                          {{u"id"_s, SessionTest::connecter(auth)}});
        else if (!droits.isEmpty())
            SessionTest::connecter(auth, {.role = u"gerant"_s, .permissions = droits});

        bool ok = false;
        if (demande == u"restaurer"_s)
            ok = restaurer(s, racine->filePath(u"dump.sql"_s));
        else if (demande == u"supprimerTout"_s)
            ok = s.supprimerTout();
        else if (demande == u"supprimer"_s)
            ok = s.supprimer(avant.first().absoluteFilePath());
        else
            ok = dump(s).has_value();

        QCOMPARE(ok, refus.isEmpty());
        const QString banques = scalaire(u"SELECT COUNT(*) FROM banques"_s);
        if (refus.isEmpty()) {
            QCOMPARE(banques, demande == u"restaurer"_s ? u"1"_s : u"0"_s);
            return;
        }
        QCOMPARE(s.dernierMessage().value_or(QString()), refus);
        QCOMPARE(banques, u"0"_s);
        QCOMPARE(s.listeSauvegardes().size(), avant.size());
    }
};

QTEST_GUILESS_MAIN(TestSauvegardeService)
#include "test_sauvegarde_service.moc"
