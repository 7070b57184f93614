// What the program's database clients send, and to whom: the password never travels in
// clear, to a genuine server or to an impostor that asks for it, and a server of the
// shop's network is reached only over TLS checked against the shop's authority.
#include "core/utils/paths.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/donnees/outil_mysql.h"
#include "support/faux_serveur_mysql.h"
#include "support/test_database.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

namespace {

const QString kMotDePasse = QStringLiteral("Secret-du-poste-42");

// Connexion::ouvrir blocks: it runs on a thread of its own while this one serves the fake
// server's side.
QString ouvrirEnFond(const ParametresConnexion &p) {
    QFuture<QString> f = QtConcurrent::run([p] { return Connexion(p).ouvrir(); });
    while (!f.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return f.result();
}

} // namespace

class TestConnexionSecurisee : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestDatabase::preparer(QStringLiteral("connexion_securisee")); }

    // A server that asks for the password in clear (what a rogue server given in the
    // sign-in screen's address field does) is refused by the program's connection and by
    // the server's own tools, with or without the shop's authority.
    void clearTextRequestIsRefused_data() {
        QTest::addColumn<bool>("outil");
        QTest::addColumn<bool>("autorite");
        QTest::newRow("connection, plain") << false << false;
        QTest::newRow("connection, shop authority") << false << true;
        QTest::newRow("tool, plain") << true << false;
        QTest::newRow("tool, shop authority") << true << true;
    }
    void clearTextRequestIsRefused() {
        QFETCH(bool, outil);
        QFETCH(bool, autorite);
        FauxServeurMysql faux;
        QString erreur;
        if (outil) {
            // The tools take the shop's authority from the installation root.
            QTemporaryDir racine;
            const QByteArray ancienneRacine = qgetenv("KORVANEL_ROOT");
            auto remettre = qScopeGuard([&] { qputenv("KORVANEL_ROOT", ancienneRacine); });
            if (!autorite)
                qputenv("KORVANEL_ROOT", racine.path().toUtf8());
            QVERIFY(QFileInfo::exists(Paths::tlsAuthorityFile()) == autorite);
            const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
            QVERIFY(!client.isEmpty());
            std::optional<OutilMysql::Resultat> r;
            // The run ends with this scope, even when the test stops early.
            QObject portee;
            OutilMysql *o = OutilMysql::lancer(
                client, kMotDePasse,
                {QStringLiteral("-u"), QStringLiteral("korvanel_user"), QStringLiteral("-h"),
                 QStringLiteral("127.0.0.1"), QStringLiteral("--port=%1").arg(faux.port()),
                 QStringLiteral("-e"), QStringLiteral("SELECT 1")},
                QString(), false, &portee);
            connect(o, &OutilMysql::termine, &portee,
                    [&r](const OutilMysql::Resultat &x) { r = x; });
            QTRY_VERIFY_WITH_TIMEOUT(r.has_value(), 20000);
            QVERIFY2(r->code != 0, qPrintable(r->erreurs));
            erreur = r->erreurs + r->exception;
        } else {
            ParametresConnexion p = TestDatabase::parametres();
            p.port = faux.port();
            p.motDePasse = kMotDePasse;
            if (!autorite)
                p.autoriteTls.clear();
            erreur = ouvrirEnFond(p);
        }
        QVERIFY(!erreur.isEmpty());
        QVERIFY(faux.connexions() > 0);
        // Without TLS on offer, the authority stops the client before it logs in at all;
        // without the authority, it logged in and then refused the switch.
        QCOMPARE(faux.recu().contains("korvanel_user"), !autorite);
        QVERIFY2(!faux.recu().contains(kMotDePasse.toUtf8()), qPrintable(erreur));
    }

    // "Tester" with an address of the network while this workstation lacks the shop's
    // authority: refused before anything is sent, with what to do.
    void networkAddressWithoutAuthorityIsNotContacted() {
        FauxServeurMysql faux(QHostAddress(QStringLiteral("127.0.42.1")));
        DatabaseService &db = TestDatabase::service();
        ParametresConnexion p = TestDatabase::parametres();
        p.port = faux.port();
        p.autoriteTls = QStringLiteral("/nulle/part/ca.pem");
        db.setParametres(p);
        const std::optional<QString> erreur = db.testerConnexion(QStringLiteral(" 127.0.42.1 "));
        db.setParametres(TestDatabase::parametres());
        QVERIFY(erreur.has_value());
        QVERIFY2(erreur->contains(QStringLiteral("config/tls/ca.pem")) &&
                     erreur->contains(QStringLiteral("/nulle/part/ca.pem")),
                 qPrintable(*erreur));
        QCoreApplication::processEvents();
        QCOMPARE(faux.connexions(), 0);
    }

    // The program's connection to the test server is encrypted and stays the same one
    // from statement to statement: nothing TLS leaves on the socket reads as a closed
    // connection.
    void tlsSessionIsKept() {
        DatabaseService &db = TestDatabase::service();
        db.setParametres(TestDatabase::parametres());
        const QString chiffrement = db.query(QStringLiteral("SHOW STATUS LIKE 'Ssl_cipher'"))
                                        .first()
                                        .value(QStringLiteral("Value"))
                                        .toString();
        QVERIFY(!chiffrement.isEmpty());
        const QString id =
            db.query(QStringLiteral("SELECT CONNECTION_ID() AS c")).first().value("c").toString();
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(50);
            QCOMPARE(db.query(QStringLiteral("SELECT CONNECTION_ID() AS c"))
                         .first()
                         .value("c")
                         .toString(),
                     id);
        }
    }
};

QTEST_GUILESS_MAIN(TestConnexionSecurisee)
#include "test_connexion_securisee.moc"
