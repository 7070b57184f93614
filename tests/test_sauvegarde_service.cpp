/*
 * Runs the backup service against a real database server, covering dumps, retention, tool
 * failures, cancellation, restores through a staging database, content checks, migration replay
 * after a restore, file modes, deletion limits, shutdown and rights. Failures, delays and kills
 * are forced by swapping the client or dump tool for shell scripts written into each test's
 * temporary folder. initTestCase keeps one dump of the emptied database, which many tests restore
 * or edit. init gives every test a fresh folder, an emptied database and a signed-in session.
 * Outcomes are judged by the last message, the log, the backups folder and whole-database
 * fingerprints.
 */
#include "core/utils/gzip.h"
#include "services/acces/auth_service.h"
#include "services/acces/credentials_service.h"
#include "services/base/database_service.h"
#include "services/donnees/analyse_dump.h"
#include "services/donnees/sauvegarde_service.h"
#include "services/donnees/schema_reference.h"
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

// Reads a whole file as UTF-8. A file that cannot be opened reads as an empty string, so a missing
// log or dump gives an empty result instead of an error.
QString lire(const QString &chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A failed open records a test failure through QVERIFY, which only returns from this helper. The
// caller carries on and fails later on the missing content.
void ecrire(const QString &chemin, const QByteArray &contenu) {
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

// Returns the first column of the first row, as text. Counts come back as strings such as "0",
// which is why the tests compare them with string literals.
QString scalaire(const QString &sql) {
    return TestDatabase::service().query(sql).first().first().toString();
}

// The closing comment a dump ends with. The hand-made dumps end with it too, so the service sees
// them as whole.
const QByteArray kLigneFin = "\n-- Dump completed on 2026-12-15  7:02:21\n";

// A dump with `sql` added after its last statement: still whole, as the dump tool ends it.
QByteArray avecAjout(const QByteArray &dump, const QByteArray &sql) {
    // Everything before the last end line is kept, closing statements included. The extra SQL goes
    // after them, and a new end line closes the file; with the reference dump this appends, for
    // instance, one INSERT into banques.
    const qsizetype fin = dump.lastIndexOf("-- Dump completed");
    return dump.first(fin) + sql + kLigneFin;
}

// The tables the staging database holds (none between two restores).
QString tablesDeTravail() {
    // Counts the tables in the database named after the live one with the _restauration suffix,
    // returned as text. Every restore that has ended is expected to leave "0".
    return scalaire(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                   "table_schema = CONCAT(DATABASE(), '_restauration')"));
}

// The dump with these tables alone (their definitions and rows), as a dump of them is.
QByteArray garderTables(const QByteArray &dump, const QStringList &tables) {
    // Each table's section begins with this comment and runs to the next one, holding the table's
    // definition and its rows.
    const QByteArray marque = "--\n-- Table structure for table `";
    // The line restoring the session's time zone closes the last section; everything from it on is
    // copied back whole.
    const qsizetype fin = dump.lastIndexOf("/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE");
    qsizetype i = dump.indexOf(marque);
    // The header before the first table is kept as it is.
    QByteArray resultat = dump.first(i);
    while (i < fin) {
        // A section ends at the next marker, or at the trailer when no marker comes before it.
        qsizetype suivant = dump.indexOf(marque, i + 1);
        if (suivant < 0 || suivant > fin)
            suivant = fin;
        const qsizetype nom = i + marque.size();
        // The table name is read from the marker's opening backtick to the next backtick. The
        // section is copied only when that name is in the list.
        if (tables.contains(QString::fromUtf8(dump.mid(nom, dump.indexOf('`', nom) - nom))))
            resultat += dump.mid(i, suivant - i);
        i = suivant;
    }
    return resultat + dump.sliced(fin);
}

// `avant` becomes `apres` in the definition of `table` alone; its rows stay as they are.
QByteArray changerDefinition(const QByteArray &dump, const QByteArray &table,
                             const QByteArray &avant, const QByteArray &apres) {
    // The definition spans from its CREATE TABLE to the first semicolon that ends a line. The
    // replacement therefore cannot reach the table's INSERT rows or any other table.
    const qsizetype debut = dump.indexOf("CREATE TABLE `" + table + "`");
    const qsizetype fin = dump.indexOf(";\n", debut);
    QByteArray definition = dump.mid(debut, fin - debut);
    // Text absent from the definition aborts the run, so a change to the reference dump cannot
    // leave a row testing an unaltered file.
    if (!definition.contains(avant))
        qFatal("%s is not in the definition of %s", avant.constData(), table.constData());
    return dump.first(debut) + definition.replace(avant, apres) + dump.sliced(fin);
}

// The columns of a database of the test server, as the server describes them.
QList<SchemaReference::Colonne> colonnesDe(const QString &base) {
    // Ordered by table and then by column position, so two databases with the same columns give
    // the same text through SchemaReference::texte.
    QList<SchemaReference::Colonne> colonnes;
    for (const Row &r : TestDatabase::service()
                            .query(QStringLiteral("SELECT table_name AS t, column_name AS c, "
                                                  "column_type AS y FROM "
                                                  "information_schema.columns WHERE table_schema "
                                                  "= :b ORDER BY table_name, ordinal_position"),
                                   {{QStringLiteral("b"), base}})
                            .rows)
        colonnes.append({r.value(QStringLiteral("t")).toString(),
                         r.value(QStringLiteral("c")).toString(),
                         r.value(QStringLiteral("y")).toString()});
    return colonnes;
}

// Writes the test server's password into a client option file and returns the option that names
// it. The password thus reaches the client without appearing among its arguments, and the caller
// keeps the QTemporaryFile alive while the process runs.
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
    // Every service built here receives the address of these credentials, which secrets owns.
    CredentialsService &credentials = secrets.credentials;
    // One AuthService serves the whole class. init signs it in for each test, and some tests sign
    // out and in again once a restore has replaced the accounts.
    AuthService auth{TestDatabase::service()};
    // Replaced in init, so each test gets its own empty folder with logs and migrations
    // subfolders. The previous test's folder goes away with its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> racine;
    QByteArray reference; // a dump of the empty test database, made by the program

    // Locations rooted in the test's folder, with migrations read from its migrations subfolder,
    // which init leaves empty. Tests write migration_vN.sql files there to decide what a restore
    // replays. The one-argument call used elsewhere gives a migrations folder holding the
    // program's own scripts.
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
        // The real client, run through exec for any command line that contains -e, which is every
        // single-statement run.
        const QByteArray reel = QStandardPaths::findExecutable(QStringLiteral("mariadb")).toUtf8();
        // A run without -e gets its SQL on standard input, as a load or a replay does. The
        // chargement text decides what happens to that input, including whether it runs the real
        // client itself.
        return faux(nom,
                    "for a; do [ \"$a\" = -e ] && exec '" + reel + "' \"$@\"; done\n" + chargement);
    }

    // A stand-in for a server tool, for the failures and long runs a real one rarely shows.
    QString faux(const QString &nom, const QByteArray &corps) {
        // Written as a /bin/sh script and made executable by its owner alone, so the service can
        // start it where it would start a real tool.
        const QString chemin = racine->filePath(nom);
        ecrire(chemin, "#!/bin/sh\n" + corps + "\n");
        QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        return chemin;
    }

    // Starts a manual dump and spins the event loop until its callback runs. It returns the file's
    // path, or nullopt when the dump is refused.
    static std::optional<QString> dump(SauvegardeService &s) {
        bool fini = false;
        std::optional<QString> chemin;
        s.sauvegarderMaintenant([&](std::optional<QString> c) {
            chemin = c;
            fini = true;
        });
        // A dump still running after a minute aborts the whole test program rather than leaving
        // the run hanging.
        if (!QTest::qWaitFor([&] { return fini; }, 60000))
            qFatal("dump did not end");
        // The refusal's message is printed, so a failing check on the result shows why.
        if (!chemin)
            qWarning("dump refused: %s", qPrintable(s.dernierMessage().value_or(QString())));
        return chemin;
    }
    // The same wait for an automatic dump, whose callback only says whether it succeeded.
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
    // When superAdmin is given, it is passed on as the account the sign-in screen checked. With
    // nullopt, the signed-in session's rights apply, as demandesSelonLesDroits shows.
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
        // Allows two minutes, since a restore loads a file, replays scripts and writes a safety
        // copy.
        if (!QTest::qWaitFor([&] { return fini; }, 120000))
            qFatal("restore did not end");
        // Once the callback has run, the service must report neither a restore nor a dump in
        // progress. Anything else means the callback came before its work ended.
        if (s.restaurationEnCours() || s.enCours())
            qFatal("still busy after the restore ended");
        return ok;
    }
    // The log's entries without their time stamps; a tool's error output may run over
    // several lines of one entry.
    QStringList journal() const {
        QStringList entrees;
        // Matches the 22-character time-stamp prefix: a bracket, ten characters of date, a space,
        // eight of time, a bracket and a space. This is why mid(22) keeps the rest of the line.
        static const QRegularExpression horodatage(
            QStringLiteral("^\\[\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\] "));
        for (const QString &l : lire(racine->filePath(QStringLiteral("logs/backup.log")))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // A line without the prefix belongs to the entry before it and is joined with a
            // newline. A file whose first line lacks the prefix aborts the run.
            if (horodatage.match(l).hasMatch())
                entrees << l.mid(22);
            else if (!entrees.isEmpty())
                entrees.last() += QLatin1Char('\n') + l;
            else
                qFatal("log starts without a time stamp: %s", qPrintable(l));
        }
        return entrees;
    }

    // A backup, made by the program, of a database the migrations up to `version` built and
    // `lignes` then filled, as an older version of the program left it. Empty when none.
    QString dumpDeVersion(int version, const QString &lignes) {
        // A separate database named after the test one with a _v<version> suffix. The scope guard
        // drops it again on every return from this function.
        const QString ancienne = TestDatabase::base() + u"_v%1"_s.arg(version);
        auto retirer = qScopeGuard(
            [&] { TestDatabase::admin(u"DROP DATABASE IF EXISTS `%1`"_s.arg(ancienne)); });
        TestDatabase::admin(u"DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET "
                            "utf8mb4 COLLATE utf8mb4_general_ci"_s.arg(ancienne));
        const QDir migrations(
            TestDatabase::emplacementsSauvegarde(racine->path()).dossierMigrations);
        QByteArray schema;
        // Every migration_v<n>.sql from 1 to version that exists is appended in order, each
        // followed by a newline. The rows are then run after the whole schema.
        for (int v = 1; v <= version; ++v)
            if (migrations.exists(u"migration_v%1.sql"_s.arg(v)))
                schema += lire(migrations.filePath(u"migration_v%1.sql"_s.arg(v))).toUtf8() + '\n';
        // Runs as the server's administrator on the older database alone.
        TestDatabase::admin(QString::fromUtf8(schema) + lignes, ancienne);
        EmplacementsSauvegarde e = TestDatabase::emplacementsSauvegarde(racine->path());
        // Only the database name differs from the test's locations, so the same dump tool and
        // options write the file.
        e.base = ancienne;
        SauvegardeService s(&credentials, TestDatabase::service(), auth, e);
        bool fini = false;
        const QString fichier = racine->filePath(u"v%1.sql"_s.arg(version));
        // The callback's path is ignored; success is judged by the file's end line below.
        s.sauvegarderVers(fichier, [&](std::optional<QString>) { fini = true; });
        if (!QTest::qWaitFor([&] { return fini; }, 60000))
            qFatal("dump of the older database did not end");
        // An empty result tells the caller the dump did not finish, and callers check for it
        // before restoring.
        return lire(fichier).contains(u"Dump completed"_s) ? fichier : QString();
    }

private slots:
    void initTestCase() {
        // The organization and application names give this test its own QSettings store, which
        // firstCheckDumpsAtOnce reads and clears.
        QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_sauvegarde_service"));
        TestDatabase::preparer(QStringLiteral("sauvegarde"));
        // Emptied first, so the reference holds the schema and none of the rows a test adds.
        TestDatabase::vider();
        // The reference is dumped into a throwaway folder, so no test's backups folder or log ever
        // holds it.
        QTemporaryDir dossier;
        SauvegardeService s(&credentials, TestDatabase::service(), auth,
                            TestDatabase::emplacementsSauvegarde(dossier.path()));
        bool fini = false;
        s.sauvegarderVers(dossier.filePath(QStringLiteral("reference.sql")),
                          [&](std::optional<QString>) { fini = true; });
        QVERIFY(QTest::qWaitFor([&] { return fini; }, 60000));
        reference = lire(dossier.filePath(QStringLiteral("reference.sql"))).toUtf8();
        // Checks that the reference is whole, so later failures cannot come from a cut reference.
        QVERIFY(reference.contains("-- Dump completed"));
    }

    void init() {
        // The old folder, with every backup and log the last test left, is removed when this
        // assignment destroys the previous QTemporaryDir.
        racine = std::make_unique<QTemporaryDir>();
        QDir(racine->path()).mkpath(QStringLiteral("logs"));
        QDir(racine->path()).mkpath(QStringLiteral("migrations"));
        TestDatabase::oublierRestaurations();
        TestDatabase::vider();
        // Signs out and in again after the database is emptied, so the session's account is a row
        // of the emptied database.
        auth.deconnecter();
        SessionTest::connecter(auth);
    }

    // The program's own list of the schema is what its migrations build, no more, no less.
    void referenceSchemaIsWhatTheMigrationsBuild() {
        // Columns of the test database, which the migrations built, as the server describes them.
        const QList<SchemaReference::Colonne> construites = colonnesDe(TestDatabase::base());
        const QString attendu = SchemaReference::texte(construites);
        // On a mismatch the expected text is written next to the test binary, and the test fails
        // naming that path so the program's list can be compared against it.
        if (SchemaReference::texte(SchemaReference::colonnes()) != attendu) {
            const QString liste =
                QCoreApplication::applicationDirPath() + QStringLiteral("/schema_migrations.txt");
            ecrire(liste, attendu.toUtf8());
            QFAIL(qPrintable(QStringLiteral("the list in schema_reference.cpp differs from what "
                                            "the migrations build, written to ") +
                             liste));
        }
        // ecart must also find no difference, so the text form and the program's own comparison
        // agree.
        QCOMPARE(SchemaReference::ecart(construites), std::nullopt);
    }

    void dumpThenRestoreGivesTheSameData() {
        DatabaseService &db = TestDatabase::service();
        // A fractional stock and a comma in a name check that values come back exactly, not just
        // the row counts.
        db.query(QStringLiteral("INSERT INTO tarifs (nom, stock_actuel, prix_achat) VALUES "
                                "('Bière 65cl', 120.5, 450), ('Eau 1,5L', 30, 200)"));
        // 300 movement rows, so the dump holds more than a few INSERT values.
        for (int i = 0; i < 300; ++i)
            db.query(QStringLiteral("INSERT INTO mouvements_stock (boisson_id, type_mouvement, "
                                    "quantite, motif) VALUES (1, 'entree', :q, 'Réception')"),
                     {{"q", i}});
        const QString avant = scalaire(QStringLiteral("CHECKSUM TABLE tarifs")) +
                              scalaire(QStringLiteral("SELECT COUNT(*) FROM mouvements_stock"));
        // CHECKSUM TABLE gives one checksum row per table; the row lists are compared before and
        // after.
        const auto sommes = [&] {
            return db.query(QStringLiteral("CHECKSUM TABLE tarifs, mouvements_stock")).rows;
        };
        const QList<Row> sommesAvant = sommes();

        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        // Counts the service's changed signals; one dump is expected to emit at least two.
        QSignalSpy notifications(&s, &SauvegardeService::changed);
        const std::optional<QString> chemin = dump(s);
        QVERIFY2(chemin, qPrintable(s.dernierMessage().value_or(QString())));
        // The manual dump's file name carries the date followed by hours and minutes, in the form
        // yyyy-MM-dd_HHmm.
        QVERIFY(QRegularExpression(QStringLiteral("/korvanel_\\d{4}-\\d{2}-\\d{2}_\\d{4}\\.sql$"))
                    .match(*chemin)
                    .hasMatch());
        QVERIFY(s.derniereSauvegarde().has_value());
        QVERIFY(notifications.count() >= 2);
        // After a successful dump the log holds exactly one entry, naming the file.
        QCOMPARE(journal(), QStringList{QStringLiteral("Sauvegarde réussie: ") + *chemin});

        // The live data now differs from the backup, so the checksums after the restore can only
        // match if the file was really loaded.
        db.query(QStringLiteral("DELETE FROM mouvements_stock WHERE id > 10"));
        db.query(QStringLiteral("UPDATE tarifs SET stock_actuel = 0"));
        // A table the backup does not hold, and what a restore cut short by the end of the
        // program left in the staging database.
        TestDatabase::admin(QStringLiteral("CREATE TABLE en_trop (v INT)"), TestDatabase::base());
        // A staging database with one table, left as an unfinished restore would leave it. The
        // restore must get past it and leave the staging database empty.
        TestDatabase::admin(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1_restauration`; "
                                           "CREATE TABLE `%1_restauration`.reste (v INT)")
                                .arg(TestDatabase::base()));
        // The restore must succeed with no message at all, despite both extra tables.
        QVERIFY2(restaurer(s, *chemin), qPrintable(s.dernierMessage().value_or(QString())));
        QCOMPARE(sommes(), sommesAvant);
        Q_UNUSED(avant);
        QCOMPARE(s.dernierMessage(), std::nullopt);
        // The restore replaces the whole database: the table it does not hold went with the
        // replaced ones, into their copy, and nothing is left beside the live tables.
        QCOMPARE(scalaire(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                         "table_schema = DATABASE() AND table_name IN "
                                         "('en_trop', 'reste')")),
                 QStringLiteral("0"));
        // Afterwards neither the staging database nor the one with the _remplacee suffix keeps a
        // table.
        QCOMPARE(tablesDeTravail(), QStringLiteral("0"));
        QCOMPARE(scalaire(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                         "table_schema = CONCAT(DATABASE(), '_remplacee')")),
                 QStringLiteral("0"));
        // The replaced data was kept, as a manual backup of its own.
        QCOMPARE(s.listeSauvegardes().size(), 2);
        // Two files are listed: the dump, and a safety copy under another name. The copy holds the
        // extra table's definition, so what the restore removed can still be found.
        QVERIFY(s.copieSecurite() && *s.copieSecurite() != *chemin);
        QVERIFY(lire(*s.copieSecurite()).contains(QLatin1String("CREATE TABLE `en_trop`")));
        QVERIFY(journal().contains(QStringLiteral("Restauration réussie depuis ") + *chemin));
        // The log names each live table the backup lacked, here en_trop alone.
        QVERIFY(journal().contains(QStringLiteral("Tables absentes de la sauvegarde, retirées "
                                                  "après leur copie: en_trop")));
    }

    void retentionKeepsTheTenNewest() {
        // Twelve manual files with modification times a day apart, starting 30 days ago, so number
        // 0 is the oldest. Their upper-case extension still counts them as backups.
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
        // The automatic pair and a file that is not a backup must survive any retention.
        ecrire(dossier + QStringLiteral("/korvanel_auto.sql"), "--");
        ecrire(dossier + QStringLiteral("/korvanel_auto_prev.sql"), "--");
        ecrire(dossier + QStringLiteral("/notes.txt"), "--");
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY(dump(s));
        const QStringList restants = QDir(dossier).entryList(QDir::Files);
        // Once the new dump exists there are 13 manual files: the three oldest go, which leaves
        // ten, plus the two automatic files and notes.txt.
        QCOMPARE(restants.size(), 10 + 3);
        QVERIFY(restants.contains(QStringLiteral("korvanel_auto.sql")));
        QVERIFY(restants.contains(QStringLiteral("korvanel_auto_prev.sql")));
        QVERIFY(restants.contains(QStringLiteral("notes.txt")));
        // The three oldest manual files went (the new dump is the newest).
        for (int i = 0; i < 3; ++i)
            QVERIFY(!restants.contains(QStringLiteral("korvanel_ancien_%1.SQL").arg(i)));
        // 12 are listed: the ten manual files and the two automatic ones, since notes.txt is not a
        // backup.
        QCOMPARE(s.listeSauvegardes().size(), 12);
    }

    void automaticPairRotatesOnlyAfterSuccess() {
        const QString dossier = emplacements().dossierSauvegardes;
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        // On the first run there is no previous automatic file, so nothing moves to the _prev
        // name.
        QVERIFY(automatique(s));
        const QString premier = lire(dossier + QStringLiteral("/korvanel_auto.sql"));
        QVERIFY(premier.contains(QLatin1String("CREATE TABLE `tarifs`")));
        QVERIFY(!QFileInfo::exists(dossier + QStringLiteral("/korvanel_auto_prev.sql")));
        TestDatabase::service().query(
            QStringLiteral("INSERT INTO tarifs (nom) VALUES ('Deuxième')"));
        QVERIFY(automatique(s));
        // The second run moves the first file to the _prev name byte for byte and writes the new
        // row into the current file.
        QCOMPARE(lire(dossier + QStringLiteral("/korvanel_auto_prev.sql")), premier);
        const QString second = lire(dossier + QStringLiteral("/korvanel_auto.sql"));
        QVERIFY2(second.contains(QStringLiteral("Deuxième")), qPrintable(second.right(3000)));

        EmplacementsSauvegarde e = emplacements();
        // The dump tool is a script that prints a refusal on its error output and writes "partiel"
        // into whatever file --result-file names. It then exits with code 2.
        e.outilDump = faux(QStringLiteral("dump-en-panne"),
                           "echo 'connexion refusée' >&2\nfor a; do case $a in "
                           "--result-file=*) echo partiel > \"${a#--result-file=}\";; esac; "
                           "done\nexit 2");
        SauvegardeService enPanne(&credentials, TestDatabase::service(), auth, e);
        QVERIFY(!automatique(enPanne));
        QCOMPARE(enPanne.dernierMessage(), std::optional<QString>(QStringLiteral(
                                               "Échec mysqldump (code 2) : connexion refusée")));
        // A failed run changes neither automatic file: the pair only rotates once a new dump is
        // whole.
        QCOMPARE(lire(dossier + QStringLiteral("/korvanel_auto.sql")), second);
        QCOMPARE(lire(dossier + QStringLiteral("/korvanel_auto_prev.sql")), premier);
        // Only the two automatic files remain, so the partial file the script wrote under the
        // service's chosen name was removed.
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
        // Each row gives a tool error text and an exit code. The first three are recognised and
        // turned into a French cause; the last falls through to the generic form with the exit
        // code and the tool's own text.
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
        // A good dump is made first; the failure must leave it untouched.
        SauvegardeService bonne(&credentials, TestDatabase::service(), auth, emplacements());
        const std::optional<QString> derniere = dump(bonne);
        QVERIFY(derniere);
        const QString contenu = lire(*derniere);

        EmplacementsSauvegarde e = emplacements();
        // The script writes the start of a dump into the requested result file, prints the row's
        // error text and exits with the row's code. Each single quote in the text is closed,
        // escaped and reopened so the shell's single-quoted echo prints it intact.
        e.outilDump = faux(QStringLiteral("dump-en-panne"),
                           "for a; do case $a in --result-file=*) printf -- '-- MariaDB dump\\n"
                           "CREATE TABLE' > \"${a#--result-file=}\";; esac; done\necho '" +
                               QByteArray(erreur).replace('\'', "'\\''") + "' >&2\nexit " +
                               QByteArray::number(code));
        SauvegardeService s(&credentials, TestDatabase::service(), auth, e);
        QVERIFY(!dump(s));
        // The folder named in the message is the service's backups folder.
        QCOMPARE(s.dernierMessage(), std::optional<QString>(message.arg(e.dossierSauvegardes)));
        // The log keeps the tool's own text, whatever French cause the message gives.
        QCOMPARE(journal().last(),
                 QStringLiteral("ERREUR mysqldump: ") + QString::fromUtf8(erreur));
        // The folder holds only the good dump, with its content unchanged, so the partial start
        // was removed.
        QCOMPARE(QDir(e.dossierSauvegardes).entryList(QDir::Files),
                 QStringList{QFileInfo(*derniere).fileName()});
        QCOMPARE(lire(*derniere), contenu);
    }

    void cancelledDumpLeavesNoFile() {
        EmplacementsSauvegarde e = emplacements();
        // A dump tool that only sleeps for 30 seconds, so the dump is still running when the test
        // acts.
        e.outilDump = faux(QStringLiteral("dump-lent"), "exec sleep 30");
        SauvegardeService s(&credentials, TestDatabase::service(), auth, e);
        bool fini = false;
        // Starts as "?" so that a callback that never ran fails the comparison with nullopt.
        std::optional<QString> chemin = QStringLiteral("?");
        s.sauvegarderMaintenant([&](std::optional<QString> c) {
            chemin = c;
            fini = true;
        });
        // The dump counts as running as soon as sauvegarderMaintenant returns.
        QVERIFY(s.enCours());
        // Refused while the dump runs, and nothing is started.
        bool restaure = true;
        // The restore callback has already run, refusing, by the time restaurer returns, since
        // restaure reads false on the next line.
        s.restaurer(QStringLiteral("/tmp/x.sql"), [&](bool ok) { restaure = ok; });
        QVERIFY(!restaure);
        QCOMPARE(s.dernierMessage(), std::optional<QString>(QStringLiteral(
                                         "Une sauvegarde ou restauration est déjà en cours.")));
        // Lets the event loop run for 300 ms before the cancellation.
        QTest::qWait(300);
        s.annuler();
        // Within 10 s of annuler the callback follows with no path, and the service keeps no file.
        QTRY_VERIFY_WITH_TIMEOUT(fini, 10000);
        QCOMPARE(chemin, std::nullopt);
        QCOMPARE(s.dernierMessage(), std::optional<QString>(QStringLiteral("Sauvegarde annulée.")));
        QVERIFY(s.listeSauvegardes().isEmpty());
        QCOMPARE(journal(), QStringList{QStringLiteral("Sauvegarde annulée par l'utilisateur")});
    }

    // A cancellation is honoured at every step before the swap, and nothing changed; once the
    // live tables are swapped out, the restore goes to its end.
    void cancelledRestore_data() {
        QTest::addColumn<QString>("etape");
        QTest::newRow("while the file is checked") << u"verification"_s;
        QTest::newRow("while the file loads") << u"chargement"_s;
        QTest::newRow("while the scripts are replayed") << u"rattrapage"_s;
        QTest::newRow("while the replaced tables are copied") << u"copie"_s;
    }
    void cancelledRestore() {
        QFETCH(QString, etape);
        // A replay script exists for version 30, so a restore of the reference has a replay step
        // to stop in. The table that script creates shows whether the replay ran.
        ecrire(racine->filePath(QStringLiteral("migrations/migration_v30.sql")),
               "CREATE TABLE jamais (v INT);");
        ecrire(racine->filePath(QStringLiteral("dump.sql")), reference);
        // A row the reference lacks, so a load that reached the live tables would lose it and
        // change the fingerprint.
        TestDatabase::service().query(QStringLiteral("INSERT INTO tarifs (nom) VALUES ('Gardé')"));
        const QString avant = EtatBase::empreinteComplete();
        EmplacementsSauvegarde e = emplacements();
        // The step's tool stands still, once it has said so, until it is killed.
        const QByteArray motif = etape == u"chargement"_s   ? "*/dump.sql"
                                 : etape == u"rattrapage"_s ? "*/migration_v30.sql"
                                                            : "-";
        const QByteArray client = QStandardPaths::findExecutable(u"mariadb"_s).toUtf8();
        // The client script looks at what its standard input points to. When that matches the
        // step's pattern, it creates a <script>.lance marker and sleeps; otherwise it runs the
        // real client. The "-" pattern matches only an input literally named "-", so in the check
        // and copy steps the client goes straight through.
        e.client = fauxClient(QStringLiteral("client-lent"),
                              "case \"$(readlink /proc/$$/fd/0)\" in " + motif +
                                  ") touch \"$0.lance\"; exec sleep 30;; esac\nexec '" + client +
                                  "' \"$@\"");
        QString lance = e.client + QStringLiteral(".lance");
        // For the copy step, the dump tool that writes the safety copy creates its marker and
        // pauses a second before running the real tool.
        if (etape == u"copie"_s) {
            e.outilDump =
                faux(QStringLiteral("dump-lent"),
                     "touch \"$0.lance\"; sleep 1; exec '" +
                         QStandardPaths::findExecutable(u"mariadb-dump"_s).toUtf8() + "' \"$@\"");
            lance = e.outilDump + QStringLiteral(".lance");
        }
        SauvegardeService s(&credentials, TestDatabase::service(), auth, e);
        bool fini = false, ok = false;
        s.restaurer(racine->filePath(QStringLiteral("dump.sql")), [&](bool r) {
            ok = r;
            fini = true;
        });
        // In every step but the check, the cancellation waits for the marker, so it lands while
        // the step's tool is running. During the check it is sent right after the call.
        if (etape != u"verification"_s)
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lance), 30000);
        s.annuler();
        QTRY_VERIFY_WITH_TIMEOUT(fini, 30000);
        const QString tablesJamais = scalaire(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                           "DATABASE() AND table_name = 'jamais'"));
        // Whatever the step, the staging database ends up empty.
        QCOMPARE(tablesDeTravail(), QStringLiteral("0"));
        if (etape == u"copie"_s) {
            // A cancellation after the swap is not honoured: the restore succeeds and the replay
            // creates its table. tarifs holds the reference's empty content, and the safety copy
            // keeps the row added before.
            QVERIFY2(ok, qPrintable(s.dernierMessage().value_or(QString())));
            QCOMPARE(s.dernierMessage(), std::nullopt);
            QCOMPARE(tablesJamais, QStringLiteral("1"));
            QCOMPARE(scalaire(QStringLiteral("SELECT COUNT(*) FROM tarifs")), QStringLiteral("0"));
            QCOMPARE(s.listeSauvegardes().size(), 1);
            QVERIFY(lire(*s.copieSecurite()).contains(QStringLiteral("Gardé")));
            return;
        }
        QVERIFY(!ok);
        QCOMPARE(s.dernierMessage(),
                 std::optional<QString>(QStringLiteral("Restauration annulée.")));
        QCOMPARE(journal().last(), QStringLiteral("Restauration annulée par l'utilisateur"));
        // A cancelled restore leaves the whole database as it was, replay included, and makes no
        // safety copy.
        QCOMPARE(EtatBase::empreinteComplete(), avant);
        QCOMPARE(tablesJamais, QStringLiteral("0"));
        QVERIFY(s.listeSauvegardes().isEmpty());
        // Cancelled during the check, the file never reached the client.
        if (etape == u"verification"_s)
            QVERIFY(!journal().join(' ').contains(QLatin1String("Rattrapage")));
    }

    // A file holding what no backup holds is refused before anything of it runs: no shell,
    // no other file, no local file read for the server, not one of its statements applied
    // (those before the line included), not even the safety copy made.
    void craftedDumpChangesNothing_data() {
        QTest::addColumn<QByteArray>("piege"); // the dump's third line
        QTest::addColumn<QString>("raison");
        // craftedDumpChangesNothing replaces the words TEMOIN, AUTRE, SECRET and BASE in each trap
        // with a witness path, a second SQL file, a secret file and the live database's name.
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
        // With NO_BACKSLASH_ESCAPES a backslash is an ordinary character, so 'a\' becomes a whole
        // string and the \! after it would reach the client as a command. The check refuses the
        // mode change itself.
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
        // Two products and one movement, so dropping either table or changing tarifs would show in
        // the fingerprint.
        db.query(QStringLiteral("INSERT INTO tarifs (nom, stock_actuel) VALUES ('Bière 65cl', "
                                "12), ('Eau 1,5L', 3)"));
        db.query(QStringLiteral("INSERT INTO mouvements_stock (boisson_id, type_mouvement, "
                                "quantite, motif) VALUES (1, 'entree', 12, 'Réception')"));
        const QStringList tables{QStringLiteral("SELECT * FROM tarifs"),
                                 QStringLiteral("SELECT * FROM mouvements_stock")};
        const QString avant = empreinteTables(tables);
        const QString temoin = racine->filePath(QStringLiteral("temoin"));
        // autre.sql would drop tarifs if the \. trap sourced it, and secret.txt is the file the
        // LOAD trap would read.
        ecrire(racine->filePath(QStringLiteral("autre.sql")), "DROP TABLE tarifs;\n");
        ecrire(racine->filePath(QStringLiteral("secret.txt")), "Volé\n");
        const QString toutAvant = EtatBase::empreinteComplete();
        // Points the traps at this test's own files and database; the expected reason gets the
        // same database name.
        piege.replace("TEMOIN", temoin.toUtf8())
            .replace("AUTRE", racine->filePath(QStringLiteral("autre.sql")).toUtf8())
            .replace("SECRET", racine->filePath(QStringLiteral("secret.txt")).toUtf8())
            .replace("BASE", TestDatabase::base().toUtf8());
        raison.replace(QStringLiteral("BASE"), TestDatabase::base());
        const QString chemin = racine->filePath(QStringLiteral("piege.sql"));
        // Two statements that would replace tarifs come before the trap, and one that drops
        // mouvements_stock comes after it. Running any line before or after the trap would
        // therefore change the fingerprint, and the end line makes the file whole.
        ecrire(chemin, "DROP TABLE IF EXISTS `tarifs`;\nCREATE TABLE `tarifs` (v INT);\n" + piege +
                           "\nDROP TABLE `mouvements_stock`;\n" + kLigneFin);

        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY(!restaurer(s, chemin));
        // The message gives the trap's line, 3, and says nothing was changed.
        QCOMPARE(s.dernierMessage().value_or(QString()),
                 QStringLiteral("Restauration refusée : le fichier ") + raison +
                     QStringLiteral(" (ligne 3). Rien n'a été modifié."));
        QCOMPARE(empreinteTables(tables), avant);
        QCOMPARE(EtatBase::empreinteComplete(), toutAvant);
        // No witness file exists, so the shell command never ran.
        QVERIFY(!QFileInfo::exists(temoin));
        // No safety copy was made either, so the refusal came before any step of the restore.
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
        // The replay script for version 30 carries the row's client command or local-file load,
        // aimed at this test's witness and secret files.
        ecrire(racine->filePath(QStringLiteral("migrations/migration_v30.sql")),
               script.replace("TEMOIN", temoin.toUtf8())
                   .replace("SECRET", racine->filePath(QStringLiteral("secret.txt")).toUtf8()));
        ecrire(racine->filePath(QStringLiteral("dump.sql")), reference);
        TestDatabase::service().query(QStringLiteral("INSERT INTO tarifs (nom) VALUES ('Gardé')"));
        const QString avant = EtatBase::empreinteComplete();
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        // The reference itself loads; the restore fails at the replay of version 30.
        QVERIFY(!restaurer(s, racine->filePath(QStringLiteral("dump.sql"))));
        // The replay runs on the staging copy: its failure leaves the live tables alone.
        QCOMPARE(s.dernierMessage().value_or(QString()),
                 QStringLiteral("Restauration échouée : la mise à niveau du schéma a échoué "
                                "(migration v30). La base n'a pas été modifiée."));
        QVERIFY(!QFileInfo::exists(temoin));
        QCOMPARE(EtatBase::empreinteComplete(), avant);
        // The staging database is emptied after the failed replay as well.
        QCOMPARE(tablesDeTravail(), QStringLiteral("0"));
        QVERIFY2(journal().last().startsWith(QStringLiteral("ERREUR rattrapage migration v30: ")),
                 qPrintable(journal().last()));
        // The log entry carries the client's own error text for the refusal.
        QVERIFY2(journal().last().contains(erreur), qPrintable(journal().last()));
    }

    // The replaced tables are dropped only once their copy is written whole: else they stay
    // where the message says, and the next restore copies them before anything else. The
    // previous release swapped them into the staging database as `ancienne_<n>`, to drop them
    // only afterwards: a program of it stopped in between left them there.
    void replacedTablesStayUntilTheirCopyIsWhole_data() {
        QTest::addColumn<QString>("suffixe"); // the database holding them
        QTest::addColumn<QString>("table");   // the live `tarifs`, under the name it has there
        QTest::newRow("left by this release after its swap") << u"_remplacee"_s << u"tarifs"_s;
        QTest::newRow("left by the previous release after its swap")
            << u"_restauration"_s << u"ancienne_2"_s;
    }

    void replacedTablesStayUntilTheirCopyIsWhole() {
        QFETCH(QString, suffixe);
        QFETCH(QString, table);
        DatabaseService &db = TestDatabase::service();
        ecrire(racine->filePath(QStringLiteral("dump.sql")), reference);
        // The database where the row expects the replaced tables, named after the live one with
        // the row's suffix.
        const QString laissees = TestDatabase::base() + suffixe;
        const auto gardees = [&] {
            return scalaire(QStringLiteral("SELECT COUNT(*) FROM `%1`.`%2` WHERE nom = 'Avant'")
                                .arg(laissees, table));
        };
        EmplacementsSauvegarde e = emplacements();
        // A dump tool that exits with code 3 at once, so every copy attempted through it fails.
        e.outilDump = faux(QStringLiteral("dump-en-panne"), "exit 3");
        SauvegardeService enPanne(&credentials, TestDatabase::service(), auth, e);
        if (table == QLatin1String("tarifs")) {
            db.query(QStringLiteral("INSERT INTO tarifs (nom) VALUES ('Avant')"));
            // In this branch the swap happens and only the safety copy fails. tarifs is now the
            // reference's empty table, the call returns false, and the message names where the
            // replaced tables stay.
            QVERIFY(!restaurer(enPanne, racine->filePath(QStringLiteral("dump.sql"))));
            QCOMPARE(enPanne.dernierMessage().value_or(QString()),
                     QStringLiteral("Restauration réussie, mais la copie de sécurité de la base "
                                    "remplacée n'a pas pu être écrite (Échec mysqldump (code 3)) "
                                    ": ses tables restent dans la base « %1 » du serveur.")
                         .arg(laissees));
            QCOMPARE(scalaire(QStringLiteral("SELECT COUNT(*) FROM tarifs")), QStringLiteral("0"));
            // The next restore is asked by an account of the restored database, which held
            // none.
            auth.deconnecter();
            SessionTest::connecter(auth);
        } else {
            // This branch builds the leftovers by hand: tables ancienne_1 and ancienne_2 in the
            // staging database, the second shaped like tarifs and holding the row 'Avant'.
            db.query(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1`").arg(laissees));
            db.query(QStringLiteral("CREATE TABLE `%1`.ancienne_1 LIKE db_version").arg(laissees));
            db.query(QStringLiteral("CREATE TABLE `%1`.ancienne_2 LIKE tarifs").arg(laissees));
            db.query(
                QStringLiteral("INSERT INTO `%1`.ancienne_2 (nom) VALUES ('Avant')").arg(laissees));
        }
        // In both branches the row 'Avant' is found in the leftover table.
        QCOMPARE(gardees(), QStringLiteral("1"));

        // Nor does the next restore start while it cannot copy them.
        const QString avant = EtatBase::empreinteComplete();
        // With the leftovers present and the copy still failing, the next restore is refused
        // before it changes anything, and the leftovers stay.
        QVERIFY(!restaurer(enPanne, racine->filePath(QStringLiteral("dump.sql"))));
        QCOMPARE(enPanne.dernierMessage().value_or(QString()),
                 QStringLiteral("Restauration refusée : les tables qu'une restauration "
                                "interrompue a laissées dans la base « %1 » du serveur n'ont pas "
                                "pu être copiées (Échec mysqldump (code 3)) ; elles y restent. "
                                "Rien n'a été modifié.")
                     .arg(laissees));
        QCOMPARE(EtatBase::empreinteComplete(), avant);
        QCOMPARE(gardees(), QStringLiteral("1"));
        QVERIFY(enPanne.listeSauvegardes().isEmpty());

        // With a working dump tool the leftovers are copied first, then the restore runs, and
        // their database is left without tables.
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY2(restaurer(s, racine->filePath(QStringLiteral("dump.sql"))),
                 qPrintable(s.dernierMessage().value_or(QString())));
        QCOMPARE(scalaire(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                         "table_schema = '%1'")
                              .arg(laissees)),
                 QStringLiteral("0"));
        const QList<QFileInfo> copies = s.listeSauvegardes();
        // Two files: the copy of the leftovers and the safety copy of the tables this restore
        // replaced. One of them holds 'Avant'.
        QCOMPARE(copies.size(), 2);
        QVERIFY(std::any_of(copies.cbegin(), copies.cend(), [](const QFileInfo &f) {
            return lire(f.absoluteFilePath()).contains(QLatin1String("'Avant'"));
        }));
        QVERIFY(journal().contains(QStringLiteral("Tables remplacées par une restauration "
                                                  "interrompue, copiées d'abord: ") +
                                   laissees));
    }

    // A restore that fails once it has started, for any reason, leaves every table as it
    // was: the file went into the staging database, never into the live one. A file that is
    // not whole does not even start.
    void failedRestoreChangesNothing_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("debut"); // the start of the message
        QTest::addColumn<QString>("fin");   // its end
        // Cut files are refused before anything starts, with a message giving the line where the
        // file stops. Failures after the load has started end with the phrase saying the database
        // was not modified.
        const QString incomplete = QStringLiteral("Sauvegarde incomplète : le fichier s'arrête à "
                                                  "la ligne ");
        const QString rien = QStringLiteral(", avant la fin de la sauvegarde. Rien n'a été "
                                            "modifié.");
        QTest::newRow("cut at a statement boundary") << u"entre"_s << incomplete << rien;
        QTest::newRow("cut inside a statement") << u"dedans"_s << incomplete << rien;
        const QString copie = QStringLiteral(". La base n'a pas été modifiée.");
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
        // 2000 movement rows from the server's seq_1_to_2000 sequence table, so the dump is long
        // enough to be cut inside its data.
        db.query(QStringLiteral("INSERT INTO mouvements_stock (boisson_id, type_mouvement, "
                                "quantite, motif) SELECT 1, 'entree', seq, 'Réception' FROM "
                                "seq_1_to_2000"));
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        const std::optional<QString> sauvegarde = dump(s);
        QVERIFY(sauvegarde);
        const QByteArray contenu = lire(*sauvegarde).toUtf8();
        // The backup file is removed once read, so listeSauvegardes counts only what the failed
        // restore might create.
        QFile::remove(*sauvegarde);
        // Today's rows differ from the backup's in every table the backup holds data for.
        db.query(QStringLiteral("UPDATE tarifs SET stock_actuel = stock_actuel + 1"));
        db.query(QStringLiteral("DELETE FROM mouvements_stock WHERE id % 2 = 0"));
        const QString avant = EtatBase::empreinteComplete();

        EmplacementsSauvegarde e = emplacements();
        QByteArray fichier = contenu;
        // The position just past the 15-character UNLOCK TABLES line that follows the tarifs rows,
        // which is the end of a whole statement.
        const qsizetype apresTarifs =
            contenu.indexOf("UNLOCK TABLES;\n", contenu.indexOf("INSERT INTO `tarifs`")) + 15;
        if (cas == u"entre"_s) {
            fichier = contenu.first(apresTarifs);
        } else if (cas == u"dedans"_s) {
            // 40 bytes into the first tarifs INSERT, so the file ends mid-statement.
            fichier = contenu.first(contenu.indexOf("INSERT INTO `tarifs`") + 40);
        } else if (cas == u"instruction"_s) {
            // An INSERT into a missing table, placed at that statement boundary, so the server
            // refuses it partway through the load.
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
        // The message gives the real cause, never a bare client exit code of 1.
        QVERIFY(!message.contains(QLatin1String("code 1")));
        QCOMPARE(EtatBase::empreinteComplete(), avant);
        QCOMPARE(tablesDeTravail(), QStringLiteral("0"));
        if (cas == u"instruction"_s) {
            // The line is the one the client stopped at.
            const int ligne = static_cast<int>(fichier.first(apresTarifs).count('\n')) + 1;
            // The inserted statement's line is the newline count of the part before it, plus one.
            // The message must name that line along with the server's error number.
            QVERIFY2(
                message.contains(QStringLiteral("ligne %1 du fichier (erreur 1146").arg(ligne)),
                qPrintable(message));
            QVERIFY(journal().last().startsWith(QStringLiteral("ERREUR restauration: ")));
        }
        // Nothing was replaced, so nothing was copied.
        QVERIFY(r.listeSauvegardes().isEmpty());
    }

    // A real dump of a shop's stock journal passes the check made before a restore, read in
    // the pieces a restore reads it in.
    void realDumpPassesTheCheck() {
        // 200000 stock movements whose reason holds a doubled quote, a semicolon, a backslash
        // before an exclamation mark, and the word system. Inside string data, none of these may
        // be taken for client commands.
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
        // The file is read in 1 MiB pieces, as a restore reads it, so strings and statements fall
        // across piece boundaries. Every piece, and the final call, must be accepted.
        for (QByteArray morceau = f.read(1 << 20); !morceau.isEmpty(); morceau = f.read(1 << 20))
            QVERIFY2(analyse.lire(morceau), raison().constData());
        QVERIFY2(analyse.terminer(), raison().constData());

        // Without its last line, as an older file may be, the program's dump still ends on
        // the statements that close it; cut before the last of those, it is a dump cut short.
        const QByteArray sansLigne = reference.first(reference.lastIndexOf("-- Dump completed"));
        // The reference without its end line still counts as whole, since it still ends on the
        // dump's closing statements.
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
        // Another client opens a transaction, reads tarifs and sleeps for 30 seconds, keeping its
        // hold on the table while the restore tries to swap it.
        autrePoste.start(QStandardPaths::findExecutable(u"mariadb"_s),
                         {ecrireOptions(options), u"-u"_s, p.utilisateur, u"-h"_s, u"127.0.0.1"_s,
                          u"--port=%1"_s.arg(p.port), TestDatabase::base(), u"-e"_s,
                          u"START TRANSACTION; SELECT COUNT(*) FROM tarifs; SELECT SLEEP(30);"_s});
        QVERIFY(autrePoste.waitForStarted());
        // Half a second for that client to connect and read the table before the restore starts.
        QTest::qWait(500);
        ecrire(racine->filePath(QStringLiteral("dump.sql")), reference);
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QVERIFY(!restaurer(s, racine->filePath(QStringLiteral("dump.sql"))));
        // The other client is killed only after the restore has given up.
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
                                              "modifiée.");
        const QString illisible = QStringLiteral("Restauration échouée : la version du schéma de "
                                                 "la sauvegarde n'a pas pu être lue. La base n'a "
                                                 "pas été modifiée.");
        // From version 5, every script above it (6, 7 and 9) is replayed in ascending order, with
        // no message.
        QTest::newRow("5 with 6 7 9")
            << table + "CREATE TABLE db_version (version INT); INSERT INTO db_version VALUES (5);"
            << QList<int>{6, 7, 9} << 0 << QList<int>{6, 7, 9} << true << QString();
        // Without its version table a file is no database of the program's.
        QTest::newRow("no db_version")
            << table << QList<int>{1, 2, 3} << 0 << QList<int>{} << false
            << QStringLiteral("Restauration échouée : la sauvegarde ne contient pas la table « "
                              "db_version ». La base n'a pas été modifiée.");
        // With an empty db_version table, only script 2 of scripts 1 and 2 is replayed.
        QTest::newRow("empty db_version")
            << table + "CREATE TABLE db_version (version INT);" << QList<int>{1, 2} << 0
            << QList<int>{2} << true << QString();
        // At version 30 nothing is replayed, not even script 31, and the restore succeeds.
        QTest::newRow("30 and above")
            << table + "CREATE TABLE db_version (version INT); INSERT INTO db_version VALUES (30);"
            << QList<int>{6, 30, 31} << 0 << QList<int>{} << true << QString();
        // From version 5, script 6 runs, script 7 fails on a missing table and script 8 never
        // runs. The restore fails and leaves the live tables as they were.
        QTest::newRow("7 fails")
            << table + "CREATE TABLE db_version (version INT); INSERT INTO db_version VALUES (5);"
            << QList<int>{6, 7, 8} << 7 << QList<int>{6} << false << echec7;
        // A version that is not a number fails the restore before any replay.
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
            // Runs after every row, pass or fail. It drops trace and rebuilds db_version at
            // version 1 in the live database, so a restored version never carries into the next
            // row.
            TestDatabase::admin(QStringLiteral("DROP TABLE IF EXISTS trace, db_version; CREATE "
                                               "TABLE db_version (version INT); INSERT INTO "
                                               "db_version VALUES (1);"),
                                TestDatabase::base());
        });
        // Each script inserts its number into trace, except the failing one, which reads a missing
        // table.
        for (int v : scripts)
            ecrire(racine->filePath(QStringLiteral("migrations/migration_v%1.sql").arg(v)),
                   v == enPanne ? QByteArray("SELECT * FROM table_absente;")
                                : QStringLiteral("INSERT INTO trace VALUES (%1);").arg(v).toUtf8());
        // The reference plus a trace table and the row's db_version statements, placed after its
        // closing statements. Coming after the reference's own db_version, they set the version
        // the restore reads.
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
        // Exactly as many entries end in " rattrapée." as scripts were expected to replay, so no
        // extra script ran.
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
        // On success trace holds the replayed versions; read in ascending order, they must equal
        // the expected list.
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
        // Ten manual dumps of the reference, named by a zero-padded day from 01 to 10, with
        // modification times a day apart starting 20 days ago. The first file is therefore the
        // oldest.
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
        // The oldest of the ten is the file restored.
        QVERIFY2(restaurer(s, manuels.first()), qPrintable(s.dernierMessage().value_or("")));
        for (const QString &f : manuels)
            QVERIFY2(QFileInfo::exists(f), qPrintable(f));
        QCOMPARE(s.listeSauvegardes().size(), 11); // the ten and the safety copy
        // The next manual dump brings the count back to ten, oldest first (by an account of
        // the restored database, which held none).
        auth.deconnecter();
        SessionTest::connecter(auth);
        // This dump makes 12 manual files, so retention keeps ten and removes the two oldest by
        // modification time. Those are the first two of the list, so the third stays.
        QVERIFY(dump(s));
        QCOMPARE(s.listeSauvegardes().size(), 10);
        QVERIFY(!QFileInfo::exists(manuels.at(0)));
        QVERIFY(QFileInfo::exists(manuels.at(2)));
    }

    // Dumps hold every account's password hash: only their owner may read them.
    void backupFilesAreTheOwnersAlone() {
        const QString dossier = emplacements().dossierSauvegardes;
        QDir().mkpath(dossier);
        // The folder starts open to group and others, so the later check shows the service
        // narrowing it.
        QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        const std::optional<QString> manuel = dump(s);
        QVERIFY(manuel);
        // Two automatic runs, so both the current and the _prev file exist.
        QVERIFY(automatique(s));
        QVERIFY(automatique(s));
        // Returns the permission bits of a path, or 0xFFFF when stat fails, which matches none of
        // the expected modes.
        const auto mode = [](const QString &chemin) {
            struct stat st {};
            return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? st.st_mode & 0777
                                                                           : 0xFFFF;
        };
        // The folder is 0700 and every file 0600, so nobody but the owner can read a dump.
        QCOMPARE(mode(dossier), 0700u);
        for (const QString &f : {*manuel, dossier + QStringLiteral("/korvanel_auto.sql"),
                                 dossier + QStringLiteral("/korvanel_auto_prev.sql")})
            QCOMPARE(mode(f), 0600u);
    }

    // Only a backup of its own folder is deleted, judged where the path really leads: a file
    // outside, a `..` out of the folder, a link in the folder to a file outside or through a
    // linked folder, or a backup in a folder within it, is refused with nothing deleted (the
    // link neither), and a link leading out is not listed, nor is the folder within.
    void deletesOnlyItsOwnBackups_data() {
        QTest::addColumn<QString>("chemin"); // from the root; `B` the backups folder
        QTest::addColumn<bool>("refuse");
        // Only the first row names the folder's own backup, which is deleted; every other path is
        // refused.
        QTest::newRow("its own backup") << u"B/korvanel_2026-01-05_1200.sql"_s << false;
        QTest::newRow("a file outside") << u"dehors/precieux.sql"_s << true;
        QTest::newRow("dot-dot out of the folder") << u"B/../dehors/precieux.sql"_s << true;
        QTest::newRow("link to a file outside") << u"B/piege.sql"_s << true;
        QTest::newRow("through a linked folder") << u"B/lien/precieux.sql"_s << true;
        QTest::newRow("the folder itself") << u"B/."_s << true;
        QTest::newRow("a backup in a folder within")
            << u"B/ancien/korvanel_2025-12-01_0900.sql"_s << true;
    }
    void deletesOnlyItsOwnBackups() {
        QFETCH(QString, chemin);
        QFETCH(bool, refuse);
        const QString dossier = emplacements().dossierSauvegardes;
        QVERIFY(QDir().mkpath(dossier));
        QVERIFY(QDir().mkpath(racine->filePath(u"dehors"_s)));
        const QString precieux = racine->filePath(u"dehors/precieux.sql"_s);
        const QString propre = dossier + u"/korvanel_2026-01-05_1200.sql"_s;
        ecrire(precieux, "-- ailleurs\n");
        ecrire(propre, "-- dump\n");
        QVERIFY(QDir().mkpath(dossier + u"/ancien"_s));
        const QString rangee = dossier + u"/ancien/korvanel_2025-12-01_0900.sql"_s;
        ecrire(rangee, "-- ancien dump\n");
        // piege.sql links to the file outside, and lien links to the whole outside folder.
        QVERIFY(QFile::link(precieux, dossier + u"/piege.sql"_s));
        QVERIFY(QFile::link(racine->filePath(u"dehors"_s), dossier + u"/lien"_s));
        // The row's B/ prefix becomes backups/, the backups folder inside the test folder.
        const QString demande =
            racine->path() + u"/"_s + QString(chemin).replace(u"B/"_s, u"backups/"_s);
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        QStringList listees;
        for (const QFileInfo &f : s.listeSauvegardes())
            listees << f.fileName();
        // Only the plain backup directly in the folder is listed: neither link, nor the
        // subfolder's file.
        QCOMPARE(listees, QStringList{u"korvanel_2026-01-05_1200.sql"_s});

        // supprimer returns true only for the folder's own backup.
        QCOMPARE(s.supprimer(demande), !refuse);
        QVERIFY(QFileInfo::exists(precieux));
        QVERIFY(QFileInfo::exists(rangee));
        // The link itself survives too, not only its target.
        QVERIFY(QFileInfo(dossier + u"/piege.sql"_s).isSymLink());
        QCOMPARE(QFileInfo::exists(propre), refuse);
        QCOMPARE(s.dernierMessage().value_or(QString()),
                 refuse ? u"Suppression refusée : %1 n'est pas une sauvegarde du dossier des "
                          "sauvegardes (%2). Rien n'a été supprimé."_s.arg(demande, dossier)
                        : QString());
    }

    // The program ends while a dump runs (the automatic one at start-up, say): the tool is
    // stopped, its partial file removed, and nothing crashes on the way out.
    void endingDuringADumpStopsTheTool() {
        EmplacementsSauvegarde e = emplacements();
        const QString pid = racine->filePath(QStringLiteral("dump.pid"));
        // The dump tool writes its process id to dump.pid and a first line into its result file.
        // It then execs sleep under the same process id, so the recorded id is the running tool's.
        e.outilDump = faux(QStringLiteral("dump-lent"),
                           "echo $$ > '" + pid.toUtf8() +
                               "'\nfor a; do case $a in --result-file=*) "
                               "echo debut > \"${a#--result-file=}\";; esac; done\nexec sleep 30");
        auto *fenetre = new QObject;
        // The service is a child of fenetre, so deleting fenetre destroys it in the middle of the
        // dump.
        auto *s = new SauvegardeService(&credentials, TestDatabase::service(), auth, e, fenetre);
        s->sauvegarderAuto();
        const QString partiel = e.dossierSauvegardes + QStringLiteral("/korvanel_auto.sql.part");
        // Waits until the tool is running and its partial file, the automatic file's name with
        // .part added, exists.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(partiel) && QFileInfo::exists(pid), 10000);
        delete fenetre;
        QVERIFY(!QFileInfo::exists(partiel));
        QVERIFY(QDir(e.dossierSauvegardes).entryList(QDir::Files).isEmpty());
        const pid_t outil = lire(pid).trimmed().toInt();
        QVERIFY(outil > 0);
        // kill with signal 0 only probes the process; -1 means no process with that id can be
        // signalled any more.
        QCOMPARE(::kill(outil, 0), -1); // the tool is gone
        QCOMPARE(journal().last(),
                 QStringLiteral("Sauvegarde interrompue par la fermeture du programme"));
    }

    // The same, measured from outside on the program itself: closed while its start-up
    // dump runs, it exits with 0 and leaves no partial file.
    void programQuitDuringTheStartUpDump() {
        // The built program, found beside the test binary's folder.
        const QString programme =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../host/korvanel");
        QVERIFY2(QFileInfo(programme).isExecutable(), qPrintable(programme));
        QDir(racine->path()).mkpath(QStringLiteral("poste/mysql/bin"));
        QDir(racine->path()).mkpath(QStringLiteral("poste/config"));
        QDir(racine->path()).mkpath(QStringLiteral("poste/xdg"));
        const QString poste = racine->filePath(QStringLiteral("poste"));
        // No server to reach: the start-up goes on to the sign-in window at once.
        ecrire(poste + QStringLiteral("/config/installation.ini"), "[General]\ndb_port=1\n");
        // Port 1 in the installation settings leaves no server to reach. The dump tool in the
        // program's mysql/bin folder is a script that writes a partial result file and sleeps.
        const QString outil = faux(QStringLiteral("poste/mysql/bin/mariadb-dump"),
                                   "for a; do case $a in --result-file=*) echo debut > "
                                   "\"${a#--result-file=}\";; esac; done\nexec sleep 30");
        QVERIFY(QFileInfo(outil).isExecutable());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Offscreen display, the test folder as the program's root and settings home, and a
        // variable asking it to quit once its window is shown.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KORVANEL_ROOT"), poste);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), poste + QStringLiteral("/xdg"));
        env.insert(QStringLiteral("KORVANEL_QUITTER_APRES_AFFICHAGE"), QStringLiteral("1"));
        // The program is given no session bus address.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        p.setProcessEnvironment(env);
        p.start(programme, {});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // Hidden files count too, so no partial file of any name may remain in its backups folder.
        const QStringList restants =
            QDir(poste + QStringLiteral("/backups")).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(restants.isEmpty(), qPrintable(restants.join(' ')));
    }

    // A file that is whole but not a whole database is refused before the swap, whatever it
    // lacks: no live table goes because the file does not bring it back.
    void incompleteDatabaseIsRefused_data() {
        QTest::addColumn<QByteArray>("fichier");
        QTest::addColumn<QString>("raison");
        // The expected missing table is the first one in the program's schema list.
        QTest::newRow("three tables with the version table")
            << garderTables(reference, {u"tarifs"_s, u"clients"_s, u"db_version"_s})
            << u"la sauvegarde ne contient pas la table « %1 »"_s.arg(
                   SchemaReference::colonnes().first().table);
        QTest::newRow("two tables without the version table")
            << garderTables(reference, {u"tarifs"_s, u"clients"_s})
            << u"la sauvegarde ne contient pas la table « db_version »"_s;
        // changerDefinition renames a column in one table's definition only, leaving the file
        // whole.
        QTest::newRow("accounts without the password-change flag")
            << changerDefinition(reference, "utilisateurs", "`changement_mdp_requis`",
                                 "`ancien_drapeau`")
            << u"la sauvegarde ne contient pas la colonne « utilisateurs.changement_mdp_requis »"_s;
        QTest::newRow("products without their standard price")
            << changerDefinition(reference, "tarifs", "`pv_standard`", "`ancien_prix`")
            << u"la sauvegarde ne contient pas la colonne « tarifs.pv_standard »"_s;
        // Same name but another type: the check compares column types as well as names.
        QTest::newRow("a column of another type")
            << changerDefinition(reference, "tarifs", "`prix_achat` decimal(15,2)",
                                 "`prix_achat` varchar(20)")
            << u"la colonne « tarifs.prix_achat » de la sauvegarde est de type « varchar(20) » au "
               "lieu de « decimal(15,2) »"_s;
    }
    void incompleteDatabaseIsRefused() {
        QFETCH(QByteArray, fichier);
        QFETCH(QString, raison);
        TestDatabase::service().query(
            QStringLiteral("INSERT INTO tarifs (nom, stock_actuel) VALUES ('Bière 65cl', 12)"));
        const QString avant = EtatBase::empreinteComplete();
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        // Restores partielle.sql, written into the test folder from the row's content.
        QVERIFY(!restaurer(s, ecrireDump(QStringLiteral("partielle.sql"), fichier)));
        QCOMPARE(s.dernierMessage().value_or(QString()),
                 u"Restauration échouée : "_s + raison + u". La base n'a pas été modifiée."_s);
        QCOMPARE(EtatBase::empreinteComplete(), avant);
        QCOMPARE(tablesDeTravail(), QStringLiteral("0"));
        QVERIFY(s.listeSauvegardes().isEmpty());
    }

    // A whole dump of an older version comes back whole: the replay adds what the later
    // migrations add. Neither the load nor the replay goes on past a failing statement.
    void olderDumpIsBroughtUpToDate() {
        const QDir migrations(
            TestDatabase::emplacementsSauvegarde(racine->path()).dossierMigrations);
        int rejouees = 0;
        // Counts the program's migration scripts from 10 to 30, the ones a restore of a version 9
        // dump is expected to replay.
        for (int v = 10; v <= 30; ++v)
            rejouees += migrations.exists(u"migration_v%1.sql"_s.arg(v)) ? 1 : 0;
        QVERIFY(rejouees > 0);
        // A version 9 database holding one product, dumped by the program.
        const QString fichier =
            dumpDeVersion(9, u"INSERT INTO tarifs (nom) VALUES ('Ancienne');"_s);
        QVERIFY(!fichier.isEmpty());

        EmplacementsSauvegarde e = TestDatabase::emplacementsSauvegarde(racine->path());
        // The client script appends its command line to <script>.arguments, one line per run, and
        // then runs the real client.
        e.client = faux(u"client-note"_s,
                        "printf '%s\\n' \"$*\" >> \"$0.arguments\"\nexec '" +
                            QStandardPaths::findExecutable(u"mariadb"_s).toUtf8() + "' \"$@\"");
        SauvegardeService s(&credentials, TestDatabase::service(), auth, e);
        QVERIFY2(restaurer(s, fichier), qPrintable(s.dernierMessage().value_or(QString())));
        // After the replay the schema matches the program's list exactly, and the old row is still
        // there.
        QCOMPARE(SchemaReference::ecart(colonnesDe(TestDatabase::base())), std::nullopt);
        QCOMPARE(SchemaReference::texte(colonnesDe(TestDatabase::base())),
                 SchemaReference::texte(SchemaReference::colonnes()));
        QCOMPARE(scalaire(u"SELECT nom FROM tarifs"_s), u"Ancienne"_s);
        const QStringList runs = lire(e.client + u".arguments"_s).split('\n', Qt::SkipEmptyParts);
        // The load and each script replayed, fed from a file; the others run one statement.
        QCOMPARE(std::count_if(runs.cbegin(), runs.cend(),
                               [](const QString &a) { return !a.contains(u" -e "_s); }),
                 1 + rejouees);
        // --force would let the client run on past a failing statement, so no run may use it.
        for (const QString &a : runs)
            QVERIFY2(!a.contains(u"--force"_s), qPrintable(a));
    }

    // Payments on account and drink returns stored while they had one time only come back
    // from an older backup with that time, to the microsecond, as their day too.
    void olderRowsTakeTheirOneTimeAsTheirDay() {
        // A version 17 database whose payments and returns carry times both with and without
        // fractional seconds, up to six digits.
        const QString fichier = dumpDeVersion(
            17, u"INSERT INTO clients (id, nom) VALUES (1, 'Awa');"
                "INSERT INTO clients_affinite (id, nom) VALUES (1, 'Kiosque Ali');"
                "INSERT INTO tarifs (id, nom) VALUES (1, 'Castel');"
                "INSERT INTO versements_client (client_id, montant, created_at) VALUES "
                "(1, 5000, '2025-11-03 17:45:12.250000'), (1, 2000, '2026-01-02 00:00:00');"
                "INSERT INTO versements_affinite (client_id, montant, created_at) VALUES "
                "(1, 700, '2025-12-31 23:59:59.999999');"
                "INSERT INTO retour_boisson (client_id, boisson_id, montant, created_at) VALUES "
                "(1, 1, 1000, '2025-10-10 09:30:00.000001'), (NULL, 1, 400, "
                "'2026-02-28 12:00:00');"_s);
        QVERIFY(!fichier.isEmpty());
        SauvegardeService s(&credentials, TestDatabase::service(), auth,
                            TestDatabase::emplacementsSauvegarde(racine->path()));
        QVERIFY2(restaurer(s, fichier), qPrintable(s.dernierMessage().value_or(QString())));

        // The expected text per table joins the times by id order with "|". Every time shows six
        // fractional digits, so a value stored without them reads back padded with zeros.
        const QList<std::pair<QString, QString>> attendus{
            {u"versements_client"_s, u"2025-11-03 17:45:12.250000|2026-01-02 00:00:00.000000"_s},
            {u"versements_affinite"_s, u"2025-12-31 23:59:59.999999"_s},
            {u"retour_boisson"_s, u"2025-10-10 09:30:00.000001|2026-02-28 12:00:00.000000"_s}};
        // Both columns must read the same, so date_operation took the exact time that created_at
        // held.
        for (const auto &[table, temps] : attendus) {
            for (const QString &colonne : {u"created_at"_s, u"date_operation"_s})
                QCOMPARE(
                    scalaire(u"SELECT GROUP_CONCAT(%1 ORDER BY id SEPARATOR '|') FROM %2"_s.arg(
                        colonne, table)),
                    temps);
        }
    }

    // Sales brought by the legacy import before they carried a closing time come back from an
    // older backup with their own time as their closing time, so that the daily report of their
    // day counts them; this program's sales and cancelled ones keep theirs.
    void importedSalesTakeTheirTimeAsClosingTime() {
        // A version 19 database with four sales: one imported and closed, and one closed with
        // neither import reference nor creator. The third was closed by an account with its own
        // closing time; the fourth was cancelled.
        const QString fichier = dumpDeVersion(
            19, u"INSERT INTO folios (id, statut, cree_par, date_fermeture, ref_import, "
                "created_at) VALUES "
                "(1, 'ferme', NULL, NULL, 'hv:V1C3', '2021-05-02 14:35:00'), "
                "(2, 'ferme', NULL, NULL, NULL, '2021-05-03 00:00:00'), "
                "(3, 'ferme', 7, '2026-12-01 10:00:05', NULL, '2026-12-01 10:00:04'), "
                "(4, 'annule', NULL, NULL, 'hv:V5', '2021-05-04 09:00:00');"_s);
        QVERIFY(!fichier.isEmpty());
        SauvegardeService s(&credentials, TestDatabase::service(), auth,
                            TestDatabase::emplacementsSauvegarde(racine->path()));
        QVERIFY2(restaurer(s, fichier), qPrintable(s.dernierMessage().value_or(QString())));
        // The first two take their creation time as closing time, the third keeps its own, and the
        // cancelled one stays NULL.
        QCOMPARE(scalaire(u"SELECT GROUP_CONCAT(IFNULL(date_fermeture, 'NULL') ORDER BY id "
                          "SEPARATOR '|') FROM folios"_s),
                 u"2021-05-02 14:35:00|2021-05-03 00:00:00|2026-12-01 10:00:05|NULL"_s);
    }

    // Another workstation keeps recording during a restore: what it was told is stored is
    // afterwards in the restored database or in the safety copy, never in neither.
    void writesDuringARestoreAreKept() {
        ecrire(racine->filePath(u"dump.sql"_s), reference);
        QTemporaryFile options;
        // The option file carries the password for the other client's many runs.
        const QByteArray option = ecrireOptions(options).toUtf8();
        const QString stockees = racine->filePath(u"stockees"_s);
        const ParametresConnexion p = TestDatabase::parametres();
        const QByteArray client = QStandardPaths::findExecutable(u"mariadb"_s).toUtf8();
        // The other workstation is a loop of up to 5000 single-insert client runs into banques.
        // Each insert that succeeds appends its number to stockees, so that file lists exactly
        // what the workstation was told was stored.
        const QString poste =
            faux(u"autre-poste"_s,
                 "i=0\nwhile [ $i -lt 5000 ]; do\n  i=$((i + 1))\n  '" + client + "' '" + option +
                     "' -u korvanel_user -h 127.0.0.1 --port=" + QByteArray::number(p.port) + " " +
                     TestDatabase::base().toUtf8() +
                     " -e \"INSERT INTO banques (nom) VALUES ('vente-$i')\" 2>/dev/null && echo $i "
                     ">> '" +
                     stockees.toUtf8() + "'\ndone");
        const auto nombre = [&] { return lire(stockees).count('\n'); };
        QProcess autrePoste;
        autrePoste.start(poste, {});
        QVERIFY(autrePoste.waitForStarted());
        // Kills the loop on every way out of the test, unless dismissed below.
        auto arreter = qScopeGuard([&] {
            autrePoste.kill();
            autrePoste.waitForFinished();
        });
        // The restore only starts once the other workstation has stored at least one row.
        QTRY_VERIFY_WITH_TIMEOUT(nombre() > 0, 10000);
        // The load takes a while: the other workstation goes on recording meanwhile.
        EmplacementsSauvegarde e = emplacements();
        // A two-second pause before each client run fed from a file leaves time for inserts during
        // the load.
        e.client = fauxClient(u"client-lent"_s, "sleep 2\nexec '" + client + "' \"$@\"");
        SauvegardeService s(&credentials, TestDatabase::service(), auth, e);
        QVERIFY2(restaurer(s, racine->filePath(u"dump.sql"_s)),
                 qPrintable(s.dernierMessage().value_or(QString())));
        const int aLaFin = nombre();
        // Waits for more than five inserts after the restore has returned, so some land after the
        // swap.
        QTRY_VERIFY_WITH_TIMEOUT(nombre() > aLaFin + 5, 10000);
        arreter.dismiss();
        autrePoste.kill();
        autrePoste.waitForFinished();

        // The safety copy is read as text and searched for each stored name in quotes.
        const QString copie = lire(s.copieSecurite().value_or(QString()));
        QSet<QString> restaurees;
        for (const Row &r : TestDatabase::service().query(u"SELECT nom FROM banques"_s).rows)
            restaurees.insert(r.value(u"nom"_s).toString());
        int dansLaCopie = 0, dansLaBase = 0;
        for (const QString &i : lire(stockees).split('\n', Qt::SkipEmptyParts)) {
            const QString vente = u"vente-"_s + i;
            const bool base = restaurees.contains(vente);
            const bool sauvee = copie.contains(u"'%1'"_s.arg(vente));
            // Every row the other workstation saw stored must be in the restored banques table or
            // in the safety copy.
            QVERIFY2(base || sauvee, qPrintable(vente));
            dansLaBase += base;
            dansLaCopie += sauvee;
        }
        // Recorded during the load, and after the swap.
        QVERIFY(dansLaCopie > 0);
        QVERIFY(dansLaBase > 0);
    }

    void intervals_data() {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<int>("secondes"); // -1: never
        QTest::newRow("5min") << "5min" << 300;
        QTest::newRow("horaire") << "horaire" << 3600;
        QTest::newRow("hebdomadaire") << "hebdomadaire" << 604800;
        QTest::newRow("desactive") << "desactive" << -1;
        // A key the service does not know falls back to a day, 86400 seconds.
        QTest::newRow("unknown") << "toutes_les_lunes" << 86400;
    }
    void intervals() {
        QFETCH(QString, cle);
        QFETCH(int, secondes);
        // dureeIntervalle answers nullopt for the disabled key, written as -1 here.
        QCOMPARE(SauvegardeService::dureeIntervalle(cle).value_or(-1), secondes);
    }

    void firstCheckDumpsAtOnce() {
        // With no saved interval the service starts from the hourly one, and having no dump yet,
        // it makes one soon after init.
        QSettings().remove(QStringLiteral("korvanel_intervalle_local"));
        SauvegardeService s(&credentials, TestDatabase::service(), auth, emplacements());
        s.init();
        QCOMPARE(s.intervalle(), QStringLiteral("horaire"));
        QTRY_VERIFY_WITH_TIMEOUT(s.derniereSauvegarde().has_value(), 30000);
        QVERIFY(QFileInfo::exists(emplacements().dossierSauvegardes +
                                  QStringLiteral("/korvanel_auto.sql")));
        // Changing the interval stores it in QSettings under the local key; the test removes it
        // again so the next run starts without it.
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
        // droits is a permission list for a manager session, or empty for no session. It can also
        // be one of the words super_admin, super_admin_inactif, admin_nomme and inactif, which
        // demandesSelonLesDroits handles itself.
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
        // A first dump by the default session, so the delete rows have a backup to aim at.
        QVERIFY(dump(s));
        const QList<QFileInfo> avant = s.listeSauvegardes();
        // The file to restore adds one bank row, so a restore that ran leaves one row in banques
        // and any other outcome leaves none.
        ecrire(racine->filePath(u"dump.sql"_s),
               avecAjout(reference, "INSERT INTO banques (nom) VALUES ('Restaurée');\n"));
        auth.deconnecter();
        std::optional<int> superAdmin;
        // The sign-in screen rows sign nobody in and pass the id of a new account: a super
        // administrator, active or switched off, or an administrator. inactif instead signs an
        // account in and then switches it off in the database, so rights are checked against the
        // stored account.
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

        // A request succeeds exactly when no refusal is expected.
        QCOMPARE(ok, refus.isEmpty());
        const QString banques = scalaire(u"SELECT COUNT(*) FROM banques"_s);
        if (refus.isEmpty()) {
            // Only a restore adds the bank row; a dump or a delete leaves banques empty.
            QCOMPARE(banques, demande == u"restaurer"_s ? u"1"_s : u"0"_s);
            return;
        }
        QCOMPARE(s.dernierMessage().value_or(QString()), refus);
        QCOMPARE(banques, u"0"_s);
        // A refusal leaves the bank table empty and the list of backups at its earlier size.
        QCOMPARE(s.listeSauvegardes().size(), avant.size());
    }
};

QTEST_GUILESS_MAIN(TestSauvegardeService)
#include "test_sauvegarde_service.moc"
