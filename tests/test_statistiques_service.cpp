// StatistiquesService against the real server: the key figures with the previous period,
// the top tables, the payment-mode merge and the daily series.
#include "services/base/database_service.h"
#include "services/ventes/statistiques_service.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The period runs from 10 to 12 March 2026, both days included. Sales at the first and last
// instants of those days count; 13 March at midnight does not.
const QDate kDebut(2026, 3, 10);
const QDate kFin(2026, 3, 12);

QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return TestDatabase::service().query(texte, valeurs);
}

// Returns the new row id so that lines can point at their sale.
int inserer(const QString &texte, const QVariantMap &valeurs) {
    return static_cast<int>(sql(texte, valeurs).lastInsertId);
}

// By default a sale is closed ("ferme"), in "cash" mode, with every amount at zero.
struct Folio {
    QString quand;
    double total = 0;
    double paye = 0;
    QString mode = u"cash"_s;
    double especes = 0;
    double mobile = 0;
    double versCompte = 0;
    QString statut = u"ferme"_s;
};

int folio(const Folio &f) {
    return inserer(u"INSERT INTO folios (created_at, montant_total, montant_paye, mode_paiement, "
                   "montant_especes, montant_mobile, vers_compte, statut) VALUES (:t, :total, "
                   ":paye, :mode, :esp, :mob, :vc, :statut)"_s,
                   {{u"t"_s, f.quand},
                    {u"total"_s, f.total},
                    {u"paye"_s, f.paye},
                    {u"mode"_s, f.mode},
                    {u"esp"_s, f.especes},
                    {u"mob"_s, f.mobile},
                    {u"vc"_s, f.versCompte},
                    {u"statut"_s, f.statut}});
}

// Adds one product line to a sale.
void ligne(int folioId, int produitId, double quantite, double montant) {
    sql(u"INSERT INTO folio_lignes (folio_id, boisson_id, quantite, montant) VALUES (:f, :p, "
        ":q, :m)"_s,
        {{u"f"_s, folioId}, {u"p"_s, produitId}, {u"q"_s, quantite}, {u"m"_s, montant}});
}

// Unlike Folio, the mode defaults to "especes" and the status to "actif".
struct VenteEmb {
    QString quand;
    double total = 0;
    double paye = 0;
    QString mode = u"especes"_s;
    double versCompte = 0;
    QString statut = u"actif"_s;
    // Packaging name -> (quantity, amount).
    QList<std::tuple<QString, double, double>> lignes;
};

// Every line uses packaging id 1, so only emballage_nom tells Casier, Bouteille and Palette apart,
// and the top table is grouped by that name.
void venteEmballage(const VenteEmb &v) {
    const int id =
        inserer(u"INSERT INTO ventes_emballages (created_at, montant_total, montant_paye, "
                "mode_paiement, vers_compte, statut) VALUES (:t, :total, :paye, :mode, :vc, :s)"_s,
                {{u"t"_s, v.quand},
                 {u"total"_s, v.total},
                 {u"paye"_s, v.paye},
                 {u"mode"_s, v.mode},
                 {u"vc"_s, v.versCompte},
                 {u"s"_s, v.statut}});
    for (const auto &[nom, q, m] : v.lignes)
        sql(u"INSERT INTO ventes_emballages_lignes (vente_id, emballage_id, emballage_nom, "
            "quantite, montant) VALUES (:v, 1, :nom, :q, :m)"_s,
            {{u"v"_s, id}, {u"nom"_s, nom}, {u"q"_s, q}, {u"m"_s, m}});
}

// Sales, a cancelled sale, packaging sales, returns, expenses and payments around the
// period of 10 to 12 March 2026, whose previous period is 7 to 9 March.
void semer() {
    const int castel = DonneesTest::produit({.nom = u"Castel"_s});
    // At midnight exactly, the first instant of the period.
    const int f1 =
        folio({.quand = u"2026-03-10 00:00:00"_s, .total = 10000, .paye = 10000, .especes = 10000});
    ligne(f1, castel, 10, 10000);
    // The last millisecond of 10 March, still inside. This credit sale has 2 000 of its 6 000 paid
    // by mobile.
    folio({.quand = u"2026-03-10 23:59:59.999"_s,
           .total = 6000,
           .paye = 2000,
           .mode = u"credit"_s,
           .mobile = 2000});
    // Paid above its total: only the total counts as paid.
    folio({.quand = u"2026-03-12 18:00:00"_s,
           .total = 5000,
           .paye = 7000,
           .especes = 5000,
           .versCompte = 2000});
    // A cancelled sale: had it counted, every figure would grow by 99 999.
    const int annule = folio({.quand = u"2026-03-11 12:00:00"_s,
                              .total = 99999,
                              .paye = 99999,
                              .especes = 99999,
                              .statut = u"annule"_s});
    ligne(annule, castel, 99, 99999);
    // 13 March at midnight is past the period. The 9 and 7 March sales feed the previous period, 8
    // 000 + 2 000 over 2 sales, and 6 March 23:59:59 falls just before it.
    folio({.quand = u"2026-03-13 00:00:00"_s, .total = 1234, .paye = 1234, .especes = 1234});
    folio({.quand = u"2026-03-09 23:00:00"_s, .total = 8000, .paye = 8000});
    folio({.quand = u"2026-03-07 00:00:00"_s, .total = 2000, .paye = 2000});
    folio({.quand = u"2026-03-06 23:59:59"_s, .total = 500, .paye = 500});

    // The packaging sales give 3 000 + 1 000 + 2 000 = 6 000 revenue and 4 500 paid; the cancelled
    // 7 777 sale is excluded.
    venteEmballage({.quand = u"2026-03-10 08:00:00"_s,
                    .total = 3000,
                    .paye = 3000,
                    .mode = u"cash"_s,
                    .versCompte = 500,
                    .lignes = {{u"Casier"_s, 2, 2000}, {u"Bouteille"_s, 10, 1000}}});
    // Not paid: counts in the revenue, not in the modes; a day without drink sales.
    venteEmballage({.quand = u"2026-03-11 08:00:00"_s,
                    .total = 1000,
                    .paye = 0,
                    .lignes = {{u"Casier"_s, 1, 1000}}});
    venteEmballage({.quand = u"2026-03-12 08:00:00"_s,
                    .total = 2000,
                    .paye = 1500,
                    .mode = u"credit"_s,
                    .lignes = {{u"Palette"_s, 1, 2000}}});
    venteEmballage({.quand = u"2026-03-12 09:00:00"_s,
                    .total = 7777,
                    .paye = 7777,
                    .statut = u"annule"_s,
                    .lignes = {{u"Casier"_s, 5, 7777}}});

    // Only the active 700 return counts; the 900 return is cancelled.
    const QString retour = u"INSERT INTO retour_boisson (boisson_id, montant, statut, "
                           "created_at) VALUES (:p, :m, :s, :t)"_s;
    sql(retour, {{u"p"_s, castel},
                 {u"m"_s, 700},
                 {u"s"_s, u"actif"_s},
                 {u"t"_s, u"2026-03-11 10:00:00"_s}});
    sql(retour, {{u"p"_s, castel},
                 {u"m"_s, 900},
                 {u"s"_s, u"annule"_s},
                 {u"t"_s, u"2026-03-11 10:00:00"_s}});

    const QString depense = u"INSERT INTO depenses (date, type, montant, created_at) VALUES "
                            "(:d, :type, :m, :t)"_s;
    // Expenses are 300 cash on the 10th and 400 accounting on the 12th at 23:00, still inside. The
    // 10 000 of 13 March falls outside.
    sql(depense, {{u"d"_s, u"2026-03-10"_s},
                  {u"type"_s, u"caisse"_s},
                  {u"m"_s, 300},
                  {u"t"_s, u"2026-03-10 10:00:00"_s}});
    sql(depense, {{u"d"_s, u"2026-03-12"_s},
                  {u"type"_s, u"comptable"_s},
                  {u"m"_s, 400},
                  {u"t"_s, u"2026-03-12 23:00:00"_s}});
    sql(depense, {{u"d"_s, u"2026-03-13"_s},
                  {u"type"_s, u"caisse"_s},
                  {u"m"_s, 10000},
                  {u"t"_s, u"2026-03-13 00:00:00"_s}});

    // Each payment table gets an active row and a cancelled row with 5 000 in every column, which
    // must be ignored.
    for (const QString &table : {u"versements_client"_s, u"versements_affinite"_s}) {
        const bool affinite = table == u"versements_affinite"_s;
        const QString insert =
            u"INSERT INTO %1 (client_id, montant, montant_emballages, consigne_rendue, statut, "
            "created_at) VALUES (1, :m, :e, :c, :s, '2026-03-11 09:00:00')"_s.arg(table);
        sql(insert, {{u"m"_s, affinite ? 800 : 1000},
                     {u"e"_s, affinite ? 100 : 200},
                     {u"c"_s, affinite ? 25 : 50},
                     {u"s"_s, u"actif"_s}});
        sql(insert, {{u"m"_s, 5000}, {u"e"_s, 5000}, {u"c"_s, 5000}, {u"s"_s, u"annule"_s}});
    }
    // Only the active affinity payment gets an avoir of 60.
    sql(u"UPDATE versements_affinite SET montant_avoir = 60 WHERE statut = 'actif'"_s);
}

} // namespace

class TestStatistiquesService : public QObject {
    Q_OBJECT

    StatistiquesService service{TestDatabase::service()};

private slots:
    // Each test sees an emptied database and seeds its own rows.
    void initTestCase() { TestDatabase::preparer(u"statistiques_service"_s); }

    void init() { TestDatabase::vider(); }

    void getKpis() {
        semer();
        // Revenue is 10 000 + 6 000 + 5 000. Paid is 10 000 + 2 000 + 5 000, the third capped at
        // its total.
        const StatKpis k = *service.getKpis(kDebut, kFin);
        QCOMPARE(k.caTtc, 21000.0);
        QCOMPARE(k.caPaye, 17000.0);
        QCOMPARE(k.nbVentes, 3);
        QCOMPARE(k.caTtcPrec, 10000.0);
        QCOMPARE(k.nbPrec, 2);
        QCOMPARE(k.retours, 700.0);
        QCOMPARE(k.depCaisse, 300.0);
        QCOMPARE(k.depComptable, 400.0);
        // Active rows only: 1 000 and 800 paid, 200 + 100 on packaging, and consigne of 50 + 25.
        QCOMPARE(k.versementsClient, 1000.0);
        QCOMPARE(k.versementsAffinite, 800.0);
        QCOMPARE(k.paiementsEmballages, 300.0);
        QCOMPARE(k.consigne, 75.0);
        QCOMPARE(k.avoir, 60.0);
        QCOMPARE(k.caEmb, 6000.0);
        QCOMPARE(k.caEmbPaye, 4500.0);
        QCOMPARE(k.nbVentesEmb, 3);
        // 2 000 from the over-paid sale plus 500 from the first packaging sale.
        QCOMPARE(k.versCompte, 2500.0);
        // Inflows of 26 100 minus outflows of 1 535 give 24 565.
        QCOMPARE(k.netEspeces(),
                 17000.0 + 4500 + 1000 + 800 + 300 + 2500 - (300.0 + 400 + 700 + 75 + 60));
    }

    void getKpisPeriodeVide() {
        semer();
        // January 2025 precedes every seeded row, so all figures are zero and every list is empty.
        const StatKpis k = *service.getKpis(QDate(2025, 1, 1), QDate(2025, 1, 31));
        QCOMPARE(k.caTtc, 0.0);
        QCOMPARE(k.nbVentes, 0);
        QCOMPARE(k.caTtcPrec, 0.0);
        QCOMPARE(k.netEspeces(), 0.0);
        QVERIFY(service.getVentesParJour(QDate(2025, 1, 1), QDate(2025, 1, 31))->isEmpty());
        QVERIFY(service.getModesPaiement(QDate(2025, 1, 1), QDate(2025, 1, 31))->isEmpty());
        QVERIFY(service.getTopProduits(QDate(2025, 1, 1), QDate(2025, 1, 31))->isEmpty());
        QVERIFY(service.getTopEmballages(QDate(2025, 1, 1), QDate(2025, 1, 31))->isEmpty());
    }

    // A failing statement, even the last one, gives the all-zero record, not partial figures.
    void getKpisEnPanne() {
        semer();
        // Renaming the packaging table makes its statements fail. It is renamed back before any
        // assertion, so a failed comparison still leaves the schema intact for later tests.
        sql(u"RENAME TABLE ventes_emballages TO ventes_emballages_cachees"_s);
        const StatKpis k = *service.getKpis(kDebut, kFin);
        sql(u"RENAME TABLE ventes_emballages_cachees TO ventes_emballages"_s);
        QCOMPARE(k.caTtc, 0.0);
        QCOMPARE(k.nbVentes, 0);
        QCOMPARE(k.retours, 0.0);
    }

    void debutPrecedent_data() {
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QDate>("attendu");
        // The previous period has the same number of days and ends the day before the start. 15
        // days from 1 March give 14 to 28 February, and 365 days from 1 January 2025 start on 2
        // January 2024, a leap year.
        QTest::newRow("one day") << QDate(2025, 3, 1) << QDate(2025, 3, 1) << QDate(2025, 2, 28);
        QTest::newRow("half month")
            << QDate(2025, 3, 1) << QDate(2025, 3, 15) << QDate(2025, 2, 14);
        QTest::newRow("year") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QDate(2024, 1, 2);
        // Calendar days: the autumn clock change does not shift the day.
        QTest::newRow("clock change")
            << QDate(2026, 10, 26) << QDate(2026, 11, 1) << QDate(2026, 10, 19);
    }

    void debutPrecedent() {
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(QDate, attendu);
        QCOMPARE(StatistiquesService::debutPrecedent(debut, fin), attendu);
    }

    void getModesPaiement() {
        semer();
        // especes holds the cash-mode sales of 10 000 and 5 000 plus the 3 000 cash packaging
        // sale. credit is 6 000 − 2 000 unpaid plus 1 500, and mobile is the 2 000 paid by mobile
        // on the credit sale.
        const QList<StatModePaiement> modes = *service.getModesPaiement(kDebut, kFin);
        QStringList lus;
        for (const StatModePaiement &m : modes)
            lus << u"%1:%2:%3"_s.arg(m.mode).arg(m.montant).arg(m.nb);
        // Cash sales with the "cash" packaging sale; the unpaid rest of the credit sale with
        // the paid part of the credit packaging sale; the unpaid packaging sale nowhere.
        QCOMPARE(lus, (QStringList{u"especes:18000:3"_s, u"credit:5500:2"_s, u"mobile:2000:1"_s}));
    }

    void getVentesParJour() {
        semer();
        const QList<StatCaveJour> jours = *service.getVentesParJour(kDebut, kFin);
        // The 11th has only a cancelled sale and a packaging sale: no entry.
        QCOMPARE(jours.size(), 2);
        // 10 March: two sales of 10 000 and 6 000, with 10 000 + 2 000 paid, plus the 3 000
        // packaging sale.
        QCOMPARE(jours.at(0).jour, QDate(2026, 3, 10).startOfDay());
        QCOMPARE(jours.at(0).nbVentes, 2);
        QCOMPARE(jours.at(0).caTtc, 16000.0);
        QCOMPARE(jours.at(0).caPaye, 12000.0);
        QCOMPARE(jours.at(0).caEmb, 3000.0);
        QCOMPARE(jours.at(1).jour, QDate(2026, 3, 12).startOfDay());
        // 12 March: paid is capped at 5 000, and the cancelled 7 777 packaging sale is left out of
        // the 2 000.
        QCOMPARE(jours.at(1).caPaye, 5000.0);
        QCOMPARE(jours.at(1).caEmb, 2000.0);
    }

    void getTopEmballages() {
        semer();
        QStringList lus;
        const QList<StatEmballageVendu> emballages = *service.getTopEmballages(kDebut, kFin);
        // Ordered by amount. Casier gathers 2 + 1 units and 2 000 + 1 000 over two sales, without
        // its cancelled 5 units.
        for (const StatEmballageVendu &e : emballages)
            lus << u"%1:%2:%3:%4"_s.arg(e.nom).arg(e.qteVendue).arg(e.montant).arg(e.nbVentes);
        QCOMPARE(lus, (QStringList{u"Casier:3:3000:2"_s, u"Palette:1:2000:1"_s,
                                   u"Bouteille:10:1000:1"_s}));
    }

    // Eleven products: the ten best by amount, equal amounts by name; the cancelled sale and
    // the lines of a product that no longer exists count nowhere.
    void getTopProduits() {
        // The sale totals do not matter here; the ranking comes from the lines.
        const int f = folio({.quand = u"2026-03-11 10:00:00"_s, .total = 1, .paye = 1});
        const int annule =
            folio({.quand = u"2026-03-11 10:00:00"_s, .total = 1, .statut = u"annule"_s});
        const QStringList noms{u"K"_s, u"J"_s, u"I"_s, u"H"_s, u"G"_s, u"F"_s,
                               u"E"_s, u"D"_s, u"C"_s, u"B"_s, u"A"_s};
        // K, the first product, has no category and ranks last with 100, so it is the one dropped.
        for (int i = 0; i < noms.size(); ++i) {
            const int p = DonneesTest::produit(
                {.nom = noms.at(i), .categorie = i == 0 ? std::nullopt : std::optional(u"eau"_s)});
            // K 100, J 200 ... E 700, D 700 (tie with E), C 900 ... A 1100.
            ligne(f, p, i + 1, i == 7 ? 700 : (i + 1) * 100);
            // Each product gets a second line. H gains 50.5, giving 400 + 50.5 = 450.5 over 4 + 1
            // units and eighth place; the others gain quantity only.
            ligne(f, p, 1, i == 3 ? 50.5 : 0);
            if (i == 0)
                ligne(annule, p, 1, 99999);
        }
        // A 5 000 line for product id 99999, which would top the list if it were counted.
        ligne(f, 99999, 1, 5000);
        const QList<StatProduit> top = *service.getTopProduits(kDebut, kFin);
        QStringList lus;
        for (const StatProduit &p : top)
            lus << p.nom;
        QCOMPARE(lus, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s,
                                   u"I"_s, u"J"_s}));
        QCOMPARE(top.at(7).caTtc, 450.5);
        QCOMPARE(top.at(7).qteVendue, 5.0);
        // A, with 1 100, leads the list and keeps its "eau" category.
        QCOMPARE(top.at(0).categorie, u"eau"_s);
    }
};

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestStatistiquesService)
#include "test_statistiques_service.moc"
