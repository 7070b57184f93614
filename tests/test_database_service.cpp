#include "core/utils/diagnostic.h"
#include "core/utils/etat_serveur.h"
#include "services/base/database_service.h"
#include "support/etat_base.h"
#include "support/test_database.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <future>
#include <latch>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class TestDatabaseService : public QObject {
    Q_OBJECT

    DatabaseService &db = TestDatabase::service();

    // Waits until the server has closed the connection it killed.
    static void attendre(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_database_service"));
        QSettings().clear();
        TestDatabase::preparer(QStringLiteral("database_service"));
        TestDatabase::admin(
            QStringLiteral("CREATE TABLE types (id INT AUTO_INCREMENT PRIMARY KEY, "
                           "i INT, b BIGINT, t TINYINT(1), u INT UNSIGNED, d DECIMAL(15,3), "
                           "f DOUBLE, v VARCHAR(50), x TEXT, dt DATE, ts DATETIME, "
                           "tm TIME, y YEAR, bin VARBINARY(20));"
                           "CREATE TABLE compteur (id INT PRIMARY KEY, n INT NOT NULL);"
                           "CREATE TABLE uniq (id INT PRIMARY KEY, v INT);"),
            TestDatabase::base());
    }

    void init() {
        db.setParametres(TestDatabase::parametres());
        TestDatabase::admin(QStringLiteral("TRUNCATE types; TRUNCATE uniq; DELETE FROM compteur; "
                                           "INSERT INTO compteur VALUES (1, 0);"),
                            TestDatabase::base());
    }

    // Every connection of the program runs at REPEATABLE READ, the level its row and gap locks
    // were written for, whatever level the shop's server is set to: a fresh connection opened
    // by the program's own code reports it while the server's global level is another one.
    void isolationDeChaqueConnexion_data() {
        QTest::addColumn<QString>("niveauServeur");
        QTest::newRow("read committed") << QStringLiteral("READ COMMITTED");
        QTest::newRow("read uncommitted") << QStringLiteral("READ UNCOMMITTED");
        QTest::newRow("serializable") << QStringLiteral("SERIALIZABLE");
    }
    void isolationDeChaqueConnexion() {
        QFETCH(QString, niveauServeur);
        const QString avant = db.query(QStringLiteral("SELECT @@GLOBAL.tx_isolation AS n"))
                                  .first()
                                  .value(QStringLiteral("n"))
                                  .toString();
        QVERIFY(!avant.isEmpty());
        const auto niveau = [](QString n) {
            return QStringLiteral("SET GLOBAL TRANSACTION ISOLATION LEVEL ") +
                   n.replace(u'-', u' ');
        };
        // The server's own setting comes back whatever happens below.
        const auto retablir = qScopeGuard([&] { TestDatabase::admin(niveau(avant)); });
        TestDatabase::admin(niveau(niveauServeur));

        DatabaseService fraiche;
        fraiche.setParametres(TestDatabase::parametres());
        const Row r = fraiche
                          .query(QStringLiteral(
                              "SELECT @@GLOBAL.tx_isolation AS serveur, @@tx_isolation AS session"))
                          .first();
        QCOMPARE(r.value(QStringLiteral("serveur")).toString(),
                 QString(niveauServeur).replace(u' ', u'-'));
        QCOMPARE(r.value(QStringLiteral("session")).toString(), QStringLiteral("REPEATABLE-READ"));
    }

    void namedParameters() {
        const QueryResult r =
            db.query(QStringLiteral("SELECT :a + :a AS somme, :texte AS texte, ':a' AS litteral, "
                                    "CONCAT(:texte, '-', :a) AS concat, :rien AS rien"),
                     {{QStringLiteral("a"), 21},
                      {QStringLiteral("texte"), QStringLiteral("l'été")},
                      {QStringLiteral("rien"), QVariant()}});
        QCOMPARE(r.rows.size(), 1);
        const Row &row = r.first();
        QCOMPARE(row.value(QStringLiteral("somme")).toString(), QStringLiteral("42"));
        QCOMPARE(row.value(QStringLiteral("texte")).toString(), QStringLiteral("l'été"));
        QCOMPARE(row.value(QStringLiteral("litteral")).toString(), QStringLiteral(":a"));
        QCOMPARE(row.value(QStringLiteral("concat")).toString(), QStringLiteral("l'été-21"));
        QVERIFY(row.contains(QStringLiteral("rien")));
        QVERIFY(row.value(QStringLiteral("rien")).isNull());
    }

    void missingParameterIsRefused() {
        QVERIFY_THROWS_EXCEPTION(DatabaseException,
                                 db.query(QStringLiteral("SELECT :absent AS a")));
    }

    // Every column type reaches the readers as the text MySQL prints, through both the
    // prepared (with values) and the plain (without values) paths.
    void textForms_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("expected");
        QTest::newRow("int") << "i"
                             << "-42"
                             << "-42";
        QTest::newRow("bigint") << "b"
                                << "9007199254740993"
                                << "9007199254740993";
        QTest::newRow("tinyint flag") << "t"
                                      << "1"
                                      << "1";
        QTest::newRow("tinyint zero") << "t"
                                      << "0"
                                      << "0";
        QTest::newRow("unsigned") << "u"
                                  << "4000000000"
                                  << "4000000000";
        QTest::newRow("decimal") << "d"
                                 << "1234.5"
                                 << "1234.500";
        QTest::newRow("decimal negative") << "d"
                                          << "-0.125"
                                          << "-0.125";
        QTest::newRow("double") << "f"
                                << "0.1"
                                << "0.1";
        QTest::newRow("varchar utf8mb4") << "v"
                                         << "'Bière 🍺'"
                                         << "Bière 🍺";
        QTest::newRow("text") << "x"
                              << "'ligne\\nsuite'"
                              << "ligne\nsuite";
        QTest::newRow("long text") << "x"
                                   << "REPEAT('é', 300)" << QString(300, QChar(0xE9));
        QTest::newRow("date") << "dt"
                              << "'2026-02-28'"
                              << "2026-02-28";
        QTest::newRow("datetime") << "ts"
                                  << "'2026-12-14 09:05:07'"
                                  << "2026-12-14 09:05:07";
        QTest::newRow("time") << "tm"
                              << "'08:30:00'"
                              << "08:30:00";
        QTest::newRow("year") << "y"
                              << "2026"
                              << "2026";
        QTest::newRow("binary") << "bin"
                                << "'abc'"
                                << "abc";
    }
    void textForms() {
        QFETCH(QString, column);
        QFETCH(QString, literal);
        QFETCH(QString, expected);
        const QueryResult ins =
            db.query(QStringLiteral("INSERT INTO types (%1) VALUES (%2)").arg(column, literal));
        QCOMPARE(ins.affectedRows, 1);
        QVERIFY(ins.lastInsertId > 0);
        const QueryResult plain =
            db.query(QStringLiteral("SELECT %1 AS v, i AS absent FROM types WHERE id = %2")
                         .arg(column)
                         .arg(ins.lastInsertId));
        const QueryResult prepared = db.query(
            QStringLiteral("SELECT %1 AS v, i AS absent FROM types WHERE id = :id").arg(column),
            {{QStringLiteral("id"), ins.lastInsertId}});
        for (const QueryResult &r : {plain, prepared}) {
            QCOMPARE(r.rows.size(), 1);
            QCOMPARE(r.first().value(QStringLiteral("v")).toString(), expected);
            QCOMPARE(r.first().value(QStringLiteral("v")).typeId(), QMetaType::QString);
            if (column != QLatin1String("i"))
                QVERIFY(r.first().value(QStringLiteral("absent")).isNull());
        }
    }

    void boundValuesKeepTheirType() {
        db.query(QStringLiteral("INSERT INTO types (d, ts, v, t) VALUES (:d, :ts, :v, :t)"),
                 {{QStringLiteral("d"), 12.75},
                  {QStringLiteral("ts"), QStringLiteral("2026-01-02 03:04:05")},
                  {QStringLiteral("v"), QStringLiteral("x")},
                  {QStringLiteral("t"), true}});
        const Row row = db.query(QStringLiteral("SELECT d, ts, t FROM types")).first();
        QCOMPARE(row.value(QStringLiteral("d")).toString(), QStringLiteral("12.750"));
        QCOMPARE(row.value(QStringLiteral("ts")).toString(), QStringLiteral("2026-01-02 03:04:05"));
        QCOMPARE(row.value(QStringLiteral("t")).toString(), QStringLiteral("1"));
    }

    void affectedRowsOfAnUpdate() {
        db.query(QStringLiteral("INSERT INTO uniq VALUES (1, 0), (2, 0), (3, 5)"));
        const QueryResult r = db.query(QStringLiteral("UPDATE uniq SET v = :v WHERE v = 0"),
                                       {{QStringLiteral("v"), 7}});
        QCOMPARE(r.affectedRows, 2);
        QCOMPARE(r.lastInsertId, 0);
    }

    void transactionCommitsAndReturns() {
        const qint64 id = db.transaction([](Connexion &cx) {
            cx.query(QStringLiteral("INSERT INTO uniq VALUES (:id, 1)"), {{"id", 10}});
            return cx
                .query(QStringLiteral("UPDATE uniq SET v = v + 1 WHERE id = :id"), {{"id", 10}})
                .affectedRows;
        });
        QCOMPARE(id, 1);
        QCOMPARE(db.query(QStringLiteral("SELECT v FROM uniq WHERE id = 10"))
                     .first()
                     .value("v")
                     .toString(),
                 QStringLiteral("2"));
    }

    void failedTransactionLeavesNothing() {
        bool raised = false;
        try {
            db.transaction([](Connexion &cx) {
                cx.query(QStringLiteral("INSERT INTO uniq VALUES (1, 1)"));
                cx.query(QStringLiteral("UPDATE compteur SET n = 99"));
                throw std::runtime_error("panne du travail");
            });
        } catch (const std::runtime_error &e) {
            raised = QString::fromUtf8(e.what()) == QLatin1String("panne du travail");
        }
        QVERIFY(raised);
        QCOMPARE(db.query(QStringLiteral("SELECT COUNT(*) AS n FROM uniq")).first().value("n"),
                 QVariant(QStringLiteral("0")));
        QCOMPARE(db.query(QStringLiteral("SELECT n FROM compteur")).first().value("n"),
                 QVariant(QStringLiteral("0")));
    }

    void failingStatementInTransactionRollsBack() {
        QVERIFY_THROWS_EXCEPTION(DatabaseException, db.transaction([](Connexion &cx) {
            cx.query(QStringLiteral("UPDATE compteur SET n = 5"));
            cx.query(QStringLiteral("INSERT INTO uniq VALUES (1, 1), (1, 2)"));
        }));
        QCOMPARE(db.query(QStringLiteral("SELECT n FROM compteur")).first().value("n"),
                 QVariant(QStringLiteral("0")));
        // The connection is still good for the next statement.
        QCOMPARE(db.query(QStringLiteral("SELECT 1 AS un")).first().value("un"),
                 QVariant(QStringLiteral("1")));
    }

    // A step that fails inside a transaction and is caught on the way (by a joined
    // transaction's caller, or around one statement) cannot let the rest be committed.
    void caughtFailureStillRollsBackWhole_data() {
        QTest::addColumn<bool>("joined");
        QTest::newRow("joined transaction") << true;
        QTest::newRow("single statement") << false;
    }

    void caughtFailureStillRollsBackWhole() {
        QFETCH(bool, joined);
        QVERIFY_THROWS_EXCEPTION(EtapeEchoueeException, db.transaction([&](Connexion &cx) {
            cx.query(QStringLiteral("UPDATE compteur SET n = 5"));
            try {
                if (joined)
                    db.transaction([](Connexion &inner) {
                        inner.query(QStringLiteral("INSERT INTO uniq VALUES (1, 1)"));
                        throw std::runtime_error("étape refusée");
                    });
                else
                    cx.query(QStringLiteral("INSERT INTO uniq VALUES (2, 1), (2, 2)"));
            } catch (const std::exception &) {
                // What a careless step would do: answer a neutral value and go on.
            }
            cx.query(QStringLiteral("INSERT INTO uniq VALUES (3, 1)"));
        }));
        QCOMPARE(db.query(QStringLiteral("SELECT n FROM compteur")).first().value("n"),
                 QVariant(QStringLiteral("0")));
        QCOMPARE(db.query(QStringLiteral("SELECT COUNT(*) AS n FROM uniq")).first().value("n"),
                 QVariant(QStringLiteral("0")));
        // The next transaction starts clean.
        db.transaction(
            [](Connexion &cx) { cx.query(QStringLiteral("UPDATE compteur SET n = 1")); });
        QCOMPARE(db.query(QStringLiteral("SELECT n FROM compteur")).first().value("n"),
                 QVariant(QStringLiteral("1")));
    }

    // A statement whose refusal the caller reports (one imported row of many): refused
    // alone, it leaves nothing and the rest of the transaction is committed; a failure that
    // ended the transaction (here the implicit commit of a statement that then fails) counts
    // as a failed step, so that nothing goes on outside a transaction.
    void refusableStatement_data() {
        QTest::addColumn<QString>("refusee");
        QTest::addColumn<bool>("seule");
        QTest::newRow("refused alone")
            << QStringLiteral("INSERT INTO uniq VALUES (2, 1), (2, 2)") << true;
        QTest::newRow("transaction ended")
            << QStringLiteral("CREATE TABLE uniq (id INT PRIMARY KEY)") << false;
    }

    void refusableStatement() {
        QFETCH(QString, refusee);
        QFETCH(bool, seule);
        const auto travail = [&](Connexion &cx) {
            cx.query(QStringLiteral("UPDATE compteur SET n = 5"));
            const quint64 echecs = cx.nbEchecs();
            QVERIFY_THROWS_EXCEPTION(DatabaseException, cx.queryRefusable(refusee, {}));
            QCOMPARE(cx.nbEchecs() == echecs, seule);
            cx.query(QStringLiteral("INSERT INTO uniq VALUES (:id, 1)"), {{"id", 3}});
        };
        if (!seule) {
            QVERIFY_THROWS_EXCEPTION(EtapeEchoueeException, db.transaction(travail));
            return;
        }
        db.transaction(travail);
        QCOMPARE(db.query(QStringLiteral("SELECT n FROM compteur")).first().value("n"),
                 QVariant(QStringLiteral("5")));
        QCOMPARE(db.query(QStringLiteral("SELECT GROUP_CONCAT(id) AS ids FROM uniq"))
                     .first()
                     .value("ids"),
                 QVariant(QStringLiteral("3")));
    }

    void unreachableServer() {
        ParametresConnexion p = TestDatabase::parametres();
        p.port = 1; // nothing listens there
        db.setParametres(p);
        try {
            db.query(QStringLiteral("SELECT 1"));
            QFAIL("no error raised");
        } catch (const DatabaseException &e) {
            // The user sees the message: never the server's address.
            QCOMPARE(e.message(), QStringLiteral("Base de données inaccessible"));
            QVERIFY(e.serveurInjoignable());
        }
        QVERIFY(!db.connecte());
    }

    // Every statement tells whether the server was reached: a failure to connect or a lost
    // connection raise the state; any answer, an error included, lowers it.
    void reachabilityFollowsEachStatement() {
        db.query(QStringLiteral("SELECT 1"));
        QVERIFY(!EtatServeur::instance().injoignable());
        QSignalSpy changements(&EtatServeur::instance(), &EtatServeur::changement);

        // Killed while its statement runs: the connection is lost during it (error 2013, told
        // so on a connection without TLS).
        db.setParametres(TestDatabase::parametresLocaux());
        EtatBase::Coupure coupure(db.query(QStringLiteral("SELECT CONNECTION_ID() AS c"))
                                      .first()
                                      .value("c")
                                      .toULongLong(),
                                  db.parametres());
        try {
            db.query(QStringLiteral("UPDATE compteur SET n = n + 1 WHERE SLEEP(5) = 0"));
            QFAIL("the statement survived its connection");
        } catch (const DatabaseException &e) {
            QVERIFY(coupure.attendre());
            QCOMPARE(e.code(), 2013);
            QVERIFY(e.serveurInjoignable());
            QCOMPARE(Diagnostic::pourEcran(e).message, Diagnostic::texteServeurInjoignable());
        }
        QVERIFY(EtatServeur::instance().injoignable());
        // An error the server answered (here a syntax error) means it is there.
        QVERIFY_THROWS_EXCEPTION(DatabaseException, db.transaction([](Connexion &cx) {
            cx.query(QStringLiteral("SELEC 1"));
        }));
        QVERIFY(!EtatServeur::instance().injoignable());
        QCOMPARE(db.query(QStringLiteral("SELECT n FROM compteur")).first().value("n"),
                 QVariant(QStringLiteral("0")));

        const ParametresConnexion bon = TestDatabase::parametres();
        ParametresConnexion p = bon;
        p.port = 1;
        db.setParametres(p);
        QVERIFY_THROWS_EXCEPTION(DatabaseException, db.transaction([](Connexion &cx) {
            cx.query(QStringLiteral("SELECT 1"));
        }));
        QVERIFY(EtatServeur::instance().injoignable());
        QVERIFY(!db.verifierServeur());
        db.setParametres(bon);
        QVERIFY(db.verifierServeur());
        QVERIFY(!EtatServeur::instance().injoignable());
        // Emitted on each change only: down, up, down, up.
        QCOMPARE(changements.count(), 4);
    }

    // The server answers that a table is missing: the base is incomplete, not the server out of
    // reach. The table stays told missing while other statements succeed, until it is back; a
    // write that met it says which table, and nothing of it is stored.
    void missingTableIsToldApart() {
        EtatServeur &etat = EtatServeur::instance();
        const QString base = TestDatabase::base();
        db.query(QStringLiteral("SELECT 1"));
        TestDatabase::admin(QStringLiteral("RENAME TABLE uniq TO uniq_ailleurs"), base);
        bool remise = false;
        auto remettre = qScopeGuard([&] {
            if (!remise)
                TestDatabase::admin(QStringLiteral("RENAME TABLE uniq_ailleurs TO uniq"), base);
        });
        std::optional<DatabaseException> echec;
        try {
            db.transaction([](Connexion &cx) {
                cx.query(QStringLiteral("UPDATE compteur SET n = 7"));
                cx.query(QStringLiteral("INSERT INTO uniq VALUES (:id, 1)"), {{"id", 1}});
            });
        } catch (const DatabaseException &e) {
            echec = e;
        }
        QVERIFY2(echec, "the write went through without its table");
        QVERIFY(echec->tableManquante());
        QVERIFY(!echec->serveurInjoignable());
        QCOMPARE(echec->nomManquant(), QStringLiteral("uniq"));
        QCOMPARE(Diagnostic::pourEcran(*echec).message,
                 QStringLiteral("Base de données incomplète : la table « uniq » manque. Rien "
                                "n'a été enregistré."));
        QVERIFY(!etat.injoignable());
        QCOMPARE(etat.texteBandeau(),
                 QStringLiteral("Base de données incomplète : la table « uniq » manque."));

        QCOMPARE(db.query(QStringLiteral("SELECT n FROM compteur")).first().value("n"),
                 QVariant(QStringLiteral("0")));
        QVERIFY_THROWS_EXCEPTION(DatabaseException,
                                 db.query(QStringLiteral("SELECT * FROM types JOIN uniq")));
        QCOMPARE(etat.tablesManquantes(), QStringList{QStringLiteral("uniq")});

        TestDatabase::admin(QStringLiteral("RENAME TABLE uniq_ailleurs TO uniq"), base);
        remise = true;
        QVERIFY(db.verifierServeur());
        QVERIFY(!etat.incomplete());
        QCOMPARE(etat.texteBandeau(), QString());
    }

    // A server without the program's database answers, but no connection to the database can
    // be had: told as the missing database, not as a server out of reach (which is told first
    // while it lasts), until a connection to the database opens.
    void missingDatabaseIsToldApart() {
        EtatServeur &etat = EtatServeur::instance();
        const QString absente = QStringLiteral("Base de données absente : la base « korvanel_t_"
                                               "absente » manque sur le serveur.");
        ParametresConnexion p = TestDatabase::parametres();
        p.base = QStringLiteral("korvanel_t_absente");
        db.setParametres(p);
        try {
            db.query(QStringLiteral("UPDATE compteur SET n = 3"));
            QFAIL("no error raised");
        } catch (const DatabaseException &e) {
            QVERIFY(e.baseManquante());
            QVERIFY(!e.serveurInjoignable());
            QCOMPARE(Diagnostic::pourEcran(e).message,
                     absente + QStringLiteral(" Rien n'a été enregistré."));
        }
        QVERIFY(!db.connecte());
        QVERIFY(!etat.injoignable());
        QCOMPARE(etat.texteBandeau(), absente);

        p.port = 1;
        db.setParametres(p);
        QVERIFY(!db.verifierServeur());
        QCOMPARE(etat.texteBandeau(), EtatServeur::texteBandeauInjoignable());

        db.setParametres(TestDatabase::parametres());
        QVERIFY(db.verifierServeur());
        QVERIFY(!etat.incomplete());
        QCOMPARE(etat.texteBandeau(), QString());
    }

    void testerConnexionLeavesStateAlone() {
        db.query(QStringLiteral("SELECT 1"));
        QVERIFY(db.connecte());
        QElapsedTimer t;
        t.start();
        // A non-routable address: only the connect limit ends the attempt.
        const auto erreur = db.testerConnexion(QStringLiteral("  10.255.255.1 "));
        QVERIFY(erreur.has_value());
        QVERIFY(!erreur->isEmpty());
        QVERIFY2(t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(db.connecte());
        QCOMPARE(db.hote(), QStringLiteral("127.0.0.1"));
        QVERIFY(!db.testerConnexion(QStringLiteral(" 127.0.0.1 ")).has_value());
    }

    void configurerHoteTrimsStoresAndNotifies() {
        QSignalSpy spy(&db, &DatabaseService::changed);
        db.configurerHote(QStringLiteral("  127.0.0.1  "));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(db.hote(), QStringLiteral("127.0.0.1"));
        QCOMPARE(QSettings().value("server_host").toString(), QStringLiteral("127.0.0.1"));
        QVERIFY(db.connecte());
        db.configurerHote(QStringLiteral("127.0.0.1 ")); // notifies even when unchanged
        QCOMPARE(spy.count(), 2);
        QSettings().remove("server_host");
    }

    void initReadsHostAndPassword() {
        QSettings().remove("server_host");
        const QString bon = TestDatabase::parametres().motDePasse;
        db.init(std::nullopt); // no stored password: the one in use stays
        QCOMPARE(db.motDePasse(), bon);
        db.init(QString()); // empty counts as none
        QCOMPARE(db.motDePasse(), bon);
        QCOMPARE(db.hote(), QStringLiteral("127.0.0.1"));
        QTRY_VERIFY(db.connecte());
        db.init(QStringLiteral("mauvais"));
        QCOMPARE(db.motDePasse(), QStringLiteral("mauvais"));
        QTRY_VERIFY(!db.connexionEnCours());
        QVERIFY(!db.connecte());
    }

    // init() opens the connection beside the caller: a statement sent meanwhile waits for
    // it and gets its outcome (a failed opening is not tried again at once); listeners hear
    // of the outcome once, after that statement.
    void initOpensBesideTheCaller_data() {
        QTest::addColumn<QString>("motDePasse");
        QTest::addColumn<bool>("ouverte");
        QTest::newRow("opened") << QString() << true;
        QTest::newRow("refused") << QStringLiteral("mauvais") << false;
    }
    void initOpensBesideTheCaller() {
        QFETCH(QString, motDePasse);
        QFETCH(bool, ouverte);
        QSettings().remove("server_host");
        QSignalSpy spy(&db, &DatabaseService::changed);
        db.init(motDePasse);
        QVERIFY(db.connexionEnCours());
        QVERIFY(!db.connecte());
        try {
            QCOMPARE(db.query(QStringLiteral("SELECT 7 AS n")).first().value("n").toString(),
                     QStringLiteral("7"));
            QVERIFY(ouverte);
        } catch (const BaseInaccessibleException &) {
            QVERIFY(!ouverte);
        }
        QVERIFY(!db.connexionEnCours());
        QCOMPARE(db.connecte(), ouverte);
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE(spy.count(), 1);
        QTest::qWait(50);
        QCOMPARE(spy.count(), 1);
    }

    // Left alone, the opening ends by itself and notifies; the next statement uses it.
    void initNotifiesOnceOpened() {
        QSettings().remove("server_host");
        QSignalSpy spy(&db, &DatabaseService::changed);
        db.init(std::nullopt);
        QTRY_COMPARE(spy.count(), 1);
        QVERIFY(!db.connexionEnCours());
        QVERIFY(db.connecte());
        QCOMPARE(db.query(QStringLiteral("SELECT 1 AS n")).rows.size(), 1);
    }

    // A single write runs as a transaction of its own: one that timed out is rolled back
    // with its connection, so a write reported failed is never stored (nor sent twice).
    void timedOutWriteIsNotStored() {
        ParametresConnexion p = TestDatabase::parametres();
        p.delaiRequeteSecondes = 1;
        db.setParametres(p);
        QVERIFY_THROWS_EXCEPTION(
            DatabaseException,
            db.query(QStringLiteral("UPDATE compteur SET n = n + 1 WHERE SLEEP(:s) = 0"),
                     {{"s", 2}}));
        db.setParametres(TestDatabase::parametres());
        // Waits on the row until the server has ended the first attempt.
        QCOMPARE(db.query(QStringLiteral("SELECT n FROM compteur FOR UPDATE")).first().value("n"),
                 QVariant(QStringLiteral("0")));
    }

    // Every transaction, and every single write, leaves its operation record; a failed
    // one leaves none.
    void transactionsRecordTheirOperation() {
        const auto operations = [&] {
            return db.query(QStringLiteral("SELECT COUNT(*) AS n FROM operations_validees"))
                .first()
                .value("n")
                .toInt();
        };
        const int avant = operations();
        db.transaction(
            [](Connexion &cx) { cx.query(QStringLiteral("UPDATE compteur SET n = 1")); });
        db.query(QStringLiteral("UPDATE compteur SET n = n + 1"));
        db.query(QStringLiteral("SELECT n FROM compteur"));
        QCOMPARE(operations(), avant + 2);
        QVERIFY_THROWS_EXCEPTION(
            DatabaseException, db.query(QStringLiteral("INSERT INTO uniq VALUES (1, 1), (1, 2)")));
        QCOMPARE(operations(), avant + 2);
    }

    // The connection is lost just before the COMMIT: the layer finds the operation was
    // not stored and answers the error; nothing of the work is in the database.
    void lostConnectionBeforeCommitIsAFailure() {
        bool echec = false;
        try {
            db.transaction([](Connexion &cx) {
                cx.query(QStringLiteral("INSERT INTO uniq VALUES (:id, 1)"), {{"id", 5}});
                TestDatabase::admin(QStringLiteral("KILL %1").arg(cx.idServeur()));
                attendre(200);
            });
        } catch (const ResultatIncertainException &) {
            QFAIL("the outcome could be read back");
        } catch (const DatabaseException &) {
            echec = true;
        }
        QVERIFY(echec);
        QCOMPARE(db.query(QStringLiteral("SELECT COUNT(*) AS n FROM uniq")).first().value("n"),
                 QVariant(QStringLiteral("0")));
    }

    // The server refuses the write: it is not sent again. The trigger counts every attempt
    // in a table that its refusal does not roll back.
    void rejectedWriteIsNotResent() {
        const QString base = TestDatabase::base();
        TestDatabase::admin(
            QStringLiteral("CREATE TABLE tentatives (n INT) ENGINE=MyISAM;\n"
                           "DELIMITER //\n"
                           "CREATE TRIGGER refus BEFORE INSERT ON uniq FOR EACH ROW BEGIN "
                           "IF NEW.v = 666 THEN INSERT INTO tentatives VALUES (1); "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refusé'; "
                           "END IF; END//\nDELIMITER ;\n"),
            base);
        auto retirer = qScopeGuard([&] {
            TestDatabase::admin(
                QStringLiteral("DROP TRIGGER IF EXISTS refus; DROP TABLE IF EXISTS tentatives;"),
                base);
        });
        try {
            db.query(QStringLiteral("INSERT INTO uniq VALUES (:id, 666)"), {{"id", 1}});
            QFAIL("refused write accepted");
        } catch (const DatabaseException &e) {
            QCOMPARE(e.code(), 1644);
        }
        QCOMPARE(
            db.query(QStringLiteral("SELECT COUNT(*) AS n FROM tentatives")).first().value("n"),
            QVariant(QStringLiteral("1")));
        QCOMPARE(db.query(QStringLiteral("SELECT COUNT(*) AS n FROM uniq")).first().value("n"),
                 QVariant(QStringLiteral("0")));
    }

    // Two workstations lock the same two rows in opposite order, each holding its first when
    // the other asks for it: the server rolls one back on the deadlock, the layer runs that
    // one's work again, and both commit whole. The loser's work ran twice.
    void deadlockIsRunAgain() {
        db.query(QStringLiteral("INSERT INTO uniq VALUES (1, 0), (2, 0)"));
        DatabaseService autre;
        autre.setParametres(TestDatabase::parametres());
        std::latch lesDeuxTiennent(2);
        const auto croiser = [&](DatabaseService &poste, std::atomic<int> &essais, int premiere,
                                 int seconde) {
            poste.transaction([&](Connexion &cx) {
                const int essai = ++essais;
                cx.query(QStringLiteral("UPDATE uniq SET v = v + 1 WHERE id = :id"),
                         {{"id", premiere}});
                // Only the first attempts meet.
                if (essai == 1)
                    lesDeuxTiennent.arrive_and_wait();
                cx.query(QStringLiteral("UPDATE uniq SET v = v + 10 WHERE id = :id"),
                         {{"id", seconde}});
            });
        };
        std::atomic<int> essaisIci{0}, essaisAutre{0};
        std::exception_ptr echecIci, echecAutre;
        std::thread poste([&] {
            try {
                croiser(autre, essaisAutre, 2, 1);
            } catch (...) {
                echecAutre = std::current_exception();
            }
        });
        try {
            croiser(db, essaisIci, 1, 2);
        } catch (...) {
            echecIci = std::current_exception();
        }
        poste.join();
        QVERIFY2(!echecIci && !echecAutre, "the deadlock was not run again");
        QCOMPARE(std::min(essaisIci.load(), essaisAutre.load()), 1);
        QCOMPARE(std::max(essaisIci.load(), essaisAutre.load()), 2);
        QCOMPARE(db.query(QStringLiteral("SELECT GROUP_CONCAT(v ORDER BY id) AS v FROM uniq"))
                     .first()
                     .value("v"),
                 QVariant(QStringLiteral("11,11")));
    }

    // A transaction that meets a deadlock on every attempt is given up after its fourth,
    // rolled back, and the reason the user reads says so. Each attempt meets a heavier
    // transaction of another workstation, which the server keeps.
    void deadlockOnEveryAttemptGivesUp() {
        db.query(QStringLiteral("INSERT INTO uniq VALUES (1, 0), (2, 0)"));
        std::vector<std::unique_ptr<DatabaseService>> postes;
        std::vector<std::thread> autres;
        int essais = 0;
        std::optional<DatabaseException> echec;
        try {
            db.transaction([&](Connexion &cx) {
                ++essais;
                cx.query(QStringLiteral("UPDATE uniq SET v = v + 1 WHERE id = 1"));
                postes.push_back(std::make_unique<DatabaseService>());
                DatabaseService &autre = *postes.back();
                autre.setParametres(TestDatabase::parametres());
                auto tientLaSeconde = std::make_shared<std::promise<void>>();
                std::future<void> tenue = tientLaSeconde->get_future();
                autres.emplace_back([&autre, tientLaSeconde] {
                    bool dite = false;
                    autre.transaction([&](Connexion &c) {
                        for (int i = 0; i < 50; ++i)
                            c.query(QStringLiteral("INSERT INTO types (i) VALUES (:i)"),
                                    {{"i", i}});
                        c.query(QStringLiteral("UPDATE uniq SET v = v + 10 WHERE id = 2"));
                        if (!std::exchange(dite, true))
                            tientLaSeconde->set_value();
                        c.query(QStringLiteral("UPDATE uniq SET v = v + 10 WHERE id = 1"));
                    });
                });
                tenue.wait();
                cx.query(QStringLiteral("UPDATE uniq SET v = v + 1 WHERE id = 2"));
            });
        } catch (const DatabaseException &e) {
            echec = e;
        }
        for (std::thread &t : autres)
            t.join();
        QVERIFY2(echec, "committed on a deadlock");
        QVERIFY(echec->interblocage());
        QCOMPARE(essais, 4);
        QCOMPARE(Diagnostic::pourEcran(*echec).message,
                 QStringLiteral("Opération refusée après plusieurs conflits avec un autre poste : "
                                "rien n'a été enregistré."));
        // The other four committed; nothing of the given-up transaction stayed.
        QCOMPARE(db.query(QStringLiteral("SELECT GROUP_CONCAT(v ORDER BY id) AS v FROM uniq"))
                     .first()
                     .value("v"),
                 QVariant(QStringLiteral("40,40")));
    }

    // A row held too long by another workstation is no deadlock: the wait fails once, after
    // the server's limit, and is not run again.
    void lockWaitTimeoutIsNotRunAgain() {
        db.query(QStringLiteral("INSERT INTO uniq VALUES (1, 0)"));
        Connexion autre(TestDatabase::parametres());
        QCOMPARE(autre.ouvrir(), QString());
        autre.query(QStringLiteral("START TRANSACTION"));
        autre.query(QStringLiteral("UPDATE uniq SET v = 5 WHERE id = 1"));
        int essais = 0;
        std::optional<DatabaseException> echec;
        try {
            db.transaction([&](Connexion &cx) {
                ++essais;
                cx.query(QStringLiteral("SET STATEMENT innodb_lock_wait_timeout = 1 FOR "
                                        "UPDATE uniq SET v = v + 1 WHERE id = 1"));
            });
        } catch (const DatabaseException &e) {
            echec = e;
        }
        autre.query(QStringLiteral("ROLLBACK"));
        QVERIFY2(echec, "the wait did not fail");
        QVERIFY(echec->attenteVerrouDepassee());
        QVERIFY(!echec->interblocage());
        QCOMPARE(essais, 1);
        QCOMPARE(Diagnostic::pourEcran(*echec).message,
                 QStringLiteral("Opération refusée : un autre poste retient les mêmes données "
                                "depuis trop longtemps ; rien n'a été enregistré."));
        QCOMPARE(db.query(QStringLiteral("SELECT v FROM uniq")).first().value("v"),
                 QVariant(QStringLiteral("0")));
    }

    // The server closed the idle connection: a read and a write each run once on a new one.
    void killedConnectionIsReplaced() {
        const QString id =
            db.query(QStringLiteral("SELECT CONNECTION_ID() AS c")).first().value("c").toString();
        TestDatabase::admin(QStringLiteral("KILL ") + id);
        attendre(200);
        db.query(QStringLiteral("UPDATE compteur SET n = n + 1"));
        QCOMPARE(db.query(QStringLiteral("SELECT n FROM compteur")).first().value("n"),
                 QVariant(QStringLiteral("1")));
        const QString id2 =
            db.query(QStringLiteral("SELECT CONNECTION_ID() AS c")).first().value("c").toString();
        QVERIFY(id2 != id);
        TestDatabase::admin(QStringLiteral("KILL ") + id2);
        attendre(200);
        QCOMPARE(db.query(QStringLiteral("SELECT :x AS x"), {{"x", 3}}).first().value("x"),
                 QVariant(QStringLiteral("3")));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseService)
#include "test_database_service.moc"
