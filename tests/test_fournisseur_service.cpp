// FournisseurService against the real server: the supplier page's reads (suppliers with
// their packaging, the newest orders with their lines, packaging and amount paid, the
// account entries with their returns), debts and payments with returned empties, supplier
// creation and edits with their balances, deactivation, and the refusals of every write.
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/fournisseurs/fournisseur_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/panne_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Runs one statement on the shared test database with named bindings; every helper below goes
// through it, bypassing the service under test, so the tests can set up or read rows directly.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return TestDatabase::service().query(texte, valeurs);
}

// Reads the first column of the first row as a real and falls back to 0.0 when no row comes back,
// so a COUNT(*) or the debt of an absent supplier reads as 0.
double valeur(const QString &texte, const QVariantMap &valeurs = {}) {
    const QueryResult r = sql(texte, valeurs);
    return r.isEmpty() ? 0.0 : RowReader::real(r.first().first());
}

// The id generated by the insert, narrowed to int to match the ids the DonneesTest helpers hand
// out.
int inserer(const QString &texte, const QVariantMap &valeurs = {}) {
    return static_cast<int>(sql(texte, valeurs).lastInsertId);
}

// Reads the stored debt directly, so the checks see what was committed rather than what the
// service reports.
double solde(int fournisseurId) {
    return valeur(u"SELECT solde_credit FROM fournisseurs WHERE id = :id"_s,
                  {{u"id"_s, fournisseurId}});
}

// Sent and returned units of a packaging type with a supplier (-1, -1 without a row).
QPair<double, double> balance(int fournisseurId, int emballageId) {
    // One row per supplier and packaging pair is expected; the first row is the one read.
    const QueryResult r = sql(u"SELECT qte_envoyees, qte_retournees FROM fournisseur_emballages "
                              "WHERE fournisseur_id = :f AND emballage_id = :e"_s,
                              {{u"f"_s, fournisseurId}, {u"e"_s, emballageId}});
    // The -1 pair lets a test tell a pair that was never created from one held at zero, as the
    // palette check in the payment test does.
    if (r.isEmpty())
        return {-1, -1};
    return {RowReader::real(r.first(), u"qte_envoyees"_s),
            RowReader::real(r.first(), u"qte_retournees"_s)};
}

// Writes a starting balance straight into the table, with no account entry and no shop stock
// change, so each test knows exactly where a pair starts.
void fixerBalance(int fournisseurId, int emballageId, double envoyees, double retournees) {
    sql(u"INSERT INTO fournisseur_emballages (fournisseur_id, emballage_id, qte_envoyees, "
        "qte_retournees) VALUES (:f, :e, :s, :r)"_s,
        {{u"f"_s, fournisseurId}, {u"e"_s, emballageId}, {u"s"_s, envoyees}, {u"r"_s, retournees}});
}

// An entry on a supplier's account at a given moment.
int entree(int fournisseurId, const QString &type, double montant, const QString &quand,
           const QString &ref = QString()) {
    // created_at is given explicitly so the ordering and period tests control the moments; ref
    // defaults to a default-constructed QString for entries tied to no order.
    return inserer(u"INSERT INTO fournisseur_transactions (fournisseur_id, type, montant, "
                   "ref_source, created_at) VALUES (:f, :t, :m, :r, :q)"_s,
                   {{u"f"_s, fournisseurId},
                    {u"t"_s, type},
                    {u"m"_s, montant},
                    {u"r"_s, ref},
                    {u"q"_s, quand}});
}

// What the writes of this service may touch.
QString empreinte() {
    // Taken before a refused or failed write and compared after it, this shows that none of the
    // five tables gained, lost or changed a row.
    return empreinteTables({u"SELECT * FROM fournisseurs"_s,
                            u"SELECT * FROM fournisseur_transactions"_s,
                            u"SELECT * FROM fournisseur_emballages"_s,
                            u"SELECT * FROM retour_embf"_s, u"SELECT * FROM stock_emballages"_s});
}

// The shop's empties of a type (-1 without a row).
double magasin(int emballageId) {
    // -1 separates a missing stock row from a stock of zero, which the stock-bound test relies on
    // when it starts with no row.
    const QueryResult r = sql(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                              {{u"e"_s, emballageId}});
    return r.isEmpty() ? -1 : RowReader::real(r.first(), u"qte_magasin"_s);
}

// Sets the shop's empties for a type; payments that hand empties back are bounded by this
// quantity.
void mettreEnMagasin(int emballageId, double quantite) {
    sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, :q)"_s,
        {{u"e"_s, emballageId}, {u"q"_s, quantite}});
}

// The telephone is fixed so the creation test can check it; soldeSaisi is the debt as typed, and
// emballages maps a packaging id to the count typed for it.
SaisieFournisseur saisie(const QString &nom, double solde = 0, QMap<int, int> emballages = {}) {
    SaisieFournisseur s;
    s.nom = nom;
    s.telephone = u"97 00 00 01"_s;
    s.soldeSaisi = solde;
    s.emballages = std::move(emballages);
    return s;
}

} // namespace

// Each slot runs against the real server: init empties the tables and signs an admin in again, so
// every test builds its own rows and session.
class TestFournisseurService : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    // The service shares the auth object, so a test that signs out or reopens the session with
    // other permissions changes what the service's permission checks see.
    FournisseurService service{TestDatabase::service(), auth};
    // Id of the user signed in by init, compared with the cree_par column of written rows.
    int moi = 0;

private slots:
    // Prepares the test database once for the whole class before any slot runs.
    void initTestCase() { TestDatabase::preparer(u"fournisseur_service"_s); }

    // Signing out before opening the session makes sure the previous test's session, including one
    // with reduced permissions, never carries over; the user name Sawadogo is what getTransactions
    // expects as agent.
    void init() {
        TestDatabase::vider();
        auth.deconnecter();
        moi = SessionTest::ouvrir(auth, {.nom = u"Sawadogo"_s, .role = u"admin"_s});
    }

    // ---- reads ----

    void getDataFournisseurs() {
        // Two packaging types named so that sorting by name puts Bouteille before Casier, whatever
        // their ids.
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s});
        const int zeta = DonneesTest::fournisseur({.nom = u"Zeta"_s, .solde = 1500.5});
        const int alpha = DonneesTest::fournisseur({.nom = u"Alpha"_s});
        // The inactive supplier, and the balance row given to it below, must not appear in the
        // list.
        const int inactif = DonneesTest::fournisseur({.nom = u"Beta"_s, .actif = false});
        // 12.4 sent is read back as 12 by the check below.
        fixerBalance(zeta, casier, 12.4, 3);
        fixerBalance(zeta, bouteille, 5, 5);
        fixerBalance(zeta, 9999, 7, 0); // a packaging type that no longer exists
        fixerBalance(inactif, casier, 1, 0);

        // The expected order puts Alpha before Zeta, although Zeta was inserted first.
        const DonneesFournisseurs d = *service.getData();

        QCOMPARE(d.fournisseurs.size(), 2);
        QCOMPARE(d.fournisseurs.at(0).id, alpha);
        QVERIFY(d.fournisseurs.at(0).emballages.isEmpty());
        const Fournisseur &z = d.fournisseurs.at(1);
        QCOMPARE(z.nom, u"Zeta"_s);
        QCOMPARE(z.soldeCredit, 1500.5);
        // Three balance rows were written for Zeta but the one naming packaging 9999 is dropped,
        // leaving two.
        QCOMPARE(z.emballages.size(), 2);
        QCOMPARE(z.emballages.at(0).nom, u"Bouteille"_s);
        QCOMPARE(z.emballages.at(1).emballageId, casier);
        QCOMPARE(z.emballages.at(1).qteEnvoyees, 12);
        // Units still held are sent minus returned over the listed types: Casier 12 − 3 = 9 plus
        // Bouteille 5 − 5 = 0 gives 9.
        QCOMPARE(z.totalEmballagesEnCours(), 9);
        // No order was inserted, so the order list is empty even though suppliers exist.
        QVERIFY(d.appros.isEmpty());
    }

    void getDataCommandes() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int produit = DonneesTest::produit({.nom = u"Castel"_s, .unite = u"casier"_s});
        // The supplier is inactive, so it is missing from the supplier list, yet its orders still
        // carry its name.
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s, .actif = false});
        // 102 orders; the two oldest are left out.
        QList<int> ids;
        // Orders one hour apart from 2026-01-01 08:00; the last one, at +101 h, falls on
        // 2026-01-05 13:00.
        for (int i = 0; i < 102; ++i)
            ids << inserer(u"INSERT INTO approvisionnements (fournisseur_id, statut, "
                           "montant_total, created_at) VALUES (:f, 'recu', 1000, "
                           "DATE_ADD('2026-01-01 08:00:00', INTERVAL :i HOUR))"_s,
                           {{u"f"_s, f}, {u"i"_s, i}});
        // The newest order gets the lines, packaging and payments; every other order has none.
        const int recente = ids.last();
        // The second line names product 424242, which does not exist, to check the fallbacks for a
        // missing product.
        inserer(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite, "
                "qte_recue, prix_unitaire, montant) VALUES (:a, :p, 10, 8, 100, 800), "
                "(:a, 424242, 2, 0, 0, 0)"_s,
                {{u"a"_s, recente}, {u"p"_s, produit}});
        // The 9999 packaging row names no existing type and is expected to be dropped from the
        // order's packaging.
        sql(u"INSERT INTO appro_emballages (appro_id, emballage_id, qte_envoyees, "
            "qte_retournees) VALUES (:a, :e, 8, 3), (:a, 9999, 1, 0)"_s,
            {{u"a"_s, recente}, {u"e"_s, casier}});
        // Payments are tied to an order by this reference text built from the order id.
        const QString ref = u"APPRO-"_s + QString::number(recente);
        entree(f, u"paiement"_s, 300, u"2026-02-01 10:00:00"_s, ref);
        entree(f, u"paiement"_s, 200.5, u"2026-02-02 10:00:00"_s, ref);
        // A debit with the order's reference is not a payment, so it adds nothing to the amount
        // paid.
        entree(f, u"debit"_s, 1000, u"2026-02-02 10:00:00"_s, ref);
        entree(f, u"paiement"_s, 50, u"2026-02-02 10:00:00"_s); // no reference
        // This payment names the oldest order, which falls outside the 100 listed, so no listed
        // order shows it.
        entree(f, u"paiement"_s, 70, u"2026-02-02 10:00:00"_s,
               u"APPRO-"_s + QString::number(ids.first()));

        const DonneesFournisseurs d = *service.getData();

        QVERIFY(d.fournisseurs.isEmpty());
        // Only the 100 newest of the 102 orders are returned, newest first, so the last one listed
        // is the third inserted.
        QCOMPARE(d.appros.size(), 100);
        const StockAppro &a = d.appros.first();
        QCOMPARE(a.id, recente);
        QCOMPARE(d.appros.last().id, ids.at(2));
        QCOMPARE(a.fournisseurNom, u"Brasseries"_s); // a deactivated supplier keeps its name
        // The order date is the day part of its created_at, as traced above for the newest order.
        QCOMPARE(a.dateCommande, u"2026-01-05"_s);
        // Amount paid adds up only the payments referencing this order: 300 + 200.5 = 500.5.
        QCOMPARE(a.montantPaye, 500.5);
        QCOMPARE(d.appros.at(1).montantPaye, 0.0);
        QCOMPARE(a.lignes.size(), 2);
        QCOMPARE(a.lignes.at(0).produitNom, u"Castel"_s);
        QCOMPARE(a.lignes.at(0).produitUnite, u"casier"_s);
        QCOMPARE(a.lignes.at(0).qteRecue, 8.0);
        // The missing product gives an empty name and the unit falls back to « unité ».
        QCOMPARE(a.lignes.at(1).produitNom, QString());
        QCOMPARE(a.lignes.at(1).produitUnite, u"unité"_s);
        QCOMPARE(a.emballages.size(), 1);
        QCOMPARE(a.emballages.first().nom, u"Casier"_s);
        QCOMPARE(a.emballages.first().qteRetournees, 3.0);
        QVERIFY(d.appros.at(1).lignes.isEmpty());
    }

    void getTransactions() {
        // A deposit value of 1500 per unit, so each return is valued at quantity × 1500.
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1500});
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        const int g = DonneesTest::fournisseur({.nom = u"Sobebra"_s});
        const int ancienne = entree(f, u"debit"_s, 5000, u"2026-03-01 09:00:00"_s);
        // Three in stock exactly covers the 2 + 1 handed back in the payment below.
        mettreEnMagasin(casier, 3);
        QVERIFY(service.saveTransaction(g, u"paiement"_s, 2000, u"espèces"_s,
                                        {{casier, 2}, {casier, 1}}));
        // Deactivating the supplier afterwards checks that its entries still come back with its
        // name.
        QVERIFY(service.supprimerFournisseur(g));
        // Pointing the older entry at a user who does not exist makes its agent name come back as
        // nullopt rather than failing the read.
        sql(u"UPDATE fournisseur_transactions SET cree_par = 999999 WHERE id = :id"_s,
            {{u"id"_s, ancienne}});

        const QList<FournisseurTransaction> t = *service.getTransactions();

        // Entries of all suppliers are listed, newest first, so the payment comes before the March
        // debit.
        QCOMPARE(t.size(), 2);
        const FournisseurTransaction &p = t.first();
        QCOMPARE(p.fournisseurNom, u"Sobebra"_s);
        QCOMPARE(p.type, u"paiement"_s);
        QCOMPARE(p.agentNom, std::optional<QString>(u"Sawadogo"_s));
        // The two returns of the same type stay as two rows; the first, of 2 units, is valued 2 ×
        // 1500 = 3000.
        QCOMPARE(p.retours.size(), 2);
        QCOMPARE(p.retours.at(0).emballageNom, u"Casier"_s);
        QCOMPARE(p.retours.at(0).quantite, 2.0);
        QCOMPARE(p.retours.at(0).montant, 3000.0);
        QCOMPARE(t.last().id, ancienne);
        QCOMPARE(t.last().agentNom, std::nullopt);
        QVERIFY(t.last().retours.isEmpty());
        // created_at is read back as a QDateTime.
        QCOMPARE(t.last().createdAt, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    }

    // Both days of a period are taken whole.
    void getTransactionsPeriode_data() {
        // An invalid date in a row means that side of the period is left unset.
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QStringList>("montants");
        const QDate invalide;
        // Entries lie at both edges of each day, so a bound that cut a day short or ran past it
        // would change the list.
        QTest::newRow("whole days")
            << QDate(2026, 3, 2) << QDate(2026, 3, 3) << QStringList{u"4"_s, u"3"_s, u"2"_s};
        QTest::newRow("one day") << QDate(2026, 3, 3) << QDate(2026, 3, 3)
                                 << QStringList{u"4"_s, u"3"_s};
        QTest::newRow("from a day")
            << QDate(2026, 3, 3) << invalide << QStringList{u"5"_s, u"4"_s, u"3"_s};
        QTest::newRow("up to a day")
            << invalide << QDate(2026, 3, 2) << QStringList{u"2"_s, u"1"_s};
        // A start after the end yields an empty list rather than a refusal.
        QTest::newRow("start after end") << QDate(2026, 3, 4) << QDate(2026, 3, 2) << QStringList{};
    }

    void getTransactionsPeriode() {
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(QStringList, montants);
        const int f = DonneesTest::fournisseur();
        // One entry a second before 2026-03-02, others at midnight and at 23:59:59 of 2026-03-03,
        // and one at midnight of 2026-03-04.
        entree(f, u"debit"_s, 1, u"2026-03-01 23:59:59"_s);
        entree(f, u"debit"_s, 2, u"2026-03-02 00:00:00"_s);
        entree(f, u"debit"_s, 3, u"2026-03-03 00:00:00"_s);
        entree(f, u"debit"_s, 4, u"2026-03-03 23:59:59"_s);
        entree(f, u"debit"_s, 5, u"2026-03-04 00:00:00"_s);
        PeriodeJours p;
        // Only valid dates are copied, so an invalid one leaves that bound of PeriodeJours unset.
        if (debut.isValid())
            p.debut = debut;
        if (fin.isValid())
            p.fin = fin;
        QStringList lus;
        const QList<FournisseurTransaction> transactions = *service.getTransactions(p);
        for (const FournisseurTransaction &t : transactions)
            lus << QString::number(t.montant);
        // Results come newest first: for the 2nd to the 3rd, 4 at 23:59:59, 3 at midnight, 2 at
        // midnight of the 2nd.
        QCOMPARE(lus, montants);
    }

    void getHistorique() {
        const int f = DonneesTest::fournisseur();
        const int g = DonneesTest::fournisseur({.nom = u"Autre"_s});
        entree(f, u"debit"_s, 100, u"2026-03-01 10:00:00"_s, u"APPRO-7"_s);
        entree(g, u"debit"_s, 200, u"2026-03-02 10:00:00"_s);
        entree(f, u"paiement"_s, 40, u"2026-03-03 10:00:00"_s);
        // Only the entries of supplier f come back, newest first, so the payment of 40 precedes
        // the referenced debit.
        const QList<FournisseurTransaction> h = *service.getHistorique(f);
        QCOMPARE(h.size(), 2);
        QCOMPARE(h.first().montant, 40.0);
        QCOMPARE(h.last().refSource, u"APPRO-7"_s);
        // An unknown supplier reads as an empty history rather than a failure.
        QVERIFY(service.getHistorique(987654)->isEmpty());
    }

    // ---- debts and payments ----

    void saveTransactionDebit() {
        // A debit adds to the debt: 1000 + 2500.25 = 3500.25.
        const int f = DonneesTest::fournisseur({.solde = 1000});
        QVERIFY(service.saveTransaction(f, u"debit"_s, 2500.25, u"Facture 12"_s, {}));
        QCOMPARE(solde(f), 3500.25);
        const Row t = sql(u"SELECT * FROM fournisseur_transactions"_s).first();
        QCOMPARE(RowReader::text(t, u"type"_s), u"debit"_s);
        QCOMPARE(RowReader::real(t, u"montant"_s), 2500.25);
        QCOMPARE(RowReader::text(t, u"motif"_s), u"Facture 12"_s);
        // With no order reference the column holds an empty string, and the next check shows it is
        // not NULL.
        QCOMPARE(RowReader::text(t, u"ref_source"_s), u""_s);
        QVERIFY(!t.value(u"ref_source"_s).isNull());
        // The entry records the signed-in user as its author.
        QCOMPARE(RowReader::integer(t, u"cree_par"_s), moi);
    }

    void saveTransactionPaiementAvecVides_data() {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("motif");
        QTest::newRow("paid with a reason") << 4000.0 << u"Chèque 55"_s;
        // A payment of zero is still written when it only hands back empties, and the return notes
        // then get a default text.
        QTest::newRow("nothing paid, empties only") << 0.0 << QString();
    }

    void saveTransactionPaiementAvecVides() {
        QFETCH(double, montant);
        QFETCH(QString, motif);
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1500});
        // The palette has no balance row and no stock row; its counts below are 0 and -1.
        const int palette = DonneesTest::emballage({.nom = u"Palette"_s, .type = u"palette"_s});
        const int f = DonneesTest::fournisseur({.solde = 10000});
        fixerBalance(f, casier, 20, 2);
        mettreEnMagasin(casier, 30);

        // Casier appears twice, 3 then 2; the palette counts of 0 and -1 are skipped without a
        // refusal, although the palette has no stock.
        QVERIFY(service.saveTransaction(f, u"paiement"_s, montant, motif,
                                        {{casier, 3}, {palette, 0}, {casier, 2}, {palette, -1}}));

        // A payment lowers the debt by its amount: 10000 − 4000 = 6000, or unchanged when 0 is
        // paid.
        QCOMPARE(solde(f), 10000 - montant);
        // Returns raise only the returned count: 2 + 3 + 2 = 7, while the 20 sent stay as they
        // were.
        QCOMPARE(balance(f, casier), qMakePair(20.0, 7.0));
        // The skipped palette counts create no balance row.
        QCOMPARE(balance(f, palette), qMakePair(-1.0, -1.0));
        // The shop loses what left it: 30 − 3 − 2 = 25.
        QCOMPARE(magasin(casier), 25.0);
        const QList<Row> retours = sql(u"SELECT * FROM retour_embf ORDER BY id"_s).rows;
        // One return row per positive count, so the two Casier counts are not merged.
        QCOMPARE(retours.size(), 2);
        const qint64 entree =
            RowReader::integer(sql(u"SELECT id FROM fournisseur_transactions"_s).first(), u"id"_s);
        // Both returns point at the single account entry just written.
        QCOMPARE(RowReader::integer(retours.at(0), u"transaction_id"_s), entree);
        QCOMPARE(RowReader::real(retours.at(0), u"valeur_unitaire"_s), 1500.0);
        // Each return's amount is its quantity times the deposit value: 3 × 1500 = 4500.
        QCOMPARE(RowReader::real(retours.at(0), u"montant"_s), 4500.0);
        QCOMPARE(RowReader::real(retours.at(1), u"quantite"_s), 2.0);
        QCOMPARE(RowReader::text(retours.at(0), u"notes"_s),
                 motif.isEmpty() ? u"Retour emballages au paiement"_s : motif);
        QCOMPARE(RowReader::integer(retours.at(0), u"cree_par"_s), moi);
    }

    // The empties handed back to the supplier leave the shop's stock, read under its lock and
    // bounded by it, counts of one type added up; another workstation may take some while the
    // payment waits on the stock row. Beyond the stock: refused naming the type and what is
    // left, nothing written; within it, the supplier is credited with what left the shop.
    void saveTransactionVidesBornesParLeMagasin_data() {
        // A stock of -1 means no stock row is inserted.
        QTest::addColumn<double>("enMagasin"); // -1: no stock row
        // Units another change takes from the stock while the payment runs.
        QTest::addColumn<double>("prisPendant");
        QTest::addColumn<QList<double>>("rendus");
        QTest::addColumn<QString>("refus"); // empty: stored
        QTest::newRow("within the stock") << 10.0 << 0.0 << QList<double>{3} << QString();
        QTest::newRow("the whole stock") << 3.0 << 0.0 << QList<double>{3} << QString();
        // A stock of 2 against 3 handed back is refused, and the message states both counts.
        QTest::newRow("beyond the stock")
            << 2.0 << 0.0 << QList<double>{3}
            << u"Le magasin n'a que 2 emballage(s) vide(s) « Casier » en stock : 3 ne peuvent "
               "pas être rendus au fournisseur."_s;
        QTest::newRow("no stock row")
            << -1.0 << 0.0 << QList<double>{1}
            << u"Le magasin n'a aucun emballage vide « Casier » en stock : 1 ne peut pas être "
               "rendu au fournisseur."_s;
        // Counts of one type are bounded together: with 4 in stock the 3 fit, leaving 1, so the
        // following 2 are refused.
        QTest::newRow("one type twice, beyond the stock together")
            << 4.0 << 0.0 << QList<double>{3, 2}
            << u"Le magasin n'a que 1 emballage(s) vide(s) « Casier » en stock : 2 ne peuvent "
               "pas être rendus au fournisseur."_s;
        // The other change leaves 5 − 4 = 1, so the 3 handed back are refused against what is
        // left, not against the 5 read before.
        QTest::newRow("taken meanwhile on another workstation")
            << 5.0 << 4.0 << QList<double>{3}
            << u"Le magasin n'a que 1 emballage(s) vide(s) « Casier » en stock : 3 ne peuvent "
               "pas être rendus au fournisseur."_s;
        // 5 − 2 = 3 are left, exactly the 3 handed back, so the payment is stored.
        QTest::newRow("some taken meanwhile, enough left")
            << 5.0 << 2.0 << QList<double>{3} << QString();
    }

    void saveTransactionVidesBornesParLeMagasin() {
        QFETCH(double, enMagasin);
        QFETCH(double, prisPendant);
        QFETCH(QList<double>, rendus);
        QFETCH(QString, refus);
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1500});
        const int f = DonneesTest::fournisseur({.solde = 10000});
        fixerBalance(f, casier, 20, 2);
        if (enMagasin >= 0)
            mettreEnMagasin(casier, enMagasin);
        QList<RetourVide> retours;
        double total = 0;
        // total is what a stored payment must take from the stock and add to the returned count.
        for (double q : std::as_const(rendus)) {
            retours.append({casier, q});
            total += q;
        }
        const QString avant = empreinte();

        bool ok = false;
        // Holds an update that takes prisPendant units from the stock row, so the payment has to
        // wait for that row while it is held.
        ChangementTenu vente({u"UPDATE stock_emballages SET qte_magasin = qte_magasin - :q "
                              "WHERE emballage_id = :e"_s},
                             {{u"q"_s, prisPendant}, {u"e"_s, casier}});
        // The payment runs while the update is held; the checks below expect it to be bounded by
        // the stock left after that update.
        vente.pendant(
            [&] { ok = service.saveTransaction(f, u"paiement"_s, 1000, QString(), retours); });

        // On success the last failure message is expected to be empty.
        QCOMPARE(service.dernierEchec().message, refus);
        QCOMPARE(ok, refus.isEmpty());
        if (!ok) {
            // When the other change took units, the stock table differs from the fingerprint by
            // its own doing, so only the untaken case compares it whole.
            if (prisPendant == 0)
                QCOMPARE(empreinte(), avant);
            // Only the other change is reflected in the stock; with no row, -1 − 0 keeps the
            // helper's -1.
            QCOMPARE(magasin(casier), enMagasin - prisPendant);
            QCOMPARE(balance(f, casier), qMakePair(20.0, 2.0));
            // A refused payment writes no account entry at all.
            QCOMPARE(valeur(u"SELECT COUNT(*) FROM fournisseur_transactions"_s), 0.0);
            return;
        }
        // The shop loses what the other change took plus what was handed back: 5 − 2 − 3 = 0 in
        // the last row.
        QCOMPARE(magasin(casier), enMagasin - prisPendant - total);
        QCOMPARE(balance(f, casier), qMakePair(20.0, 2.0 + total));
        // 10000 − 1000 paid = 9000, whatever was handed back.
        QCOMPARE(solde(f), 9000.0);
    }

    // A failure at the last return leaves the balance, the entry and the earlier returns
    // as they were.
    void saveTransactionEchoueEnEntier() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1500});
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s});
        const int f = DonneesTest::fournisseur({.solde = 10000});
        fixerBalance(f, casier, 20, 2);
        mettreEnMagasin(casier, 3);
        // Bouteille has stock but no balance row with the supplier, and its return is still
        // allowed up to the failing insert.
        mettreEnMagasin(bouteille, 1);
        const QString avant = empreinte();
        // The failure is set on the Bouteille return, the second in the list, so the Casier return
        // has already been written when the insert fails.
        auto retirer = panneInsertion(u"retour_embf"_s, u"NEW.emballage_id = %1"_s.arg(bouteille));
        // The service reports the failure through this debug line, which the test expects.
        QTest::ignoreMessage(QtDebugMsg, "✗ saveTransaction: panne");
        QVERIFY(!service.saveTransaction(f, u"paiement"_s, 4000, QString(),
                                         {{casier, 3}, {bouteille, 1}}));
        // The debt, the entry, the Casier return and the stock are all as they were before the
        // call.
        QCOMPARE(empreinte(), avant);
    }

    // The settings change the packaging type on another workstation while the return waits for
    // it: the return is valued at the deposit stored when it is written, and a type removed
    // meanwhile refuses the entry whole rather than leave a count that names nothing.
    void saveTransactionPendantUnChangementDeType_data() {
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("refus");
        QTest::newRow("deposit value changed")
            << u"UPDATE emballages SET valeur = 2500 WHERE id = :e"_s << QString();
        QTest::newRow("type removed") << u"DELETE FROM emballages WHERE id = :e"_s
                                      << u"Type d'emballage introuvable (n° %1)."_s;
    }

    void saveTransactionPendantUnChangementDeType() {
        QFETCH(QString, instruction);
        QFETCH(QString, refus);
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1500});
        const int f = DonneesTest::fournisseur({.solde = 10000});
        mettreEnMagasin(casier, 2);
        const QString avant = empreinte();
        // Holds the change to the packaging type while the payment runs, as the stock test does
        // with its stock update.
        ChangementTenu reglages({instruction}, {{u"e"_s, casier}});
        if (!refus.isEmpty())
            QTest::ignoreMessage(QtDebugMsg,
                                 qPrintable(u"✗ saveTransaction: "_s + refus.arg(casier)));
        bool ok = false;
        reglages.pendant([&] {
            ok = service.saveTransaction(f, u"paiement"_s, 1000, QString(), {{casier, 2}});
        });
        QCOMPARE(ok, refus.isEmpty());
        if (!ok) {
            // A removed type refuses the whole payment: not even the account entry or the debt
            // change remains.
            QCOMPARE(empreinte(), avant);
            return;
        }
        const Row retour = sql(u"SELECT valeur_unitaire, montant FROM retour_embf"_s).first();
        // The value written is the 2500 set by the held change, not the 1500 the type had before
        // the call: 2 × 2500 = 5000.
        QCOMPARE(RowReader::real(retour, u"valeur_unitaire"_s), 2500.0);
        QCOMPARE(RowReader::real(retour, u"montant"_s), 5000.0);
    }

    void saveTransactionRefus_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("ligne");
        // Each row changes one input of an otherwise valid payment and expects its refusal line.
        QTest::newRow("unknown supplier") << u"fournisseur"_s
                                          << u"✗ saveTransaction: Fournisseur "
                                             "introuvable (n° 987654)."_s;
        QTest::newRow("unknown type")
            << u"type"_s << u"✗ saveTransaction: Type de mouvement : valeur « avoir » inconnue."_s;
        QTest::newRow("negative amount")
            << u"negatif"_s << u"✗ saveTransaction: Montant : valeur négative refusée."_s;
        QTest::newRow("not a number")
            << u"nan"_s << u"✗ saveTransaction: Montant : nombre invalide."_s;
        QTest::newRow("nobody signed in")
            << u"deconnecte"_s << u"✗ saveTransaction: Aucun utilisateur connecté"_s;
        QTest::newRow("without right 201")
            << u"droit"_s << u"✗ saveTransaction: Droit refusé : Compte fournisseur (consulter)"_s;
    }

    void saveTransactionRefus() {
        QFETCH(QString, cas);
        QFETCH(QString, ligne);
        const int casier = DonneesTest::emballage();
        // Not const because the unknown-supplier case swaps in an id with no row.
        int f = DonneesTest::fournisseur({.solde = 500});
        QString type = u"paiement"_s;
        double montant = 100;
        if (cas == u"fournisseur"_s)
            f = 987654;
        else if (cas == u"type"_s)
            type = u"avoir"_s;
        else if (cas == u"negatif"_s)
            montant = -5;
        else if (cas == u"nan"_s)
            montant = std::numeric_limits<double>::quiet_NaN();
        else if (cas == u"deconnecte"_s)
            auth.deconnecter();
        else if (cas == u"droit"_s)
            SessionTest::ouvrir(auth, {.role = u"admin"_s, .permissions = u"[2, 202, 204]"_s});
        // The refusals expected come before the empties are weighed, since no stock row exists for
        // the Casier handed back.
        const QString avant = empreinte();
        QTest::ignoreMessage(QtDebugMsg, qPrintable(ligne));
        // Every case hands back 2 empties of a type with no stock row; the expected line must
        // still be the case's own refusal.
        QVERIFY(!service.saveTransaction(f, type, montant, QString(), {{casier, 2}}));
        // A refused call touches none of the five tables.
        QCOMPARE(empreinte(), avant);
    }

    // ---- suppliers ----

    void saveFournisseurCreation() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s});
        // A negative opening debt is accepted; Casier gets 12 and Bouteille a count of 0.
        SaisieFournisseur s = saisie(u"Sobebra"_s, -1250.5, {{casier, 12}, {bouteille, 0}});
        s.email = u"contact@sobebra.bj"_s;
        s.notes = u"Livre le lundi"_s;
        // The creation line carries the new id, so only its start is matched.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✓ Fournisseur créé avec ID: "_s));
        const std::optional<int> id = service.saveFournisseur(s);
        QVERIFY(id);
        const Row r = sql(u"SELECT * FROM fournisseurs WHERE id = :id"_s, {{u"id"_s, *id}}).first();
        QCOMPARE(RowReader::text(r, u"nom"_s), u"Sobebra"_s);
        QCOMPARE(RowReader::text(r, u"email"_s), u"contact@sobebra.bj"_s);
        QCOMPARE(RowReader::text(r, u"telephone"_s), u"97 00 00 01"_s);
        QCOMPARE(RowReader::real(r, u"solde_credit"_s), -1250.5);
        // A new supplier is active.
        QVERIFY(RowReader::flag(r, u"actif"_s));
        // The count typed for a new pair is written as sent, with nothing returned.
        QCOMPARE(balance(*id, casier), qMakePair(12.0, 0.0));
        // A count of 0 for a pair that did not exist creates it at 0.
        QCOMPARE(balance(*id, bouteille), qMakePair(0.0, 0.0));
        // The opening debt is written on the supplier only, with no account entry.
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM fournisseur_transactions"_s), 0.0);
    }

    // An edit writes the debt only when it was changed, and only when nobody changed it
    // meanwhile; the packaging counts set are what is still held.
    void saveFournisseurModification_data() {
        // charge is the debt the form loaded, saisi the debt typed, soldeApres what must be
        // stored.
        QTest::addColumn<double>("charge");
        QTest::addColumn<double>("saisi");
        QTest::addColumn<double>("soldeApres"); // NaN: refused
        // Typed equal to loaded means untouched, so the stored 150000.5 is left as is.
        QTest::newRow("debt untouched keeps its cents") << 150000.5 << 150000.5 << 150000.5;
        QTest::newRow("debt typed") << 150000.5 << 100000.0 << 100000.0;
        // The loaded 90000 does not match the stored 150000.5 and the typed value differs from it,
        // so the edit is refused rather than overwrite the stored debt.
        QTest::newRow("debt changed elsewhere meanwhile")
            << 90000.0 << 100000.0 << std::numeric_limits<double>::quiet_NaN();
    }

    void saveFournisseurModification() {
        QFETCH(double, charge);
        QFETCH(double, saisi);
        QFETCH(double, soldeApres);
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s});
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s, .solde = 150000.5});
        // 20 sent and 5 returned leave 15 held, matching the loaded count below; the Bouteille
        // balance leaves 4 − 1 = 3.
        fixerBalance(f, casier, 20, 5);
        fixerBalance(f, bouteille, 4, 1);
        SaisieFournisseur s =
            saisie(u"Brasseries du Bénin"_s, saisi, {{casier, 3}, {bouteille, 0}});
        s.id = f;
        s.contact = u"M. Adjovi"_s;
        s.soldeCharge = charge;
        // Counts as the form loaded them, matching what the balances held above.
        s.emballagesCharges = {{casier, 15}, {bouteille, 3}};
        const QString avant = empreinte();

        // The NaN row marks the refusal case.
        if (std::isnan(soldeApres)) {
            QTest::ignoreMessage(QtDebugMsg, qPrintable(u"✗ Erreur saveFournisseur: Le solde du "
                                                        "fournisseur %1 a changé sur un autre "
                                                        "poste"_s.arg(f)));
            // A refused edit writes neither the debt nor the name nor the counts.
            QCOMPARE(service.saveFournisseur(s), std::nullopt);
            QCOMPARE(empreinte(), avant);
            return;
        }
        QTest::ignoreMessage(QtDebugMsg, qPrintable(u"✓ Fournisseur modifié: ID=%1"_s.arg(f)));
        // An edit returns the supplier's own id.
        QCOMPARE(service.saveFournisseur(s), std::optional<int>(f));
        QCOMPARE(solde(f), soldeApres);
        QCOMPARE(RowReader::text(sql(u"SELECT nom FROM fournisseurs"_s).first(), u"nom"_s),
                 u"Brasseries du Bénin"_s);
        // The returned count is kept and the sent count moves so that what is held matches the
        // typed count: 5 + 3 = 8.
        QCOMPARE(balance(f, casier), qMakePair(8.0, 5.0));
        // Bouteille: 1 returned + 0 held = 1 sent.
        QCOMPARE(balance(f, bouteille), qMakePair(1.0, 1.0));
        // Editing the debt writes no account entry.
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM fournisseur_transactions"_s), 0.0);
    }

    // A failing packaging balance leaves the supplier as it was: nothing half-written.
    // The settings remove a packaging type on another workstation while the supplier's edit
    // waits for it: the count typed for it is refused rather than left naming nothing.
    void saveFournisseurTypeSupprimeEntreTemps() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        SaisieFournisseur s = saisie(u"Brasseries"_s, 0, {{casier, 5}});
        s.id = f;
        // The loaded count of 0 differs from the 5 typed, so the Casier count has to be written.
        s.emballagesCharges = {{casier, 0}};
        const QString avant = empreinte();
        ChangementTenu reglages({u"DELETE FROM emballages WHERE id = :e"_s}, {{u"e"_s, casier}});
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(u"✗ Erreur saveFournisseur: Type d'emballage introuvable "
                                        "(n° %1)."_s.arg(casier)));
        // Starts at 0 so the nullopt check shows the call really assigned the result.
        std::optional<int> id = 0;
        reglages.pendant([&] { id = service.saveFournisseur(s); });
        QCOMPARE(id, std::nullopt);
        // The name, debt and counts of the edit are all left as they were.
        QCOMPARE(empreinte(), avant);
    }

    void saveFournisseurEchoueEnEntier() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s});
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s, .solde = 100});
        SaisieFournisseur s = saisie(u"Nouveau nom"_s, 200, {{casier, 3}, {bouteille, 2}});
        s.id = f;
        // The loaded debt matches the stored 100, so only the failing packaging write stops the
        // edit.
        s.soldeCharge = 100;
        const QString avant = empreinte();
        // The failure is set on the Bouteille pair, the second count, after the Casier count of
        // the same call.
        auto retirer =
            panneInsertion(u"fournisseur_emballages"_s, u"NEW.emballage_id = %1"_s.arg(bouteille));
        QTest::ignoreMessage(QtDebugMsg, "✗ Erreur saveFournisseur: panne");
        QCOMPARE(service.saveFournisseur(s), std::nullopt);
        QTest::ignoreMessage(QtDebugMsg, "✗ Erreur saveFournisseur: panne");
        // A creation fails the same way, and no supplier row is left behind, as the fingerprint
        // shows.
        QCOMPARE(service.saveFournisseur(saisie(u"Autre"_s, 0, {{bouteille, 1}})), std::nullopt);
        QCOMPARE(empreinte(), avant);
    }

    void saveFournisseurRefus_data() {
        QTest::addColumn<bool>("modification");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QString>("ligne");
        // Each row grants permissions in which only the right named by the row's name is missing
        // for the write tried.
        QTest::newRow("create without 207")
            << false << u"[2, 201, 208]"_s
            << u"✗ Erreur saveFournisseur: Droit refusé : Nouveau fournisseur"_s;
        QTest::newRow("edit without 208")
            << true << u"[2, 201, 207]"_s
            << u"✗ Erreur saveFournisseur: Droit refusé : Modifier fournisseur"_s;
        QTest::newRow("nobody signed in")
            << true << QString() << u"✗ Erreur saveFournisseur: Aucun utilisateur connecté"_s;
    }

    void saveFournisseurRefus() {
        QFETCH(bool, modification);
        QFETCH(QString, permissions);
        QFETCH(QString, ligne);
        const int f = DonneesTest::fournisseur();
        // An empty permissions string stands for signing out.
        if (permissions.isEmpty())
            auth.deconnecter();
        else
            SessionTest::ouvrir(auth, {.role = u"admin"_s, .permissions = permissions});
        // A minimal supplier with a debt of 10; an id makes it an edit instead of a creation.
        SaisieFournisseur s = saisie(u"Nom"_s, 10);
        if (modification)
            s.id = f;
        const QString avant = empreinte();
        QTest::ignoreMessage(QtDebugMsg, qPrintable(ligne));
        QCOMPARE(service.saveFournisseur(s), std::nullopt);
        // The refused supplier, new or edited, leaves all five tables unchanged.
        QCOMPARE(empreinte(), avant);
    }

    void supprimerFournisseur() {
        // The debt of 700 matches the debit entry below, so deactivation is checked against a
        // supplier that still owes.
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s, .solde = 700});
        const int g = DonneesTest::fournisseur({.nom = u"Sobebra"_s});
        entree(f, u"debit"_s, 700, u"2026-03-01 10:00:00"_s);

        QVERIFY(service.supprimerFournisseur(f));

        // Deactivation hides the supplier from the list but keeps its debt and its entries.
        const DonneesFournisseurs d = *service.getData();
        QCOMPARE(d.fournisseurs.size(), 1);
        QCOMPARE(d.fournisseurs.first().id, g);
        QCOMPARE(solde(f), 700.0);
        // The entry of the deactivated supplier still carries its name.
        QCOMPARE(service.getTransactions()->first().fournisseurNom, u"Brasseries"_s);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ supprimerFournisseur: "_s));
        // Deactivating a supplier that is already inactive is refused, reported with its own line.
        QVERIFY(!service.supprimerFournisseur(f));

        // These permissions lack the deletion right, so the next deactivation is refused.
        SessionTest::ouvrir(auth, {.role = u"admin"_s, .permissions = u"[2, 201, 207, 208]"_s});
        QTest::ignoreMessage(QtDebugMsg,
                             "✗ supprimerFournisseur: Droit refusé : Supprimer fournisseur");
        QVERIFY(!service.supprimerFournisseur(g));
        // The refused deactivation leaves Sobebra in the list.
        QCOMPARE(service.getData()->fournisseurs.size(), 1);
    }
};

// Runs the tests with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestFournisseurService)
#include "test_fournisseur_service.moc"
