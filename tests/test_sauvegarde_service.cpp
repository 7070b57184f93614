#include "core/utils/gzip.h"
#include "services/acces/auth_service.h"
#include "services/acces/credentials_service.h"
#include "services/base/database_service.h"
#include "services/donnees/analyse_dump.h"
#include "services/donnees/sauvegarde_service.h"
#include "support/credentials_de_test.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/etat_base.h"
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

const QByteArray kLigneFin = "\n-- Dump completed on 2026-12-15  7:02:21\n";

// A dump with `sql` added after its last statement: still whole, as the dump tool ends it.
QByteArray avecAjout(const QByteArray &dump, const QByteArray &sql) {
    const qsizetype fin = dump.lastIndexOf("-- Dump completed");
    return dump.first(fin) + sql + kLigneFin;
}

// The tables the staging database holds (none between two restores).
QString tablesDeTravail() {
    return scalaire(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                   "table_schema = CONCAT(DATABASE(), '_restauration')"));
}

QString ecrireOptions(QTemporaryFile &f) {
    f.open();
    f.write("[client]\npassword=\"" + TestDatabase::parametres().motDePasse.toUtf8() + "\"\n");
    f.flush();
    return QStringLiteral("--defaults-extra-file=") + f.fileName();
}

} // namespace

class TestSauvegardeService : public QObject {
    Q_OBJECT

    CredentialsDeTest secrets;
    CredentialsService &credentials = secrets.credentials;
    AuthService auth{TestDatabase::service()};
    std::unique_ptr<QTemporaryDir> racine;
    QByteArray reference; // a dump of the empty test database, made by the program

    EmplacementsSauvegarde emplacements() const {
        return TestDatabase::emplacementsSauvegarde(racine->path(),
                                                    racine->filePath(QStringLiteral("migrations")));
    }

    QString ecrireDump(const QString &nom, const QByteArray &contenu) {
        const QString chemin = racine->filePath(nom);
        ecrire(chemin, contenu);
        return chemin;
    }

    // A stand-in for the database client that runs the real one for every statement it is
    // given on its command line, and does `chargement` when it is to load a file instead.
    QString fauxClient(const QString &nom, const QByteArray &chargement) {
        const QByteArray reel = QStandardPaths::findExecutable(QStringLiteral("mariadb")).toUtf8();
        return faux(nom,
                    "for a; do [ \"$a\" = -e ] && exec '" + reel + "' \"$@\"; done\n" + chargement);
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
    static bool restaurer(SauvegardeService &s, const QString &chemin,
                          std::optional<int> superAdmin = std::nullopt) {
        bool fini = false, ok = false;
        s.restaurer(
            chemin,
            [&](bool r) {
                ok = r;
                fini = true;
            },
            superAdmin);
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
        TestDatabase::vider();
        QTemporaryDir dossier;
        SauvegardeService s(&credentials, TestDatabase::service(), auth,
                            TestDatabase::emplacementsSauvegarde(dossier.path()));
        bool fini = false;
        s.sauvegarderVers(dossier.filePath(QStringLiteral("reference.sql")),
                          [&](std::optional<QString>) { fini = true; });
        QVERIFY(QTest::qWaitFor([&] { return fini; }, 60000));
        reference = lire(dossier.filePath(QStringLiteral("reference.sql"))).toUtf8();
        QVERIFY(reference.contains("-- Dump completed"));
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
        // A table the backup does not hold, and what a restore cut short by the end of the
        // program left in the staging database.
        TestDatabase::admin(QStringLiteral("CREATE TABLE en_trop (v INT)"), TestDatabase::base());
        TestDatabase::admin(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1_restauration`; "
                                           "CREATE TABLE `%1_restauration`.reste (v INT)")
                                .arg(TestDatabase::base()));
        QVERIFY2(restaurer(s, *chemin), qPrintable(s.dernierMessage().value_or(QString())));
        QCOMPARE(sommes(), sommesAvant);
        Q_UNUSED(avant);
        QCOMPARE(s.dernierMessage(), std::nullopt);
        // The restore replaces the whole database: the table it does not hold went with the
        // replaced ones, and nothing is left beside the live tables.
        QCOMPARE(scalaire(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                         "table_schema = DATABASE() AND table_name IN "
                                         "('en_trop', 'reste')")),
                 QStringLiteral("0"));
        QCOMPARE(tablesDeTravail(), QStringLiteral("0"));
        // The replaced data was kept first, as a manual backup of its own.
        QCOMPARE(s.listeSauvegardes().size(), 2);
        QVERIFY(journal().contains(QStringLiteral("Restauration réussie depuis ") + *chemin));
        QVERIFY(journal().contains(QStringLiteral("Tables absentes de la sauvegarde, retirées: "
                                                  "en_trop")));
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
        QCOMPARE(enPanne.dernierMessage(), std::optional<QString>(QStringLiteral(
                                               "Échec mysqldump (code 2) : connexion refusée")));
        QCOMPARE(lire(dossier + QStringLiteral("/korvanel_auto.sql")), second);
        QCOMPARE(lire(dossier + QStringLiteral("/korvanel_auto_prev.sql")), premier);
        QCOMPARE(QDir(dossier).entryList(QDir::Files).size(), 2); // nothing partial left
        QCOMPARE(journal().last(),
                 QStringLiteral("ERREUR mysqldump: connexion refusée\n").trimmed());
    }

    // A dump tool that fails half-way names its reason in French (the tool's own text stays in
    // the log), leaves no part of its file, and the last good backup stays as it was.
    void dumpFailureNamesItsCause_data() {
        QTest::addColumn<QByteArray>("erreur"); // what the tool prints before it stops
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message"); // %1: the backups folder
        QTest::newRow("full disk") << QByteArray("mariadb-dump: Got errno 28 on write") << 5
                                   << QStringLiteral("Disque plein : la sauvegarde n'a pas pu "
                                                     "être écrite dans %1.");
        QTest::newRow("folder refused")
            << QByteArray("mariadb-dump: Can't create/write to file 'x.part' (Errcode: 13 "
                          "\"Permission denied\")")
            << 2
            << QStringLiteral("Dossier en lecture seule (écriture refusée) : la sauvegarde n'a "
                              "pas pu être écrite dans %1.");
        QTest::newRow("server out of reach")
            << QByteArray("mariadb-dump: Got error: 2002: \"Can't connect to server on "
                          "'127.0.0.1' (115)\" when trying to connect")
            << 2
            << QStringLiteral("Serveur de base de données injoignable : la sauvegarde n'a pas "
                              "pu être faite.");
        QTest::newRow("anything else")
            << QByteArray("mariadb-dump: Couldn't execute 'SHOW TABLES': Lost connection") << 2
            << QStringLiteral("Échec mysqldump (code 2) : Couldn't execute 'SHOW TABLES': Lost "
                              "connection");
    }
    void dumpFailureNamesItsCause() {
        QFETCH(QByteArray, erreur);
        QFETCH(int, code);
        QFETCH(QString, message);
        SauvegardeService bonne(&credentials, TestDatabase::service(), auth, emplacements());
        const std::optional<QString> derniere = dump(bonne);
        QVERIFY(derniere);
        const QString contenu = lire(*derniere);

        EmplacementsSauvegarde e = emplacements();
        e.outilDump = faux(QStringLiteral("dump-en-panne"),
                           "for a; do case $a in --result-file=*) printf -- '-- MariaDB dump\\n"
                           "CREATE TABLE' > \"${a#--result-file=}\";; esac; done\necho '" +
                               QByteArray(erreur).replace('\'', "'\\''") + "' >&2\nexit " +
                               QByteArray::number(code));
        SauvegardeService s(&credentials, TestDatabase::service(), auth, e);
        QVERIFY(!dump(s));
        QCOMPARE(s.dernierMessage(), std::optional<QString>(message.arg(e.dossierSauvegardes)));
        QCOMPARE(journal().last(),
                 QStringLiteral("ERREUR mysqldump: ") + QString::fromUtf8(erreur));
        QCOMPARE(QDir(e.dossierSauvegardes).entryList(QDir::Files),
                 QStringList{QFileInfo(*derniere).fileName()});
        QCOMPARE(lire(*derniere), contenu);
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
        ecrire(racine->filePath(QStringLiteral("dump.sql")), reference);
        TestDatabase::service().query(QStringLiteral("INSERT INTO tarifs (nom) VALUES ('Gardé')"));
        const QString avant = EtatBase::empreinteComplete();
        EmplacementsSauvegarde e = emplacements();
        e.client = fauxClient(QStringLiteral("client-lent"), "touch \"$0.lance\"\nexec sleep 30");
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
        QCOMPARE(EtatBase::empreinteComplete(), avant);
        QCOMPARE(tablesDeTravail(), QStringLiteral("0"));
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
            << QStringLiteral("contient une instruction qu'une sauvegarde ne contient pas "
                              "(« LOAD »)");
        QTest::newRow("grant in an executed comment")
            << QByteArray("/*!40101 GRANT ALL ON *.* TO 'korvanel_user'@'%' */;")
            << QStringLiteral("contient une instruction qu'une sauvegarde ne contient pas "
                              "(« GRANT »)");
        QTest::newRow("the live database")
            << QByteArray("DROP TABLE IF EXISTS `BASE`.`tarifs`;")
            << QStringLiteral("désigne une table d'une autre base de données (« BASE.… »)");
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
        const QString toutAvant = EtatBase::empreinteComplete();
        piege.replace("TEMOIN", temoin.toUtf8())
            .replace("AUTRE", racine->filePath(QStringLiteral("autre.sql")).toUtf8())
            .replace("SECRET", racine->filePath(QStringLiteral("secret.txt")).toUtf8())
            .replace("BASE", TestDatabase::base().toUtf8());
        raison.replace(QStringLiteral("BASE"), TestDatabase::base());
        const QString chemin = racine->filePath(QStringLiteral("piege.sql"));
        ecrire(chemin, "DROP TABLE IF EXISTS `tarifs`;\nCREATE TABLE `tarifs` (v INT);\n" + piege +
                           "\nDROP TABLE `mouvements_stock`;\n" + kLigneFin);

        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY(!restaurer(s, chemin));
        QCOMPARE(s.dernierMessage().value_or(QString()),
                 QStringLiteral("Restauration refusée : le fichier ") + raison +
                     QStringLiteral(" (ligne 3). Rien n'a été modifié."));
        QCOMPARE(empreinteTables(tables), avant);
        QCOMPARE(EtatBase::empreinteComplete(), toutAvant);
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
        ecrire(racine->filePath(QStringLiteral("dump.sql")), reference);
        TestDatabase::service().query(QStringLiteral("INSERT INTO tarifs (nom) VALUES ('Gardé')"));
        const QString avant = EtatBase::empreinteComplete();
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY(!restaurer(s, racine->filePath(QStringLiteral("dump.sql"))));
        // The replay runs on the staging copy: its failure leaves the live tables alone.
        QVERIFY2(s.dernierMessage().value_or(QString()).startsWith(QStringLiteral(
                     "Restauration échouée : la mise à niveau du schéma a échoué (migration v30). "
                     "La base n'a pas été modifiée. Copie de sécurité de la base actuelle : "
                     "korvanel_")),
                 qPrintable(s.dernierMessage().value_or(QString())));
        QVERIFY(!QFileInfo::exists(temoin));
        QCOMPARE(EtatBase::empreinteComplete(), avant);
        QCOMPARE(tablesDeTravail(), QStringLiteral("0"));
        QVERIFY2(journal().last().startsWith(QStringLiteral("ERREUR rattrapage migration v30: ")),
                 qPrintable(journal().last()));
        QVERIFY2(journal().last().contains(erreur), qPrintable(journal().last()));
    }

    void safetyDumpFailureRefusesTheRestore() {
        EmplacementsSauvegarde e = emplacements();
        e.outilDump = faux(QStringLiteral("dump-en-panne"), "exit 3");
        e.client = faux(QStringLiteral("client-interdit"), "touch \"$0.lance\"; exit 0");
        ecrire(racine->filePath(QStringLiteral("dump.sql")), reference);
        SauvegardeService s(&credentials, TestDatabase::service(), auth, e);
        QVERIFY(!restaurer(s, racine->filePath(QStringLiteral("dump.sql"))));
        QVERIFY2(s.dernierMessage()->startsWith(QStringLiteral("Restauration refusée")),
                 qPrintable(*s.dernierMessage()));
        QVERIFY(s.dernierMessage()->contains(QStringLiteral("Échec mysqldump (code 3)")));
        QVERIFY(!QFileInfo::exists(e.client + QStringLiteral(".lance")));
    }

    // A restore that fails once it has started, for any reason, leaves every table as it
    // was: the file went into the staging database, never into the live one. A file that is
    // not whole does not even start.
    void failedRestoreChangesNothing_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("debut"); // the start of the message
        QTest::addColumn<QString>("fin");   // its end
        const QString incomplete = QStringLiteral("Sauvegarde incomplète : le fichier s'arrête à "
                                                  "la ligne ");
        const QString rien = QStringLiteral(", avant la fin de la sauvegarde. Rien n'a été "
                                            "modifié.");
        QTest::newRow("cut at a statement boundary") << u"entre"_s << incomplete << rien;
        QTest::newRow("cut inside a statement") << u"dedans"_s << incomplete << rien;
        const QString copie = QStringLiteral(". La base n'a pas été modifiée. Copie de sécurité de "
                                             "la base actuelle : korvanel_");
        QTest::newRow("failing statement in the middle")
            << u"instruction"_s
            << QStringLiteral("Restauration échouée : le serveur a refusé l'instruction de la "
                              "ligne ")
            << copie;
        QTest::newRow("client killed half-way")
            << u"tue"_s
            << QStringLiteral("Restauration échouée : le client SQL s'est arrêté brutalement "
                              "avant la fin")
            << copie;
    }
    void failedRestoreChangesNothing() {
        QFETCH(QString, cas);
        QFETCH(QString, debut);
        QFETCH(QString, fin);
        DatabaseService &db = TestDatabase::service();
        db.query(QStringLiteral("INSERT INTO tarifs (nom, stock_actuel) VALUES ('Bière 65cl', "
                                "12), ('Eau 1,5L', 3)"));
        db.query(QStringLiteral("INSERT INTO mouvements_stock (boisson_id, type_mouvement, "
                                "quantite, motif) SELECT 1, 'entree', seq, 'Réception' FROM "
                                "seq_1_to_2000"));
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        const std::optional<QString> sauvegarde = dump(s);
        QVERIFY(sauvegarde);
        const QByteArray contenu = lire(*sauvegarde).toUtf8();
        QFile::remove(*sauvegarde);
        // Today's rows differ from the backup's in every table the backup holds data for.
        db.query(QStringLiteral("UPDATE tarifs SET stock_actuel = stock_actuel + 1"));
        db.query(QStringLiteral("DELETE FROM mouvements_stock WHERE id % 2 = 0"));
        const QString avant = EtatBase::empreinteComplete();

        EmplacementsSauvegarde e = emplacements();
        QByteArray fichier = contenu;
        const qsizetype apresTarifs =
            contenu.indexOf("UNLOCK TABLES;\n", contenu.indexOf("INSERT INTO `tarifs`")) + 15;
        if (cas == u"entre"_s) {
            fichier = contenu.first(apresTarifs);
        } else if (cas == u"dedans"_s) {
            fichier = contenu.first(contenu.indexOf("INSERT INTO `tarifs`") + 40);
        } else if (cas == u"instruction"_s) {
            fichier = contenu.first(apresTarifs) + "INSERT INTO `table_absente` VALUES (1);\n" +
                      contenu.sliced(apresTarifs);
        } else {
            // The real client gets the first half of the file, then the run is killed.
            e.client = fauxClient(QStringLiteral("client-tue"),
                                  "head -c " + QByteArray::number(contenu.size() / 2) + " | '" +
                                      QStandardPaths::findExecutable(u"mariadb"_s).toUtf8() +
                                      "' \"$@\"\nkill -9 $$");
        }
        const QString chemin = ecrireDump(QStringLiteral("coupee.sql"), fichier);
        SauvegardeService r(&credentials, TestDatabase::service(), auth, e);
        QVERIFY(!restaurer(r, chemin));
        const QString message = r.dernierMessage().value_or(QString());
        QVERIFY2(message.startsWith(debut), qPrintable(message));
        QVERIFY2(message.contains(fin), qPrintable(message));
        QVERIFY(!message.contains(QLatin1String("code 1")));
        QCOMPARE(EtatBase::empreinteComplete(), avant);
        QCOMPARE(tablesDeTravail(), QStringLiteral("0"));
        if (cas == u"instruction"_s) {
            // The line is the one the client stopped at.
            const int ligne = static_cast<int>(fichier.first(apresTarifs).count('\n')) + 1;
            QVERIFY2(
                message.contains(QStringLiteral("ligne %1 du fichier (erreur 1146").arg(ligne)),
                qPrintable(message));
            QVERIFY(journal().last().startsWith(QStringLiteral("ERREUR restauration: ")));
        }
        // Only a restore that started made its safety copy, which the message names.
        const bool commencee = debut.startsWith(u"Restauration échouée"_s);
        QCOMPARE(r.listeSauvegardes().size(), commencee ? 1 : 0);
        if (commencee)
            QVERIFY(message.endsWith(r.listeSauvegardes().first().fileName() + u"."_s));
    }

    // A real dump of a shop's stock journal passes the check made before a restore, read in
    // the pieces a restore reads it in.
    void realDumpPassesTheCheck() {
        TestDatabase::service().query(
            QStringLiteral("INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, "
                           "stock_avant, stock_apres, motif, reference, created_by) SELECT seq % "
                           "500 + 1, 'entree', seq % 17, 100, 100 + seq % 17, 'Réception "
                           "l''épicerie; \\\\! system', CONCAT('APPRO-', seq % 900), 1 FROM "
                           "seq_1_to_200000"));
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        const std::optional<QString> chemin = dump(s);
        QVERIFY(chemin);
        QFile f(*chemin);
        QVERIFY(f.open(QIODevice::ReadOnly));
        AnalyseDump analyse;
        const auto raison = [&] {
            return analyse.refus() ? analyse.refus()->raison.toUtf8() : QByteArray();
        };
        for (QByteArray morceau = f.read(1 << 20); !morceau.isEmpty(); morceau = f.read(1 << 20))
            QVERIFY2(analyse.lire(morceau), raison().constData());
        QVERIFY2(analyse.terminer(), raison().constData());

        // Without its last line, as an older file may be, the program's dump still ends on
        // the statements that close it; cut before the last of those, it is a dump cut short.
        const QByteArray sansLigne = reference.first(reference.lastIndexOf("-- Dump completed"));
        const std::optional<AnalyseDump::Refus> entier = AnalyseDump::analyser(sansLigne);
        QVERIFY2(!entier, entier ? qPrintable(entier->raison) : "");
        const QByteArray coupe = sansLigne.first(sansLigne.lastIndexOf("/*"));
        const std::optional<AnalyseDump::Refus> incomplet = AnalyseDump::analyser(coupe);
        QVERIFY(incomplet && incomplet->incomplet);
    }

    // Another workstation reading the live tables in an open transaction holds the swap
    // up: after a few seconds the restore gives up, and nothing changed.
    void busyTablesFailTheSwap() {
        TestDatabase::service().query(QStringLiteral("INSERT INTO tarifs (nom) VALUES ('Gardé')"));
        const QString avant = EtatBase::empreinteComplete();
        QTemporaryFile options;
        const ParametresConnexion p = TestDatabase::parametres();
        QProcess autrePoste;
        autrePoste.start(QStandardPaths::findExecutable(u"mariadb"_s),
                         {ecrireOptions(options), u"-u"_s, p.utilisateur, u"-h"_s, u"127.0.0.1"_s,
                          u"--port=%1"_s.arg(p.port), TestDatabase::base(), u"-e"_s,
                          u"START TRANSACTION; SELECT COUNT(*) FROM tarifs; SELECT SLEEP(30);"_s});
        QVERIFY(autrePoste.waitForStarted());
        QTest::qWait(500);
        ecrire(racine->filePath(QStringLiteral("dump.sql")), reference);
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY(!restaurer(s, racine->filePath(QStringLiteral("dump.sql"))));
        autrePoste.kill();
        autrePoste.waitForFinished();
        QVERIFY2(s.dernierMessage().value_or(QString()).startsWith(QStringLiteral(
                     "Restauration échouée : la base est utilisée en ce moment par un autre poste "
                     "(plus de 5 s d'attente) ; réessayez quand il aura terminé. La base n'a pas "
                     "été modifiée.")),
                 qPrintable(s.dernierMessage().value_or(QString())));
        QCOMPARE(EtatBase::empreinteComplete(), avant);
        QCOMPARE(tablesDeTravail(), QStringLiteral("0"));
    }

    // The dump is the program's own with a db_version of the case's; the scripts write to a
    // table of the dump. A replay that fails leaves the live tables as they were.
    void migrationReplay_data() {
        QTest::addColumn<QByteArray>("versionDump"); // SQL that sets up db_version
        QTest::addColumn<QList<int>>("scripts");
        QTest::addColumn<int>("enPanne");
        QTest::addColumn<QList<int>>("joues"); // replayed, in this order
        QTest::addColumn<bool>("resultat");
        QTest::addColumn<QString>("message"); // the start of the last message; empty: none
        const QByteArray table = "DROP TABLE IF EXISTS `db_version`;\n";
        const QString echec7 = QStringLiteral("Restauration échouée : la mise à niveau du schéma "
                                              "a échoué (migration v7). La base n'a pas été "
                                              "modifiée. Copie de sécurité");
        const QString illisible = QStringLiteral("Restauration échouée : la version du schéma de "
                                                 "la sauvegarde n'a pas pu être lue. La base n'a "
                                                 "pas été modifiée. Copie de sécurité");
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
               avecAjout(reference, "DROP TABLE IF EXISTS `trace`;\nCREATE TABLE trace (v INT);\n" +
                                        versionDump + "\n"));
        const QString avant = EtatBase::empreinteComplete();
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        const bool ok = restaurer(s, racine->filePath(QStringLiteral("dump.sql")));
        QCOMPARE(ok, resultat);
        QVERIFY2(s.dernierMessage().value_or(QString()).startsWith(message) &&
                     (message.isEmpty() == !s.dernierMessage()),
                 qPrintable(s.dernierMessage().value_or(QString())));
        const QStringList lignes = journal();
        for (int v : joues) {
            QVERIFY(lignes.contains(
                QStringLiteral("Rattrapage migration v%1 après restauration...").arg(v)));
            QVERIFY(lignes.contains(QStringLiteral("Migration v%1 rattrapée.").arg(v)));
        }
        QCOMPARE(std::count_if(lignes.cbegin(), lignes.cend(),
                               [](const QString &l) { return l.endsWith(u" rattrapée."_s); }),
                 joues.size());
        if (enPanne)
            QVERIFY(lignes.last().startsWith(
                QStringLiteral("ERREUR rattrapage migration v%1: ").arg(enPanne)));
        if (!resultat) {
            QCOMPARE(EtatBase::empreinteComplete(), avant);
            return;
        }
        QList<int> trace;
        for (const Row &r :
             TestDatabase::service().query(QStringLiteral("SELECT v FROM trace ORDER BY v")).rows)
            trace << r.value("v").toInt();
        QCOMPARE(trace, joues);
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
            ecrire(f, reference);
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
        // The next manual dump brings the count back to ten, oldest first (by an account of
        // the restored database, which held none).
        auth.deconnecter();
        SessionTest::connecter(auth);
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
    // with nobody signed in, names the super administrator it has checked; the account, as
    // stored, must still be one.
    void demandesSelonLesDroits_data() {
        QTest::addColumn<QString>("demande");
        QTest::addColumn<QString>("droits"); // empty: nobody signed in
        QTest::addColumn<QString>("refus");  // empty: done
        QTest::newRow("restore without the right")
            << u"restaurer"_s << u"[12,1201]"_s << u"Droit refusé : Restauration"_s;
        QTest::newRow("restore with the right") << u"restaurer"_s << u"[12,1205]"_s << QString();
        QTest::newRow("restore with nobody signed in")
            << u"restaurer"_s << QString() << u"Aucun utilisateur connecté"_s;
        QTest::newRow("restore from the sign-in screen")
            << u"restaurer"_s << u"super_admin"_s << QString();
        QTest::newRow("restore from the sign-in screen naming an administrator")
            << u"restaurer"_s << u"admin_nomme"_s << u"Droit refusé : Restauration"_s;
        QTest::newRow("restore from the sign-in screen naming an account switched off")
            << u"restaurer"_s << u"super_admin_inactif"_s << u"Droit refusé : Restauration"_s;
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
        ecrire(racine->filePath(u"dump.sql"_s),
               avecAjout(reference, "INSERT INTO banques (nom) VALUES ('Restaurée');\n"));
        auth.deconnecter();
        std::optional<int> superAdmin;
        if (droits == u"super_admin"_s || droits == u"super_admin_inactif"_s ||
            droits == u"admin_nomme"_s)
            superAdmin = DonneesTest::utilisateur(
                {.role = droits == u"admin_nomme"_s ? u"admin"_s : u"super_admin"_s,
                 .actif = droits != u"super_admin_inactif"_s});
        else if (droits == u"inactif"_s)
            TestDatabase::service().query(u"UPDATE utilisateurs SET actif = 0 WHERE id = :id"_s,
                                          {{u"id"_s, SessionTest::connecter(auth)}});
        else if (!droits.isEmpty())
            SessionTest::connecter(auth, {.role = u"gerant"_s, .permissions = droits});

        bool ok = false;
        if (demande == u"restaurer"_s)
            ok = restaurer(s, racine->filePath(u"dump.sql"_s), superAdmin);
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
