// The register lock against the real server: the lock sentence, locking and releasing by
// the holder and by a manager, the check made inside a sale's transaction, a lock that waits
// for the sale in flight on another workstation, and no new till money on a register that is
// switched off.
#include "models/caisse/caisse_verrouillee_exception.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "services/caisse/depenses_service.h"
#include "services/comptes/versement_client_service.h"
#include "services/ventes/retour_boisson_service.h"
#include "services/ventes/vente_emballage_service.h"
#include "services/ventes/vente_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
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
        TestDatabase::service().transaction([&](Connexion &cx) {
            CaisseService::verifierCaisseLibre(cx, caisseId, CaisseService::Ecriture::Nouvelle);
        });
    } catch (const CaisseVerrouilleeException &e) {
        return e.message();
    }
    return std::nullopt;
}

// The writes that bring new money into a register or pay it out of it, and a drink return
// refunded on the customer's account alone, which moves none.
enum class Encaissement { Vente, Versement, VenteEmballages, Retour, RetourSurCompte, Depense };

// What those writes sell, take back and are paid for.
struct Comptoir {
    int casier = 0; // deposit 1 000, 10 in the shop
    int castel = 0; // stock 100, in crates
    int client = 0; // owes 10 000
};

Comptoir comptoir() {
    Comptoir m;
    m.casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
    m.castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 100, .emballageId = m.casier});
    TestDatabase::service().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, "
                                  "qte_affinite) VALUES (:e, 10, 0)"_s,
                                  {{u"e"_s, m.casier}});
    m.client = DonneesTest::client({.nom = u"Bar Awa"_s, .solde = 10000});
    return m;
}

// Records one write of that kind, paid in cash (but for the return on the account) on the
// register of the user signed in on `auth` (a sale names it itself): whether it was stored,
// and the refusal.
std::pair<bool, QString> encaisser(AuthService &auth, int caisse, const Comptoir &m,
                                   Encaissement quoi) {
    DatabaseService &db = TestDatabase::service();
    switch (quoi) {
    case Encaissement::Vente: {
        NouvelleVente v;
        v.caisseId = caisse;
        v.lignes = {ligneVente(m.castel, u"Castel"_s, 3, 1000)};
        v.emballages = {emballageVendu(m.casier, 3, 3)};
        v.montantPaye = 3000;
        v.montantEspeces = 3000;
        VenteService s(db, auth);
        const bool ok = s.saveVente(v).has_value();
        return {ok, s.dernierEchec().message};
    }
    case Encaissement::Versement: {
        NouveauVersement v;
        v.compteId = m.client;
        v.montant = 5000;
        v.especes = 5000;
        const Resultat r = VersementClientService(db, auth).saveVersement(v);
        return {r.success, r.message};
    }
    case Encaissement::VenteEmballages: {
        NouvelleVenteEmballage v;
        v.clientNom = u"Passant"_s;
        v.lignes = {{m.casier, u"Casier"_s, 1000, 2}};
        v.montantPaye = 2000;
        VenteEmballageService s(db, auth);
        const bool ok = s.saveVente(v).has_value();
        return {ok, s.dernierEchec().message};
    }
    case Encaissement::Retour:
    case Encaissement::RetourSurCompte: {
        NouveauRetour r;
        r.jour = QDate::currentDate();
        r.lignes = {{DonneesTest::produitCharge(m.castel), 2, 1000}};
        if (quoi == Encaissement::Retour) {
            r.montantEspeces = 2000;
        } else {
            r.clientId = m.client;
            r.montantCompte = 2000;
        }
        RetourBoissonService s(db, auth);
        const bool ok = s.saveRetour(r);
        return {ok, s.dernierEchec().message};
    }
    case Encaissement::Depense: {
        const Resultat r = DepensesService(db, auth).saveDepense(
            {QDate::currentDate(), u"Carburant"_s, {}, {}, u"caisse"_s, 2500, u"especes"_s, {}});
        return {r.success, r.message};
    }
    }
    return {false, QString()};
}

} // namespace

Q_DECLARE_METATYPE(Encaissement)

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
        CaisseService::verifierCaisseLibre(*poste, c, CaisseService::Ecriture::Nouvelle);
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
        QVERIFY_THROWS_EXCEPTION(
            CaisseVerrouilleeException,
            CaisseService::verifierCaisseLibre(*poste, c, CaisseService::Ecriture::Nouvelle));
        poste->query(u"ROLLBACK"_s);
    }

    // No new till money goes into a switched-off register, which no closing page lists: each
    // write on it is refused naming it, nothing stored, whether it was off beforehand or is
    // switched off on another workstation holding its row while the write waits on it (the
    // write's locked read then sees it off); the same write on an active register goes through.
    // A drink return refunded on the account alone takes nothing from the till: it is stored
    // whatever the register's state.
    void encaissementSurCaisseEteinte_data() {
        QTest::addColumn<Encaissement>("quoi");
        QTest::addColumn<QString>("caisse"); // eteinte | pendant (switched off meanwhile) | active
        QTest::addColumn<bool>("refuse");
        const QList<std::pair<const char *, Encaissement>> quois{
            {"counter sale", Encaissement::Vente},
            {"customer payment", Encaissement::Versement},
            {"packaging sale", Encaissement::VenteEmballages},
            {"drink return refunded in cash", Encaissement::Retour},
            {"drink return refunded on the account", Encaissement::RetourSurCompte},
            {"till expense", Encaissement::Depense}};
        for (const auto &[nom, quoi] : quois) {
            const bool tiroir = quoi != Encaissement::RetourSurCompte;
            QTest::addRow("%s, register off", nom) << quoi << u"eteinte"_s << tiroir;
            QTest::addRow("%s, register switched off meanwhile", nom)
                << quoi << u"pendant"_s << tiroir;
            QTest::addRow("%s, register on", nom) << quoi << u"active"_s << false;
        }
    }
    void encaissementSurCaisseEteinte() {
        QFETCH(Encaissement, quoi);
        QFETCH(QString, caisse);
        QFETCH(bool, refuse);
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s, .actif = caisse != u"eteinte"_s});
        SessionTest::ouvrir(auth, {.nom = u"Koffi"_s, .role = u"admin"_s, .caisseId = c});
        const Comptoir m = comptoir();
        const QString avant = EtatBase::empreinteComplete();

        std::pair<bool, QString> r;
        if (caisse == u"pendant"_s) {
            ChangementTenu extinction({u"UPDATE caisses SET actif = 0 WHERE id = :c"_s},
                                      {{u"c"_s, c}});
            extinction.pendant([&] { r = encaisser(auth, c, m, quoi); });
        } else {
            r = encaisser(auth, c, m, quoi);
        }

        const auto [ok, message] = r;
        if (!refuse) {
            QVERIFY2(ok, qPrintable(message));
            return;
        }
        QVERIFY(!ok);
        QCOMPARE(message, u"La caisse « Comptoir » est désactivée : aucune opération ne peut y "
                          "être enregistrée. Demandez à un gérant de la réactiver ou de vous "
                          "attribuer une autre caisse."_s);
        // The register switched off by the other workstation put back on: nothing else moved.
        if (caisse == u"pendant"_s)
            TestDatabase::service().query(u"UPDATE caisses SET actif = 1"_s);
        QCOMPARE(EtatBase::empreinteComplete(), avant);
    }
};

QTEST_GUILESS_MAIN(TestCaisseService)
#include "test_caisse_service.moc"
