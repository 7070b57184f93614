// Times a dump and a restore of a database holding 200 000 journal rows through
// SauvegardeService, beside the same mariadb-dump / mariadb commands run directly, and what
// the restore's swap costs on its own (the RENAME TABLE of every table, then the drop of the
// replaced ones). The restore is timed from its start to the swap (load, replay, schema check
// and swap), less the check of the file, timed apart; the safety copy of the replaced tables
// after the swap is shown apart too. Run through scripts/bench, which starts a private server.
#include "services/acces/auth_service.h"
#include "services/acces/credentials_service.h"
#include "services/base/database_service.h"
#include "services/donnees/analyse_dump.h"
#include "services/donnees/sauvegarde_service.h"
#include "support/credentials_de_test.h"
#include "support/memory_secure_storage.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>

namespace {

double secondes(const QElapsedTimer &t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// The command as one would type it, with the same arguments and option file.
double aLaMain(const QString &programme, const QStringList &arguments, const QString &entree) {
    QTemporaryFile options;
    options.open();
    options.write("[client]\npassword=\"" + TestDatabase::parametres().motDePasse.toUtf8() +
                  "\"\n");
    options.flush();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    if (!entree.isEmpty())
        p.setStandardInputFile(entree);
    QElapsedTimer t;
    t.start();
    p.start(programme,
            QStringList{QStringLiteral("--defaults-extra-file=") + options.fileName()} + arguments);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(programme), p.readAllStandardError().constData());
    return secondes(t);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int lignes = argc > 1 ? std::atoi(argv[1]) : 200000;
    TestDatabase::preparer(QStringLiteral("bench_sauvegarde"));
    TestDatabase::service().query(
        QStringLiteral("INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, "
                       "stock_avant, stock_apres, motif, reference, created_by) SELECT seq % 500 "
                       "+ 1, 'entree', seq % 17, 100, 100 + seq % 17, 'Réception "
                       "approvisionnement', CONCAT('APPRO-', seq % 900), 1 FROM seq_1_to_%1")
            .arg(lignes));

    const QString compteLignes =
        TestDatabase::service()
            .query(QStringLiteral("SELECT COUNT(*) AS n FROM mouvements_stock"))
            .first()
            .value(QStringLiteral("n"))
            .toString();
    std::printf("journal rows in the database: %s\n", qPrintable(compteLignes));

    QTemporaryDir racine;
    CredentialsDeTest secrets;
    CredentialsService &credentials = secrets.credentials;
    const EmplacementsSauvegarde e = TestDatabase::emplacementsSauvegarde(racine.path());
    // The dumps and restores are asked for by an administrator, as from the data page.
    AuthService auth(TestDatabase::service());
    SessionTest::connecter(auth);
    SauvegardeService service(&credentials, TestDatabase::service(), auth, e);
    const QStringList compte{QStringLiteral("-u"), QStringLiteral("korvanel_user"),
                             QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("--port=%1").arg(e.port)};

    // Dump: service, then by hand, twice each, best of two.
    double dumpService = 1e9, dumpMain = 1e9;
    QString fichier;
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer t;
        t.start();
        bool fini = false;
        service.sauvegarderMaintenant([&](std::optional<QString> c) {
            fichier = c.value_or(QString());
            fini = true;
        });
        (void)QTest::qWaitFor([&] { return fini; }, 600000);
        dumpService = std::min(dumpService, secondes(t));
        if (fichier.isEmpty())
            qFatal("dump failed: %s", qPrintable(service.dernierMessage().value_or(QString())));
        dumpMain = std::min(
            dumpMain,
            aLaMain(e.outilDump,
                    compte + QStringList{QStringLiteral("--single-transaction"),
                                         QStringLiteral("--routines"), QStringLiteral("--triggers"),
                                         QStringLiteral("--default-character-set=utf8mb4"),
                                         QStringLiteral("--result-file=") +
                                             racine.filePath(QStringLiteral("main.sql")),
                                         e.base},
                    QString()));
    }

    // The check of the file that comes first in a restore, read as the restore reads it.
    QElapsedTimer lecture;
    lecture.start();
    QFile dump(fichier);
    dump.open(QIODevice::ReadOnly);
    AnalyseDump analyse;
    for (QByteArray m = dump.read(1 << 20); !m.isEmpty(); m = dump.read(1 << 20))
        analyse.lire(m);
    if (!analyse.terminer())
        qFatal("the check refused the dump: %s", qPrintable(analyse.refus()->raison));
    const double verification = secondes(lecture);

    // Restore: up to the swap, then by hand; best of three, the machine being shared. The
    // safety copy of the replaced tables starts right after the swap: the first dump seen
    // under way.
    double restoreService = 1e9, restoreMain = 1e9, securite = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer total;
        double avantCopie = -1;
        total.start();
        const auto connexion = QObject::connect(&service, &SauvegardeService::changed, [&] {
            if (service.enCours() && avantCopie < 0)
                avantCopie = secondes(total);
        });
        bool fini = false, ok = false;
        service.restaurer(fichier, [&](bool r) {
            ok = r;
            fini = true;
        });
        (void)QTest::qWaitFor([&] { return fini; }, 600000);
        QObject::disconnect(connexion);
        if (!ok)
            qFatal("restore failed: %s", qPrintable(service.dernierMessage().value_or(QString())));
        if (avantCopie < 0)
            qFatal("no safety copy was seen");
        restoreService = std::min(restoreService, avantCopie - verification);
        securite = secondes(total) - avantCopie;
        restoreMain =
            std::min(restoreMain, aLaMain(e.client, compte + QStringList{e.base}, fichier));
    }

    // The swap alone, by hand: the file loaded beside the live tables, then every table
    // renamed in one statement, then the replaced ones dropped.
    const QString travail = e.base + QStringLiteral("_restauration");
    const QString remplacee = e.base + QStringLiteral("_remplacee");
    const auto sql = [&](const QString &base, const QString &texte) {
        return aLaMain(e.client, compte + QStringList{base, QStringLiteral("-e"), texte},
                       QString());
    };
    sql(e.base, QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1`; CREATE "
                               "DATABASE IF NOT EXISTS `%2`")
                    .arg(travail, remplacee));
    aLaMain(e.client, compte + QStringList{travail}, fichier);
    QStringList renommages;
    int n = 0;
    for (const Row &r :
         TestDatabase::service()
             .query(QStringLiteral("SELECT table_name AS t FROM information_schema.tables WHERE "
                                   "table_schema = DATABASE()"))
             .rows) {
        const QString t = r.value(QStringLiteral("t")).toString();
        renommages << QStringLiteral("`%1`.`%2` TO `%3`.`%2`, `%4`.`%2` TO `%1`.`%2`")
                          .arg(e.base, t, remplacee, travail);
        ++n;
    }
    const double echange =
        sql(travail, QStringLiteral("RENAME TABLE ") + renommages.join(QStringLiteral(", ")));
    const double suppression = sql(e.base, QStringLiteral("DROP DATABASE `%1`").arg(remplacee));
    sql(e.base, QStringLiteral("DROP DATABASE `%1`").arg(travail));

    std::printf("dump of %d journal rows: service %.2f s, by hand %.2f s, ratio %.3f "
                "(target <= 1.2)\n",
                lignes, dumpService, dumpMain, dumpService / dumpMain);
    std::printf("restore of %d journal rows: service %.2f s, by hand %.2f s, ratio %.3f "
                "(target <= 1.2; plus %.2f s for the check of the file before, and %.2f s for "
                "the safety copy of the replaced tables after the swap)\n",
                lignes, restoreService, restoreMain, restoreService / restoreMain, verification,
                securite);
    std::printf("check of the %.1f MB file before the restore starts: %.2f s\n",
                static_cast<double>(dump.size()) / 1e6, verification);
    std::printf("swap of the %d tables by hand: RENAME TABLE %.3f s, drop of the replaced "
                "tables %.3f s\n",
                n, echange, suppression);
    return 0;
}
