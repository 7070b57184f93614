// A COMMIT whose answer does not come within the statement limit: the server is paused
// (SIGSTOP) just before it and resumed later. The call must answer what the database
// holds: success with the row, or failure without it; never failure with the row. When
// the server stays away past the layer's bounds, the answer is "résultat incertain".
// It pauses the shared test server, so CTest runs it alone.
#include "services/base/database_service.h"
#include "support/test_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <csignal>

namespace {

// The test server's process, from its pid file.
pid_t serveur() {
    QFile f(qEnvironmentVariable("KORVANEL_ROOT") + QStringLiteral("/mysql/run/mysqld.pid"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no pid file for the test server");
    return static_cast<pid_t>(f.readAll().trimmed().toInt());
}

// Stops the server and returns once every one of its threads is stopped: a COMMIT sent
// after this can no longer slip through.
void suspendre() {
    const pid_t pid = serveur();
    ::kill(pid, SIGSTOP);
    const QString taches = QStringLiteral("/proc/%1/task").arg(pid);
    for (int essai = 0; essai < 200; ++essai) {
        bool tousArretes = true;
        for (const QString &t : QDir(taches).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(taches + QLatin1Char('/') + t + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray ligne = stat.readAll();
            const qsizetype fin = ligne.lastIndexOf(") ");
            if (fin < 0 || (ligne.at(fin + 2) != 'T' && ligne.at(fin + 2) != 't'))
                tousArretes = false;
        }
        if (tousArretes)
            return;
        QThread::msleep(5);
    }
    qFatal("the test server does not stop");
}

// Resumes the server after `secondes` from a process of its own, so that the server is
// resumed even when this test program fails or crashes meanwhile.
void reprendreApres(double secondes) {
    QProcess::startDetached(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("sleep %1; kill -CONT %2").arg(secondes).arg(serveur())});
}

} // namespace

class TestCommitSansReponse : public QObject {
    Q_OBJECT

    DatabaseService &db = TestDatabase::service();

    // The rows stored; -1 while the server cannot be reached.
    int lignes() {
        try {
            return db.query(QStringLiteral("SELECT COUNT(*) AS n FROM uniq"))
                .first()
                .value("n")
                .toInt();
        } catch (const DatabaseException &) {
            return -1;
        }
    }

    // A transaction that inserts one row and pauses the server just before its COMMIT,
    // resumed `reprise` seconds later. Answers "ok", "echec" or "incertain".
    QString transactionPausee(double reprise) {
        try {
            db.transaction([&](Connexion &cx) {
                cx.query(QStringLiteral("INSERT INTO uniq VALUES (:id, 1)"), {{"id", 1}});
                reprendreApres(reprise);
                suspendre();
            });
            return QStringLiteral("ok");
        } catch (const ResultatIncertainException &) {
            return QStringLiteral("incertain");
        } catch (const DatabaseException &) {
            return QStringLiteral("echec");
        }
    }

private slots:
    void initTestCase() {
        TestDatabase::preparer(QStringLiteral("commit_sans_reponse"));
        TestDatabase::admin(QStringLiteral("CREATE TABLE uniq (id INT PRIMARY KEY, v INT);"),
                            TestDatabase::base());
    }

    void init() {
        ParametresConnexion p = TestDatabase::parametres();
        // Short limits keep the pauses short; the layer's logic is the same at 10 s.
        p.delaiRequeteSecondes = 2;
        p.delaiConnexionSecondes = 2;
        db.setParametres(p);
        TestDatabase::admin(QStringLiteral("TRUNCATE uniq;"), TestDatabase::base());
    }

    void cleanup() {
        ::kill(serveur(), SIGCONT);
        db.setParametres(TestDatabase::parametres());
    }

    // Paused past the statement limit, back while the layer reconnects: the COMMIT was
    // carried out when the server resumed, and the call says so.
    void pausedPastTheLimitThenResumed() {
        QElapsedTimer t;
        t.start();
        const QString reponse = transactionPausee(3.0);
        QVERIFY2(t.elapsed() >= 2000, qPrintable(QString::number(t.elapsed())));
        const int n = lignes();
        qInfo().noquote() << "answer:" << reponse << "rows:" << n;
        QVERIFY2((reponse == QLatin1String("ok") && n == 1) ||
                     (reponse == QLatin1String("echec") && n == 0),
                 qPrintable(reponse + QStringLiteral(" with %1 row(s)").arg(n)));
    }

    // Away past every bound: the layer cannot know and says so; once the server is back,
    // whatever it stored stands (the COMMIT was sent, so here it is the row).
    void awayPastEveryBoundIsUncertain() {
        QElapsedTimer t;
        t.start();
        const QString reponse = transactionPausee(9.0);
        QCOMPARE(reponse, QStringLiteral("incertain"));
        QVERIFY2(t.elapsed() < 9000, qPrintable(QString::number(t.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(lignes(), 1, 20000);
    }
};

QTEST_GUILESS_MAIN(TestCommitSansReponse)
#include "test_commit_sans_reponse.moc"
