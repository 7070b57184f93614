// The cash-up against the real server: the system totals of a register's open period,
// the closing stored with its stock under the register lock, the history and its filters,
// the cancellation and the daily stock check that starts from the newest closing.
#include "core/utils/formatters.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/lignes_de_caisse.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <thread>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// T0 is where the open period built by caisseRemplie starts. APRES is the time given to the rows
// that fall inside that period.
const QString T0 = u"2026-01-10 08:00:00"_s;
const QString APRES = u"2026-01-10 09:30:00"_s;

// One row of `table` with these columns; answers its id.
int ligne(const QString &table, const QVariantMap &colonnes) {
    // A QVariantMap iterates in key order, so noms and valeurs line up. Each column gets a named
    // placeholder with its own name, bound from the same map. Table and column names go into the
    // SQL text as they are, so they must be plain identifiers.
    QStringList noms, valeurs;
    for (auto it = colonnes.cbegin(); it != colonnes.cend(); ++it) {
        noms << it.key();
        valeurs << u":"_s + it.key();
    }
    // The new row's id is read from lastInsertId and narrowed to int, which is enough for test
    // tables.
    return static_cast<int>(TestDatabase::service()
                                .query(u"INSERT INTO "_s + table + u" ("_s + noms.join(u", "_s) +
                                           u") VALUES ("_s + valeurs.join(u", "_s) + u")"_s,
                                       colonnes)
                                .lastInsertId);
}

// Stores a closing of register caisse at quand, used as both its creation time and its period end.
// The keys in autres are inserted last, so they replace any of the four defaults, for example
// cree_par or agent_texte.
int arret(int caisse, const QString &quand, const QString &statut = u"actif"_s,
          const QVariantMap &autres = {}) {
    QVariantMap c{{u"caisse_id"_s, caisse},
                  {u"created_at"_s, quand},
                  {u"periode_fin"_s, quand},
                  {u"statut"_s, statut}};
    c.insert(autres);
    return ligne(u"caisses_arrets"_s, c);
}

// The five payment-mode amounts under the column names the till tables share. Modes left out
// default to 0, so modes(250, 100) is 250 cash and 100 mobile.
QVariantMap modes(double esp, double mob = 0, double car = 0, double vir = 0, double chq = 0) {
    return {{u"montant_especes"_s, esp},
            {u"montant_mobile"_s, mob},
            {u"montant_carte"_s, car},
            {u"montant_virement"_s, vir},
            {u"montant_cheque"_s, chq}};
}

// m is taken by value, so the caller's map is untouched. On a shared key the value from plus wins.
QVariantMap avec(QVariantMap m, const QVariantMap &plus) {
    m.insert(plus);
    return m;
}

int nbArrets() {
    return compter(u"caisses_arrets"_s);
}

// Waits for the start of the server's next second: what follows, quick, runs within it.
void debutDeSeconde() {
    // MICROSECOND(NOW(6)) is the fraction of the current server second in microseconds. At
    // 12.400000 the sleep is 1.01 − 0.4 = 0.61 s, which ends 10 ms into second 13.
    TestDatabase::service().query(u"DO SLEEP(1.01 - MICROSECOND(NOW(6)) / 1000000)"_s);
}

} // namespace

// Each slot starts on a database emptied by init(). Sessions and locks are set up per slot through
// auth and service.
class TestCaisseArret : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    // auth is declared above service, so it is constructed first, since members initialize in
    // declaration order. service is given auth when it is built.
    CaisseService service{TestDatabase::service(), auth};

    // Koffi, a cashier, signed in on this workstation.
    int koffiConnecte() {
        return SessionTest::ouvrir(auth, {.nom = u"Koffi"_s, .role = u"caissier"_s});
    }

    // A register whose previous closing was at T0, with one row of every source.
    int caisseRemplie() {
        // Only c receives closings. autre exists so that a row of a different register can be
        // shown to stay out of c's totals.
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        const int autre = DonneesTest::caisse({.nom = u"Autre"_s});
        // The period opens at the newest active closing. The 01-09 closing is older and the
        // cancelled 09:00 one is skipped, so the start is T0 at 08:00.
        arret(c, u"2026-01-09 08:00:00"_s);
        arret(c, T0);
        arret(c, u"2026-01-10 09:00:00"_s, u"annule"_s); // skipped: the period starts at T0
        const QVariantMap ici{{u"caisse_id"_s, c}, {u"created_at"_s, APRES}};
        // Stored in the second of the closing at T0, so after it: it opens the new period.
        ligne(u"folios"_s, avec(modes(999), {{u"caisse_id"_s, c}, {u"created_at"_s, T0}}));
        // One second before T0, so it belongs to the previous period and its 888 appears in no
        // total.
        ligne(u"folios"_s,
              avec(modes(888), {{u"caisse_id"_s, c}, {u"created_at"_s, u"2026-01-10 07:59:59"_s}}));
        // Counted: 10000 cash, 2000 mobile, 1000 card, 500 transfer and 300 cheque, with 400
        // consignation and 150 vers_compte.
        ligne(u"folios"_s, avec(modes(10000, 2000, 1000, 500, 300),
                                avec(ici, {{u"consignation"_s, 400}, {u"vers_compte"_s, 150}})));
        // Cancelled: none of 7777, 77, 70 or 7 may reach any figure.
        ligne(u"folios"_s, avec(modes(7777, 77), avec(ici, {{u"statut"_s, u"annule"_s},
                                                            {u"consignation"_s, 70},
                                                            {u"vers_compte"_s, 7}})));
        // Same time as the counted rows but on the other register, so its 5555 is excluded.
        ligne(u"folios"_s, avec(modes(5555), {{u"caisse_id"_s, autre}, {u"created_at"_s, APRES}}));
        // Client payment counted in versements (3000 cash, 700 mobile), with 200 consigne_rendue
        // and 600 packaging payment.
        ligne(u"versements_client"_s,
              avec(modes(3000, 700), avec(ici, {{u"client_id"_s, 1},
                                                {u"consigne_rendue"_s, 200},
                                                {u"montant_emballages"_s, 600}})));
        ligne(u"versements_client"_s,
              avec(modes(4444), avec(ici, {{u"client_id"_s, 1}, {u"statut"_s, u"annule"_s}})));
        // The partner payment adds 1500 cash and 250 card, 100 consigne_rendue, 50 packaging
        // payment and the only avoir, 80.
        ligne(u"versements_affinite"_s,
              avec(modes(1500, 0, 250), avec(ici, {{u"client_id"_s, 1},
                                                   {u"consigne_rendue"_s, 100},
                                                   {u"montant_emballages"_s, 50},
                                                   {u"montant_avoir"_s, 80}})));
        auto emb = [&](const QString &mode, double total, double paye, const QVariant &avance,
                       const QString &statut = u"actif"_s, double versCompte = 0) {
            ligne(u"ventes_emballages"_s, avec(ici, {{u"mode_paiement"_s, mode},
                                                     {u"montant_total"_s, total},
                                                     {u"montant_paye"_s, paye},
                                                     {u"mode_avance"_s, avance},
                                                     {u"statut"_s, statut},
                                                     {u"vers_compte"_s, versCompte}}));
        };
        // With the folio's 150, this 20 makes versCompte 170.
        emb(u"cash"_s, 800, 800, QVariant(), u"actif"_s, 20);
        emb(u"mobile"_s, 400, 400, QVariant());
        // venteEmbEspeces 1100 is the 800 cash sale plus this 300 advance.
        emb(u"credit"_s, 1000, 300, QVariant()); // advance in cash
        // mobile 3600 takes 600 here, not 900: 2000 + 700 + 400 + 600, minus the return's 100.
        emb(u"credit"_s, 600, 900, u"mobile"_s); // advance capped at the total
        emb(u"especes"_s, 3333, 3333, QVariant(), u"annule"_s);
        ligne(u"retour_boisson"_s, avec(modes(250, 100), avec(ici, {{u"boisson_id"_s, 1}})));
        ligne(u"retour_boisson"_s,
              avec(modes(2222), avec(ici, {{u"boisson_id"_s, 1}, {u"statut"_s, u"annule"_s}})));
        // Counted in depensesCaisse. The 6666 row typed comptable below is left out of it.
        ligne(u"depenses"_s, avec(ici, {{u"date"_s, u"2026-01-10"_s}, {u"montant"_s, 350}}));
        ligne(u"depenses"_s, avec(ici, {{u"date"_s, u"2026-01-10"_s},
                                        {u"montant"_s, 6666},
                                        {u"type"_s, u"comptable"_s}}));
        // The 5000 deposit counts only among the other operations; no checked cash figure includes
        // it.
        ligne(u"versements_bancaires"_s,
              avec(ici, {{u"date"_s, u"2026-01-10"_s}, {u"banque_id"_s, 1}, {u"montant"_s, 5000}}));
        return c;
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"caisse_arret"_s); }
    void init() { TestDatabase::vider(); }

    void totauxDeLaPeriode() {
        const std::optional<CaisseArretData> d = service.getCaisseArret(caisseRemplie()).valeur;
        QVERIFY(d);
        QCOMPARE(d->createdAt, QDateTime(QDate(2026, 1, 10), QTime(8, 0)));
        // The 4 transactions are the two counted folios (999 and 10000), the client payment and
        // the partner payment.
        QCOMPARE(d->nbTransactions, 4);
        QCOMPARE(d->nbAutresOperations, 7); // 4 packaging sales, 1 return, 1 expense, 1 deposit
        // ventes adds every mode of the counted folios: 999 + 10000 + 2000 + 1000 + 500 + 300 =
        // 14799. versements is 3000 + 700 + 1500 + 250 = 5450.
        QCOMPARE(d->ventes, 14799.0);
        QCOMPARE(d->versements, 5450.0);
        QCOMPARE(d->venteEmballage, 2800.0);
        QCOMPARE(d->versCompte, 170.0);
        QCOMPARE(d->consignation, 400.0);
        QCOMPARE(d->folioEspeces, 10999.0);
        QCOMPARE(d->versementsEspeces, 4500.0);
        QCOMPARE(d->venteEmbEspeces, 1100.0);
        QCOMPARE(d->paiementEmballage, 650.0);
        QCOMPARE(d->consigneRendue, 300.0);
        QCOMPARE(d->avoirAffinite, 80.0);
        QCOMPARE(d->retoursTotal, 350.0);
        QCOMPARE(d->retoursEspeces, 250.0);
        QCOMPARE(d->depensesCaisse, 350.0);
        QCOMPARE(d->mobile, 3600.0);
        QCOMPARE(d->carte, 1250.0);
        QCOMPARE(d->virement, 500.0);
        QCOMPARE(d->cheque, 300.0);
        // 15789 equals 10999 + 4500 + 1100 + 170 − 250 − 350 − 300 − 80. The bank deposit, the 650
        // packaging payments and the 400 consignation are not part of it.
        QCOMPARE(d->netEspeces(), 15789.0);
        QCOMPARE(d->netSystemeGlobal(), 15789.0 + 3600 + 1250 + 500 + 300);
    }

    void caisseJamaisFermee() {
        const int c = DonneesTest::caisse({.nom = u"Neuve"_s});
        std::optional<CaisseArretData> d = service.getCaisseArret(c).valeur;
        QVERIFY(d);
        // With no closing at all, the period starts at 2000-01-01 00:00 and every total is zero.
        QCOMPARE(d->createdAt, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        QCOMPARE(d->netSystemeGlobal(), 0.0);
        QVERIFY(!d->aDesMouvements());
        // An expense alone is money moved: the period can be closed.
        ligne(u"depenses"_s, {{u"caisse_id"_s, c},
                              {u"date"_s, u"2001-01-01"_s},
                              {u"montant"_s, 90},
                              {u"created_at"_s, u"2001-01-01 10:00:00"_s}});
        d = service.getCaisseArret(c).valeur;
        QVERIFY(d->aDesMouvements());
        // Nothing came in, so the expense alone makes the expected cash −90.
        QCOMPARE(d->netEspeces(), -90.0);
    }

    // Lock, close with counts, and nothing more: the lock is gone, a retry stores nothing.
    void fermerPuisReessayer() {
        const int c = caisseRemplie();
        const int koffi = koffiConnecte();
        DonneesTest::produit({.nom = u"Castel"_s, .stock = 24});
        DonneesTest::produit({.nom = u"Flag"_s, .stock = 6.5});
        DonneesTest::produit({.nom = u"Ancien"_s, .stock = 3, .actif = false});
        const int avant = nbArrets();
        // The lock comes first; fermerCaisseArret refuses a register not locked by the signed-in
        // user, as fermerRefuse and the retry below show.
        QVERIFY(service.bloquerCaisse(c).success);
        const CaisseArretData d = *service.getCaisseArret(c);

        const Resultat r =
            service.fermerCaisseArret(c, u"Comptoir"_s, d, 1000, 0, 15000, 3600, u"  RAS  "_s);
        QVERIFY2(r.success, qPrintable(r.message));
        QCOMPARE(nbArrets(), avant + 1);
        QVERIFY(
            valeur(u"SELECT verrouillee_par FROM caisses WHERE id = :c"_s, {{u"c"_s, c}}).isNull());
        const QString dernier = u"SELECT %1 FROM caisses_arrets ORDER BY id DESC LIMIT 1"_s;
        QCOMPARE(reel(dernier.arg(u"net_systeme"_s)), 15789.0);
        // sys_especes is 16769, the gross cash before the 250, 350, 300 and 80 come off.
        QCOMPARE(reel(dernier.arg(u"sys_especes"_s)), 10999.0 + 4500 + 1100 + 170);
        QCOMPARE(reel(dernier.arg(u"ecart_especes"_s)), -789.0);
        QCOMPARE(reel(dernier.arg(u"ecart_carte"_s)), -250.0);
        QCOMPARE(reel(dernier.arg(u"ecart_cheque"_s)), -300.0);
        QCOMPARE(reel(dernier.arg(u"ecart_mobile"_s)), 0.0);
        // The notes are stored with their surrounding spaces trimmed.
        QCOMPARE(valeur(dernier.arg(u"notes"_s)).toString(), u"RAS"_s);
        // The closing names its user as the account is stored.
        QCOMPARE(valeur(dernier.arg(u"agent_texte"_s)).toString(), u"Koffi"_s);
        QCOMPARE(valeur(dernier.arg(u"cree_par"_s)).toInt(), koffi);
        QCOMPARE(valeur(dernier.arg(u"periode_debut"_s)).toString().left(19), T0);
        QCOMPARE(valeur(dernier.arg(u"statut"_s)).toString(), u"actif"_s);
        // The closing's creation equals its period end and lies within 5 seconds of the server
        // clock, so it is stamped by the server, not by the caller.
        QVERIFY(valeur(dernier.arg(u"created_at = periode_fin AND "
                                   "ABS(TIMESTAMPDIFF(SECOND, created_at, NOW())) < 5"_s))
                    .toInt() == 1);
        // Only the two active products get a snapshot: 24 + 6.5 = 30.5, without the inactive
        // product's 3.
        QCOMPARE(compter(u"stock_snapshots_arret"_s), 2);
        QCOMPARE(reel(u"SELECT SUM(stock_snapshot) FROM stock_snapshots_arret"_s), 30.5);
        // The next period starts at this closing.
        const CaisseArretData ensuite = *service.getCaisseArret(c);
        QVERIFY(ensuite.createdAt > d.createdAt);
        QCOMPARE(ensuite.nbTransactions, 0);

        // d is unchanged, but the successful closing released the lock, so the retry is refused
        // before anything is stored.
        const Resultat encore =
            service.fermerCaisseArret(c, u"Comptoir"_s, d, 1000, 0, 15000, 3600, QString());
        QVERIFY(!encore.success);
        QCOMPARE(
            encore.message,
            u"Cette caisse n'est plus bloquée à votre nom : l'arrêt n'a pas été enregistré."_s);
        QCOMPARE(nbArrets(), avant + 1);
    }

    // A closing from figures of another period, or from a register another user locked,
    // stores nothing and keeps the lock.
    void fermerRefuse() {
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        const int koffi = koffiConnecte();
        const int awa = DonneesTest::utilisateur({.nom = u"Awa"_s});
        const QString verrou = u"UPDATE caisses SET verrouillee_par = :u WHERE id = :c"_s;
        // Awa holds the lock, so Koffi's closing must fail even though its figures are current.
        TestDatabase::service().query(verrou, {{u"u"_s, awa}, {u"c"_s, c}});
        CaisseArretData d = *service.getCaisseArret(c);
        QVERIFY(!service.fermerCaisseArret(c, u"C"_s, d, 0, 0, 0, 0, {}).success);
        TestDatabase::service().query(verrou, {{u"u"_s, QVariant()}, {u"c"_s, c}});
        QVERIFY(service.bloquerCaisse(c).success);
        // A period start that differs from the register's present one marks d as stale, and the
        // closing is refused with the message below.
        d.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        const Resultat r = service.fermerCaisseArret(c, u"C"_s, d, 0, 0, 0, 0, {});
        QVERIFY(!r.success);
        QCOMPARE(r.message, u"La période de cette caisse a changé : rechargez les chiffres avant "
                            "de faire l'arrêt."_s);
        QCOMPARE(nbArrets(), 0);
        // The failed closing leaves Koffi's lock in place.
        QCOMPARE(valeur(u"SELECT verrouillee_par FROM caisses"_s).toInt(), koffi);
    }

    // A row of the period that changes between the dialog's read and the closing (a return
    // cancelled, which the register's lock does not hold back) refuses the closing with the
    // figures as they now stand; nothing is stored and the lock stays.
    void totauxChanges_data() {
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("attendu"); // the refusal's figures; empty: stored
        QTest::newRow("rien") << QString() << QString();
        using F = Formatters;
        // Cancelling the return raises expected cash by 250 (15789 → 16039) and mobile by 100
        // (3600 → 3700), and zeroes both return figures.
        QTest::newRow("retour annulé")
            << u"UPDATE retour_boisson SET statut = 'annule' WHERE montant_especes = 250"_s
            << u"(Net espèces attendu : "_s + F::montant(16039) + u", Retours : "_s +
                   F::montant(0) + u", Retours en espèces : "_s + F::montant(0) + u", Mobile : "_s +
                   F::montant(3700) + u")"_s;
        // The folio carries no created_at, yet it is counted in the open period, as the 5
        // transactions show. It adds 1000 to cash, sales and folio cash.
        QTest::newRow("vente ajoutée")
            << u"INSERT INTO folios (caisse_id, montant_especes) VALUES (:c, 1000)"_s
            << u"(Transactions : 5, Net espèces attendu : "_s + F::montant(16789) +
                   u", Ventes : "_s + F::montant(15799) + u", Ventes en espèces : "_s +
                   F::montant(11999) + u")"_s;
    }
    void totauxChanges() {
        QFETCH(QString, instruction);
        QFETCH(QString, attendu);
        const int c = caisseRemplie();
        const int koffi = koffiConnecte();
        QVERIFY(service.bloquerCaisse(c).success);
        const CaisseArretData d = *service.getCaisseArret(c);
        // Each instruction may bind :c; an unused binding does not affect the update.
        if (!instruction.isEmpty())
            TestDatabase::service().query(instruction, {{u"c"_s, c}});
        const Resultat r = service.fermerCaisseArret(c, u"Comptoir"_s, d, 0, 0, 0, 0, {});
        if (attendu.isEmpty()) {
            QVERIFY2(r.success, qPrintable(r.message));
            // 3 closings come from caisseRemplie, and this one makes 4.
            QCOMPARE(nbArrets(), 4);
            return;
        }
        QVERIFY(!r.success);
        QCOMPARE(r.message, u"Les chiffres de cette caisse ont changé depuis leur chargement "_s +
                                attendu + u" : rechargez-les avant de faire l'arrêt."_s);
        QCOMPARE(nbArrets(), 3);
        QCOMPARE(
            valeur(u"SELECT verrouillee_par FROM caisses WHERE id = :c"_s, {{u"c"_s, c}}).toInt(),
            koffi);
    }

    // Another workstation stores the closing while this one waits on the register row:
    // this one then finds the lock released and stores nothing.
    void deuxPostesFerment() {
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        koffiConnecte();
        QVERIFY(service.bloquerCaisse(c).success);
        const CaisseArretData d = *service.getCaisseArret(c);
        // The other workstation takes the register row FOR UPDATE, stores its own closing and
        // clears the lock, all in one open transaction.
        auto poste = autrePoste();
        poste->query(u"START TRANSACTION"_s);
        poste->query(u"SELECT verrouillee_par FROM caisses WHERE id = :c FOR UPDATE"_s,
                     {{u"c"_s, c}});
        poste->query(u"INSERT INTO caisses_arrets (caisse_id, created_at) VALUES (:c, NOW())"_s,
                     {{u"c"_s, c}});
        poste->query(u"UPDATE caisses SET verrouillee_par = NULL WHERE id = :c"_s, {{u"c"_s, c}});
        // The commit comes 300 ms later, so fermerCaisseArret is already waiting on the register
        // row when it lands.
        std::thread valider([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            poste->query(u"COMMIT"_s);
        });
        // This call blocks until the commit, then reads a cleared lock and refuses.
        const Resultat r = service.fermerCaisseArret(c, u"C"_s, d, 0, 0, 0, 0, {});
        valider.join();
        QVERIFY(!r.success);
        // Only the other workstation's closing exists.
        QCOMPARE(nbArrets(), 1);
    }

    // A row stored in the second of a closing belongs to exactly one period, whatever the
    // table of the register's periods it is in: one recorded in the closing's second, just
    // before it, is counted by it (the closing waits for the next second) and not by the next
    // period; one stored in the closing's very moment opens the next period.
    void ligneDansLaSecondeDeLArret_data() {
        QTest::addColumn<LignesDeCaisse::Quoi>("quoi");
        using LignesDeCaisse::Quoi;
        for (const Quoi quoi :
             {Quoi::Vente, Quoi::VersementClient, Quoi::VersementPartenaire, Quoi::VenteEmballages,
              Quoi::Retour, Quoi::Depense, Quoi::VersementBancaire})
            QTest::newRow(qPrintable(LignesDeCaisse::table(quoi))) << quoi;
    }
    void ligneDansLaSecondeDeLArret() {
        QFETCH(LignesDeCaisse::Quoi, quoi);
        const QString table = LignesDeCaisse::table(quoi);
        const LignesDeCaisse::Comptoir m = LignesDeCaisse::comptoir(auth);
        // Starting just after a second boundary keeps the row, the lock, the read and the closing
        // within one server second.
        debutDeSeconde();
        const int avant = LignesDeCaisse::enregistrer(auth, m, quoi);
        QVERIFY(service.bloquerCaisse(m.caisse).success);
        const CaisseArretData d = *service.getCaisseArret(m.caisse);
        // The single row stored is the whole period, whichever table it went to.
        QCOMPARE(d.nbTransactions + d.nbAutresOperations, 1);
        QVERIFY(service.fermerCaisseArret(m.caisse, u"Comptoir"_s, d, 0, 0, 0, 0, {}).success);
        const QString creeLe = u"(SELECT created_at FROM "_s + table + u" WHERE id = :id)"_s;
        // The closing's creation is strictly later than the row's, because the closing waits for
        // the next second.
        QVERIFY(valeur(u"SELECT a.created_at > "_s + creeLe + u" FROM caisses_arrets a"_s,
                       {{u"id"_s, avant}})
                    .toInt() == 1);
        const CaisseArretData ensuite = *service.getCaisseArret(m.caisse);
        QVERIFY(!ensuite.aDesMouvements());
        QCOMPARE(ensuite.netSystemeGlobal(), 0.0);
        // Right after the closing, in its very moment.
        const int apres = LignesDeCaisse::enregistrer(auth, m, quoi);
        // The second row is moved to the exact creation moment of the only closing.
        TestDatabase::service().query(u"UPDATE "_s + table +
                                          u" SET created_at = (SELECT created_at FROM "
                                          "caisses_arrets) WHERE id = :id"_s,
                                      {{u"id"_s, apres}});
        const CaisseArretData suivante = *service.getCaisseArret(m.caisse);
        // The period start is unchanged, and the row stamped at that moment is its one movement.
        QCOMPARE(suivante.createdAt, ensuite.createdAt);
        QCOMPARE(suivante.nbTransactions + suivante.nbAutresOperations, 1);
    }

    void annuler_data() {
        QTest::addColumn<QString>("qui"); // "createur", or a role that did not make it
        QTest::addColumn<QString>("cible");
        QTest::addColumn<QString>("message"); // empty: cancelled
        QTest::newRow("creator, caissier") << u"createur"_s << u"dernier"_s << u""_s;
        QTest::newRow("gerant, not the creator") << u"gerant"_s << u"dernier"_s << u""_s;
        QTest::newRow("admin") << u"admin"_s << u"dernier"_s << u""_s;
        QTest::newRow("another caissier, no history right")
            << u"caissier"_s << u"dernier"_s << u"Droit refusé : Historique des arrêts"_s;
        QTest::newRow("comptable, not the creator")
            << u"comptable"_s << u"dernier"_s << u"Vous n'avez pas le droit d'annuler cet arrêt."_s;
        QTest::newRow("not the newest of its register")
            << u"gerant"_s << u"ancien"_s
            << u"Seul le dernier arrêt de cette caisse peut être annulé."_s;
        QTest::newRow("already cancelled")
            << u"gerant"_s << u"annule"_s << u"Cet arrêt est déjà annulé."_s;
        QTest::newRow("no such closing") << u"gerant"_s << u"inconnu"_s << u"Arrêt introuvable."_s;
    }
    void annuler() {
        QFETCH(QString, qui);
        QFETCH(QString, cible);
        QFETCH(QString, message);
        const int c = DonneesTest::caisse({.nom = u"A"_s});
        const int b = DonneesTest::caisse({.nom = u"B"_s});
        // The permission list is used as given; only the roles and the creator differ between
        // rows.
        const UtilisateurTest koffi{.nom = u"Koffi"_s, .permissions = u"[11, 1101, 1102, 1103]"_s};
        // For the creator row, Koffi is the signed-in user; otherwise Koffi is only stored and a
        // user X with role qui signs in.
        const int createur = qui == u"createur"_s ? SessionTest::ouvrir(auth, koffi)
                                                  : DonneesTest::utilisateur(koffi);
        if (qui != u"createur"_s)
            SessionTest::ouvrir(auth, {.nom = u"X"_s, .role = qui});
        const QVariantMap par{{u"cree_par"_s, createur}};
        const int ancien = arret(c, u"2026-01-01 10:00:00"_s, u"actif"_s, par);
        const int dernier = arret(c, u"2026-01-02 10:00:00"_s, u"actif"_s, par);
        const int annule = arret(c, u"2026-01-03 10:00:00"_s, u"annule"_s, par);
        // Being newer but on register b, this closing must not stop dernier from counting as
        // newest on register c.
        arret(b, u"2026-01-05 10:00:00"_s, u"actif"_s, par); // newer, on another register
        // annule + 100 matches none of the four ids stored here, giving the not-found case.
        const int id = cible == u"dernier"_s  ? dernier
                       : cible == u"ancien"_s ? ancien
                       : cible == u"annule"_s ? annule
                                              : annule + 100;

        const Resultat r = service.annulerArret(id);

        QCOMPARE(r.success, message.isEmpty());
        QCOMPARE(r.message, message);
        // A cancellation changes a status and never deletes a row, so there are 4 rows in every
        // case.
        QCOMPARE(compter(u"caisses_arrets"_s), 4);
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM caisses_arrets WHERE statut = 'annule'"_s).toInt(),
                 message.isEmpty() ? 2 : 1);
        // With 01-03 already cancelled and 01-02 now cancelled too, the newest active closing of c
        // is 01-01 10:00.
        if (message.isEmpty()) // the open period starts again at the previous closing
            QCOMPARE(service.getCaisseArret(c)->createdAt,
                     QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
    }

    // Two workstations cancel the same closing: the second one waits, then is told.
    void deuxPostesAnnulent() {
        const int c = DonneesTest::caisse({.nom = u"A"_s});
        SessionTest::ouvrir(auth, {.nom = u"Chef"_s, .role = u"gerant"_s});
        const int id = arret(c, T0);
        auto poste = autrePoste();
        poste->query(u"START TRANSACTION"_s);
        // The update stays uncommitted, so the closing's row stays locked by the other
        // workstation.
        poste->query(u"UPDATE caisses_arrets SET statut = 'annule' WHERE id = :id"_s,
                     {{u"id"_s, id}});
        std::thread valider([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            poste->query(u"COMMIT"_s);
        });
        // annulerArret waits on that row, then sees it already cancelled after the commit.
        const Resultat r = service.annulerArret(id);
        valider.join();
        QVERIFY(!r.success);
        QCOMPARE(r.message, u"Cet arrêt est déjà annulé."_s);
    }

    // A closing's cancellation takes its register's row before the closing's own, as a
    // reversal of a till row takes them (the register, then the closings it reads): while
    // another workstation holds the register, the cancellation waits without holding the
    // closing, so that the two never wait on each other in a circle.
    void annulationAttendLaCaisse() {
        const int c = DonneesTest::caisse({.nom = u"A"_s});
        SessionTest::ouvrir(auth, {.nom = u"Chef"_s, .role = u"gerant"_s});
        const int id = arret(c, T0);
        // −1 makes the check fail if the probe never runs.
        qsizetype libre = -1;
        Resultat r;
        // ChangementTenu holds a share lock on the register row for as long as pendant runs.
        ChangementTenu caisse({u"SELECT id FROM caisses WHERE id = :c LOCK IN SHARE MODE"_s},
                              {{u"c"_s, c}});
        caisse.pendant([&] { r = service.annulerArret(id); },
                       [&](Connexion &cx) {
                           // SKIP LOCKED leaves out a row another transaction has locked, so 1 row
                           // means the waiting cancellation holds nothing on the closing.
                           libre = cx.query(u"SELECT id FROM caisses_arrets WHERE id = :a "
                                            "FOR UPDATE SKIP LOCKED"_s,
                                            {{u"a"_s, id}})
                                       .rows.size();
                       });
        // Once the register's lock is released, the cancellation goes through.
        QVERIFY2(r.success, qPrintable(r.message));
        QCOMPARE(libre, 1);
    }

    void historique_data() {
        QTest::addColumn<QString>("recherche");
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");
        QTest::addColumn<QStringList>("agents"); // newest first
        const QDate d1(2026, 3, 1), d3(2026, 3, 3);
        // The expected names are newest first: Zoé_2 on 03-03, N'Guessan on 03-02 and Typé 50% on
        // 03-01.
        QTest::newRow("bounds are whole days, cancelled left out")
            << u""_s << d1 << d3 << QStringList{u"Zoé_2"_s, u"N'Guessan"_s, u"Typé 50%"_s};
        QTest::newRow("one day") << u""_s << d3 << d3 << QStringList{u"Zoé_2"_s};
        QTest::newRow("apostrophe") << u"n'gue"_s << d1 << d3 << QStringList{u"N'Guessan"_s};
        QTest::newRow("percent is literal") << u"0%"_s << d1 << d3 << QStringList{u"Typé 50%"_s};
        // As a wildcard, _ would also match "é " in "Typé 50%"; taken literally, only Zoé_2
        // matches.
        QTest::newRow("underscore is literal") << u"é_"_s << d1 << d3 << QStringList{u"Zoé_2"_s};
        // No stored name contains a backslash, so a literal match finds nothing.
        QTest::newRow("backslash is literal") << u"\\"_s << d1 << d3 << QStringList{};
        QTest::newRow("typed name of a deleted user")
            << u"typé"_s << d1 << d3 << QStringList{u"Typé 50%"_s};
    }
    void historique() {
        QFETCH(QString, recherche);
        QFETCH(QDate, du);
        QFETCH(QDate, au);
        QFETCH(QStringList, agents);
        const int c = DonneesTest::caisse({.nom = u"A"_s});
        const int ng = DonneesTest::utilisateur({.nom = u"N'Guessan"_s});
        const int zoe = DonneesTest::utilisateur({.nom = u"Zoé_2"_s});
        // One second before d1, so it falls outside; 03-01 00:00:00 and 03-03 23:59:59 are the
        // inclusive edges.
        arret(c, u"2026-02-28 23:59:59"_s, u"actif"_s, {{u"cree_par"_s, ng}});
        arret(c, u"2026-03-01 00:00:00"_s, u"actif"_s,
              {{u"cree_par"_s, 999}, {u"agent_texte"_s, u"Typé 50%"_s}});
        arret(c, u"2026-03-02 12:00:00"_s, u"actif"_s, {{u"cree_par"_s, ng}});
        // Cancelled, so it stays out of every row of the table even within the dates.
        arret(c, u"2026-03-02 13:00:00"_s, u"annule"_s, {{u"cree_par"_s, zoe}});
        arret(c, u"2026-03-03 23:59:59"_s, u"actif"_s, {{u"cree_par"_s, zoe}});
        arret(c, u"2026-03-04 00:00:00"_s, u"actif"_s, {{u"cree_par"_s, zoe}});

        QStringList lus;
        const QList<ArretHistorique> arrets = *service.getHistorique(recherche, du, au);
        for (const ArretHistorique &a : arrets)
            lus << a.agentNom.value_or(u"-"_s);
        QCOMPARE(lus, agents);
    }

    void historiqueLimite() {
        // seq_1_to_5001 is a MariaDB sequence table that yields 5001 closings, all on the same
        // day.
        TestDatabase::service().query(
            u"INSERT INTO caisses_arrets (created_at) SELECT '2026-03-01 10:00:00' "
            "FROM seq_1_to_5001"_s);
        // The history is capped at 5000 rows.
        QCOMPARE(service.getHistorique({}, QDate(2026, 3, 1), QDate(2026, 3, 1))->size(), 5000);
    }

    void rapportStock() {
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 40});
        const int flag = DonneesTest::produit({.nom = u"Flag"_s, .stock = 5});
        DonneesTest::produit({.nom = u"Ancien"_s, .stock = 1, .actif = false});
        // Before any closing there is no starting stock, and the inactive product is left out of
        // the report.
        QList<RapportStockLigne> l = *service.getRapportStockJournalier();
        QCOMPARE(l.size(), 2);
        QVERIFY(!l[0].stockArret);

        // The stock check starts from this closing, the newest active one.
        const int a = arret(1, u"2026-01-10 08:00:00"_s);
        ligne(u"stock_snapshots_arret"_s,
              {{u"arret_id"_s, a}, {u"boisson_id"_s, castel}, {u"stock_snapshot"_s, 50}});
        const int annule = arret(1, u"2026-01-11 08:00:00"_s, u"annule"_s); // never the start
        ligne(u"stock_snapshots_arret"_s,
              {{u"arret_id"_s, annule}, {u"boisson_id"_s, castel}, {u"stock_snapshot"_s, 1}});
        // At 09:00, after the 08:00 closing, so 6 Castel and 1 Flag count as sold.
        DonneesTest::vente(u"2026-01-10 09:00:00"_s, {{castel, 6, 500}, {flag, 1, 400}});
        // Cancelled, and the one at 07:00 comes before the closing, so neither adds to vendus.
        DonneesTest::vente(u"2026-01-10 09:10:00"_s, {{castel, 100, 500}}, u"annule"_s);
        DonneesTest::vente(u"2026-01-10 07:00:00"_s, {{castel, 100, 500}});
        ligne(u"mouvements_stock"_s, {{u"boisson_id"_s, castel},
                                      {u"type_mouvement"_s, u"defectueux"_s},
                                      {u"quantite"_s, 2},
                                      {u"created_at"_s, u"2026-01-10 10:00:00"_s}});
        // A received supply delivered on 01-11 counts its 12 received units as entries.
        const int appro = ligne(u"approvisionnements"_s,
                                {{u"statut"_s, u"recu"_s}, {u"date_livraison"_s, u"2026-01-11"_s}});
        ligne(u"lignes_approvisionnement"_s,
              {{u"appro_id"_s, appro}, {u"boisson_id"_s, castel}, {u"qte_recue"_s, 12}});

        l = *service.getRapportStockJournalier();
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].nom, u"Castel"_s);
        QCOMPARE(l[0].stockArret, std::optional<double>(50));
        QCOMPARE(l[0].vendus, 6.0);
        QCOMPARE(l[0].defectueux, 2.0);
        QCOMPARE(l[0].entrees, 12.0);
        // stockActuel is the product's stored 40, not 50 − 6 − 2 + 12 = 54 worked out from the
        // movements.
        QCOMPARE(l[0].stockActuel, 40.0);
        QVERIFY(!l[1].stockArret); // no snapshot row
        QCOMPARE(l[1].vendus, 1.0);
    }
};

// QTEST_GUILESS_MAIN builds main on a QCoreApplication and runs each private slot, with init
// before each.
QTEST_GUILESS_MAIN(TestCaisseArret)
#include "test_caisse_arret.moc"
