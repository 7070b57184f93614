// The register lock against the real server: the lock sentence, locking and releasing by
// the holder and by a manager, the check made inside a sale's transaction, and a lock
// that waits for the sale in flight on another workstation.
#include "models/caisse/caisse_verrouillee_exception.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QElapsedTimer>
#include <QtTest>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

QVariant detenteur(int caisseId) {
    return valeur(u"SELECT verrouillee_par FROM caisses WHERE id = :id"_s, {{u"id"_s, caisseId}});
}

void verrouiller(int caisseId, int userId) {
    TestDatabase::service().query(
        u"UPDATE caisses SET verrouillee_par = :u, verrouillee_depuis = NOW() WHERE id = :id"_s,
        {{u"u"_s, userId}, {u"id"_s, caisseId}});
}

// The sentence the check inside a transaction raises, or none when the register is free.
std::optional<QString> verifierDansTransaction(std::optional<int> caisseId) {
    try {
        TestDatabase::service().transaction(
            [&](Connexion &cx) { CaisseService::verifierCaisseLibre(cx, caisseId); });
    } catch (const CaisseVerrouilleeException &e) {
        return e.message();
    }
    return std::nullopt;
}

} // namespace

class TestCaisseService : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    CaisseService service{TestDatabase::service(), auth};

    // Koffi, a cashier, signed in on this workstation.
    int koffiConnecte() {
        return SessionTest::ouvrir(auth, {.nom = u"Koffi"_s, .role = u"caissier"_s});
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"caisse_service"_s); }
    void init() { TestDatabase::vider(); }

    // The public sentence and the check inside a transaction say the same thing.
    void phraseVerrou_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QVariant>("attendu");
        QTest::newRow("free register") << u"libre"_s << QVariant();
        QTest::newRow("no such register") << u"inconnue"_s << QVariant();
        QTest::newRow("no register id") << u"aucune"_s << QVariant();
        QTest::newRow("holder named")
            << u"koffi"_s
            << QVariant(u"Cette caisse est en cours de clôture par Koffi, veuillez patienter."_s);
        QTest::newRow("holder's row deleted")
            << u"supprime"_s
            << QVariant(u"Cette caisse est en cours de clôture par un autre utilisateur, "
                        "veuillez patienter."_s);
    }
    void phraseVerrou() {
        QFETCH(QString, cas);
        QFETCH(QVariant, attendu);
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        const int koffi = DonneesTest::utilisateur({.nom = u"Koffi"_s});
        std::optional<int> id = c;
        if (cas == u"koffi"_s)
            verrouiller(c, koffi);
        else if (cas == u"supprime"_s)
            verrouiller(c, koffi + 100);
        else if (cas == u"inconnue"_s)
            id = c + 100;
        else if (cas == u"aucune"_s)
            id = std::nullopt;

        const std::optional<QString> attenduTexte =
            attendu.isNull() ? std::nullopt : std::optional<QString>(attendu.toString());
        QCOMPARE(service.caisseVerrouilleeMessage(id), attenduTexte);
        QCOMPARE(verifierDansTransaction(id), attenduTexte);
    }

    void bloquer_data() {
        QTest::addColumn<QString>("avant"); // who holds the register first
        QTest::addColumn<bool>("succes");
        QTest::addColumn<QString>("message");
        QTest::newRow("free") << u""_s << true << u""_s;
        QTest::newRow("held by another")
            << u"Awa"_s << false
            << u"Cette caisse est en cours de clôture par Awa, veuillez patienter."_s;
        QTest::newRow("held by the same user, not re-entrant")
            << u"Koffi"_s << false
            << u"Cette caisse est en cours de clôture par Koffi, veuillez patienter."_s;
    }
    void bloquer() {
        QFETCH(QString, avant);
        QFETCH(bool, succes);
        QFETCH(QString, message);
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        const int koffi = koffiConnecte();
        const int awa = DonneesTest::utilisateur({.nom = u"Awa"_s});
        if (!avant.isEmpty())
            verrouiller(c, avant == u"Awa"_s ? awa : koffi);

        const Resultat r = service.bloquerCaisse(c);

        QCOMPARE(r.success, succes);
        QCOMPARE(r.message, message);
        QCOMPARE(detenteur(c).toInt(), avant == u"Awa"_s ? awa : koffi);
        QVERIFY(!valeur(u"SELECT verrouillee_depuis FROM caisses"_s).isNull());
    }

    void bloquerRefus() {
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        auth.deconnecter();
        const Resultat personne = service.bloquerCaisse(c);
        QVERIFY(!personne.success);
        QCOMPARE(personne.message, u"Aucun utilisateur connecté"_s);
        QVERIFY(detenteur(c).isNull());

        koffiConnecte();
        const Resultat inconnue = service.bloquerCaisse(c + 1);
        QVERIFY(!inconnue.success);
        QCOMPARE(inconnue.message, u"Caisse introuvable (n° %1)."_s.arg(c + 1));
    }

    // The holder releases its own lock; anyone else's release leaves it in place.
    void debloquer() {
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        const int koffi = koffiConnecte();
        QVERIFY(service.bloquerCaisse(c).success);
        AuthService awa{TestDatabase::service()};
        SessionTest::ouvrir(awa, {.nom = u"Awa"_s, .role = u"caissier"_s});

        QVERIFY(!CaisseService(TestDatabase::service(), awa).debloquerCaisse(c).success);
        QCOMPARE(detenteur(c).toInt(), koffi);
        QVERIFY(service.debloquerCaisse(c).success);
        QVERIFY(detenteur(c).isNull());
        QVERIFY(valeur(u"SELECT verrouillee_depuis FROM caisses"_s).isNull());
        // A free register: nothing happens, and the user is told.
        QCOMPARE(service.debloquerCaisse(c).message,
                 u"Cette caisse n'est pas bloquée à votre nom."_s);
        QVERIFY(!service.debloquerCaisse(c + 1).success);
        QVERIFY(detenteur(c).isNull());
    }

    // Another user's lock is lifted by a manager holding the closing right, as their account
    // is stored at that moment.
    void forcerDeblocage_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("actif");
        QTest::addColumn<QString>("refus"); // empty: lifted
        const QString pasGestionnaire = u"Seul un gérant ou un administrateur peut lever le "
                                        "blocage posé par un autre utilisateur."_s;
        QTest::newRow("gerant") << u"gerant"_s << true << QString();
        QTest::newRow("admin") << u"admin"_s << true << QString();
        QTest::newRow("super_admin upper-cased") << u"SUPER_ADMIN"_s << true << QString();
        QTest::newRow("caissier") << u"caissier"_s << true << pasGestionnaire;
        QTest::newRow("comptable, no closing right")
            << u"comptable"_s << true << u"Droit refusé : Faire l'arrêt de caisse"_s;
        QTest::newRow("gerant deactivated since signing in")
            << u"gerant"_s << false << u"Droit refusé : Faire l'arrêt de caisse"_s;
    }
    void forcerDeblocage() {
        QFETCH(QString, role);
        QFETCH(bool, actif);
        QFETCH(QString, refus);
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        verrouiller(c, DonneesTest::utilisateur({.nom = u"Koffi"_s}));
        const int chef = SessionTest::ouvrir(auth, {.nom = u"Chef"_s, .role = role});
        TestDatabase::service().query(u"UPDATE utilisateurs SET actif = :a WHERE id = :id"_s,
                                      {{u"a"_s, actif ? 1 : 0}, {u"id"_s, chef}});

        const Resultat r = service.forcerDeblocageCaisse(c);

        QCOMPARE(r.success, refus.isEmpty());
        QCOMPARE(detenteur(c).isNull(), refus.isEmpty());
        QCOMPARE(r.message, refus);
    }

    // A sale in flight on another workstation holds the register row in share mode: the
    // lock waits for its commit, and a sale started after the lock is refused.
    void verrouAttendLaVenteEnCours() {
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        koffiConnecte();
        auto poste = autrePoste();
        poste->query(u"START TRANSACTION"_s);
        CaisseService::verifierCaisseLibre(*poste, c);
        std::thread valider([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            poste->query(u"COMMIT"_s);
        });
        QElapsedTimer t;
        t.start();
        const Resultat r = service.bloquerCaisse(c);
        const qint64 attente = t.elapsed();
        valider.join();

        QVERIFY(r.success);
        QVERIFY2(attente >= 300, qPrintable(QString::number(attente)));
        poste->query(u"START TRANSACTION"_s);
        QVERIFY_THROWS_EXCEPTION(CaisseVerrouilleeException,
                                 CaisseService::verifierCaisseLibre(*poste, c));
        poste->query(u"ROLLBACK"_s);
    }
};

QTEST_GUILESS_MAIN(TestCaisseService)
#include "test_caisse_service.moc"
