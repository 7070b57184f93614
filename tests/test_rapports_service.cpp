// RapportsService against the real server: the drinks flow, its four sources, its
// categories and sort orders, and the edges of its period.
#include "services/base/database_service.h"
#include "services/stock/rapports_service.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Runs one statement on the shared test database with named bindings. Every helper below writes
// its rows through it.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return TestDatabase::service().query(texte, valeurs);
}

// Narrows the driver's last insert id to int, so a parent row's id can be bound into the child
// rows that point at it.
int inserer(const QString &texte, const QVariantMap &valeurs = {}) {
    return static_cast<int>(sql(texte, valeurs).lastInsertId);
}

// Builds a product priced 650 and leaves every other field to DonneesTest's defaults.
// getProduitsSortis expects a product built this way to land in the "biere" category.
int produit(const QString &nom) {
    return DonneesTest::produit({.nom = nom, .pvStandard = 650});
}

// Writes no statut, so the column's default applies. bordsDeLaPeriode expects these rows to be
// counted like the 'actif' ones that semerFlux inserts.
void mouvement(int produitId, const QString &type, const QString &quand, double q) {
    sql(u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, created_at) "
        "VALUES (:p, :type, :q, :t)"_s,
        {{u"p"_s, produitId}, {u"type"_s, type}, {u"q"_s, q}, {u"t"_s, quand}});
}

// An order of one line with the given status, delivered on `livraison` (none: dated by
// `creation`).
void commande(const QString &statut, const QVariant &livraison, const QString &creation,
              int produitId, double q, double prix) {
    // The id of this order header is bound as appro_id on its single line below.
    const int a = inserer(u"INSERT INTO approvisionnements (statut, date_livraison, created_at) "
                          "VALUES (:s, :d, :c)"_s,
                          {{u"s"_s, statut}, {u"d"_s, livraison}, {u"c"_s, creation}});
    // qte_recue is bound to the same :q as quantite, so each line counts as fully received.
    // montant is q × prix, e.g. 20 × 200 = 4000, the figure inside eau.totalAchat.
    sql(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite, qte_recue, "
        "prix_unitaire, montant) VALUES (:a, :p, :q, :q, :pu, :m)"_s,
        {{u"a"_s, a}, {u"p"_s, produitId}, {u"q"_s, q}, {u"pu"_s, prix}, {u"m"_s, q * prix}});
}

} // namespace

// Each slot reads reports through a service built on the same database connection that the helpers
// write to.
class TestRapportsService : public QObject {
    Q_OBJECT

    RapportsService service{TestDatabase::service()};

private slots:
    // Prepares the named database once, before any slot runs.
    void initTestCase() { TestDatabase::preparer(u"rapports_service"_s); }

    // Empties the tables before each slot and each data row, so every scenario starts from only
    // the rows it seeds. bordsDeLaPeriode relies on this when it expects a single product.
    void init() { TestDatabase::vider(); }

    // Turns on all four sources for March 2026 over the full seeded month.
    void getProduitsSortis() {
        semerFlux();
        // Dereferenced without a check, so the call is assumed to yield a value.
        const QList<ProduitSortiCategorie> r =
            *service.getProduitsSortis(u"2026-03-01"_s, u"2026-03-31"_s, true, true, true, true);

        QStringList categories;
        for (const ProduitSortiCategorie &c : r)
            categories << c.nom;
        // Character-code order: upper case first.
        QCOMPARE(categories, (QStringList{u"Sans catégorie"_s, u"biere"_s, u"eau"_s}));

        // Mystère was created with no category. Its 2 × 1000 sale is the 2000.
        const ProduitSortiCategorie &sans = r.at(0);
        QCOMPARE(sans.produits.size(), 1);
        QCOMPARE(sans.totalVendu, 2000.0);

        // Ancien comes before Castel among the products of the category.
        const ProduitSortiCategorie &biere = r.at(1);
        QCOMPARE(biere.produits.size(), 2);
        QCOMPARE(biere.produits.at(0).nom, u"Ancien"_s); // inactive, still counted
        const ProduitSortiProduit &castel = biere.produits.at(1);
        QCOMPARE(castel.nom, u"Castel"_s);
        QCOMPARE(castel.prixStandard, 650.0);
        // Two prices, cheaper first; the cancelled sale and the days outside are left out.
        QCOMPARE(castel.lignesVente.size(), 2);
        QCOMPARE(castel.lignesVente.at(0).prixVente, 600.0);
        QCOMPARE(castel.lignesVente.at(0).qte, 5.0);
        QCOMPARE(castel.lignesVente.at(1).prixVente, 650.0);
        QCOMPARE(castel.lignesVente.at(1).qte, 10.0);
        QCOMPARE(castel.lignesVente.at(1).montant, 6500.0);
        // Only the active defective 2 of the fifth counts. The cancelled 1 and the 8 dated the
        // first of April are left out.
        QCOMPARE(castel.qteDefectueux, 2.0);
        QVERIFY(castel.lignesAchat.isEmpty()); // its order was cancelled
        // The active 6 taken out counts. The cancelled 100 and the 'sortie' of 50 do not.
        QCOMPARE(castel.qteTransferee, 6.0);
        // The 4 comes from the 'transfert_entree' movement.
        QCOMPARE(castel.qteRecue, 4.0);
        // Ancien 1 × 500, plus Castel 5 × 600 = 3000, plus Castel 10 × 650 = 6500.
        QCOMPARE(biere.totalVendu, 500.0 + 3000.0 + 6500.0);
        // Both Castel orders are 'annule' and 'en_attente', so neither counts as a purchase.
        QCOMPARE(biere.totalAchat, 0.0);
        // Defective quantity is valued at the standard price: 2 × 650.
        QCOMPARE(biere.totalDefectueux, 2 * 650.0);

        const ProduitSortiCategorie &eau = r.at(2);
        const ProduitSortiProduit &vitale = eau.produits.at(0);
        QCOMPARE(vitale.lignesVente.size(), 1); // no sale: one all-zero line
        QCOMPARE(vitale.lignesVente.at(0).prixVente, 0.0);
        QCOMPARE(vitale.lignesVente.at(0).qte, 0.0);
        QCOMPARE(vitale.lignesVente.at(0).montant, 0.0);
        // Delivered in the period (ordered before it), and created in the period without a
        // delivery day; the one delivered after the period is left out.
        QCOMPARE(vitale.lignesAchat.size(), 2);
        // The 'partiel' order of 10 × 150, created on the tenth with no delivery day, sorts before
        // the 20 × 200 delivered on the fifth, so lines run by price.
        QCOMPARE(vitale.lignesAchat.at(0).prixAchat, 150.0);
        QCOMPARE(vitale.lignesAchat.at(1).prixAchat, 200.0);
        QCOMPARE(vitale.lignesAchat.at(1).qte, 20.0);
        // 10 × 150 plus 20 × 200. The 30 × 180 delivered in April is left out.
        QCOMPARE(eau.totalAchat, 1500.0 + 4000.0);
        // Vitale's 4 defective units are valued at its own price of 300.
        QCOMPARE(eau.totalDefectueux, 4 * 300.0);
    }

    // Each row turns on one source alone and lists the product names in the order the report
    // returns them.
    void getProduitsSortisSources_data() {
        QTest::addColumn<bool>("defectueux");
        QTest::addColumn<bool>("receptions");
        QTest::addColumn<bool>("transferts");
        QTest::addColumn<bool>("ventes");
        QTest::addColumn<QStringList>("produits");
        // With every source off, no product shows up.
        QTest::newRow("none") << false << false << false << false << QStringList{};
        // Vitale has no sale, so it only shows up when another enabled source has a row for it.
        QTest::newRow("sales") << false << false << false << true
                               << QStringList{u"Mystère"_s, u"Ancien"_s, u"Castel"_s};
        // Castel has 2 defective units and Vitale has 4. Ancien and Mystère have none.
        QTest::newRow("defective")
            << true << false << false << false << QStringList{u"Castel"_s, u"Eau Vitale"_s};
        // Only Vitale's orders count. Castel's orders are cancelled or pending, and its
        // 'transfert_entree' does not make it appear here.
        QTest::newRow("receipts") << false << true << false << false
                                  << QStringList{u"Eau Vitale"_s};
        // Only Castel has transfer movements.
        QTest::newRow("transfers") << false << false << true << false << QStringList{u"Castel"_s};
    }

    void getProduitsSortisSources() {
        QFETCH(bool, defectueux);
        QFETCH(bool, receptions);
        QFETCH(bool, transferts);
        QFETCH(bool, ventes);
        QFETCH(QStringList, produits);
        // Seeded again for every row, since init empties the tables before each one.
        semerFlux();
        QStringList lus;
        const QList<ProduitSortiCategorie> categories = *service.getProduitsSortis(
            u"2026-03-01"_s, u"2026-03-31"_s, defectueux, receptions, transferts, ventes);
        for (const ProduitSortiCategorie &c : categories)
            for (const ProduitSortiProduit &p : c.produits)
                lus << p.nom;
        QCOMPARE(lus, produits);
    }

    // Each source keeps the first instant of the first day and the last instant of the last
    // day, and leaves out the instant before and the instant after: one row on each edge,
    // 1 and 2 inside, 4 and 8 outside.
    void bordsDeLaPeriode_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("sales") << u"ventes"_s;
        QTest::newRow("defective") << u"defectueux"_s;
        QTest::newRow("transfers out") << u"transferts"_s;
        // Delivered orders are placed by their delivery day, not by when they were created.
        QTest::newRow("receipts by delivery day") << u"livraisons"_s;
        // Orders with no delivery day are placed by their creation time.
        QTest::newRow("receipts by order time") << u"commandes"_s;
    }

    void bordsDeLaPeriode() {
        QFETCH(QString, source);
        const int p = produit(u"Castel"_s);
        // Each tuple holds a timestamp for dated rows, a day for delivery dates, and a distinct
        // power of two. Any sum therefore shows which rows were kept, e.g. 7 would mean 1 + 2 +
        // the 4 from the twenty-eighth of February.
        const QList<std::tuple<QString, QString, double>> bords = {
            {u"2026-03-01 00:00:00"_s, u"2026-03-01"_s, 1},
            {u"2026-03-31 23:59:59"_s, u"2026-03-31"_s, 2},
            {u"2026-02-28 23:59:59"_s, u"2026-02-28"_s, 4},
            {u"2026-04-01 00:00:00"_s, u"2026-04-01"_s, 8}};
        for (const auto &[instant, jour, q] : bords) {
            if (source == u"ventes"_s)
                DonneesTest::vente(instant, {{p, q, 650}});
            else if (source == u"defectueux"_s)
                mouvement(p, u"defectueux"_s, instant, q);
            else if (source == u"transferts"_s)
                mouvement(p, u"transfert_sortie"_s, instant, q);
            else if (source == u"livraisons"_s)
                // Ordered well inside the period: only the delivery day counts.
                commande(u"recu"_s, jour, u"2026-03-15 12:00:00"_s, p, q, 200);
            else
                commande(u"recu"_s, QVariant(), instant, p, q, 200);
        }

        const QList<ProduitSortiCategorie> r =
            *service.getProduitsSortis(u"2026-03-01"_s, u"2026-03-31"_s, true, true, true, true);

        // One product in one category means only Castel was seeded.
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.first().produits.size(), 1);
        const ProduitSortiProduit &castel = r.first().produits.first();
        // Adds up the quantity found in whichever structure the chosen source feeds.
        double compte = 0;
        if (source == u"ventes"_s)
            for (const ProduitSortiLignePrix &l : castel.lignesVente)
                compte += l.qte;
        else if (source == u"defectueux"_s)
            compte = castel.qteDefectueux;
        else if (source == u"transferts"_s)
            compte = castel.qteTransferee;
        else
            for (const ProduitSortiLigneAchat &l : castel.lignesAchat)
                compte += l.qte;
        // 1 + 2: both edge rows kept and both outside rows dropped.
        QCOMPARE(compte, 3.0);
    }

private:
    // A month of every kind of flow, with rows just outside it and cancelled ones.
    void semerFlux() {
        // Castel gets the default category and the 650 price.
        const int castel = produit(u"Castel"_s);
        // Inactive, yet still reported when it has flow in the period.
        const int ancien =
            DonneesTest::produit({.nom = u"Ancien"_s, .pvStandard = 650, .actif = false});
        // With no category, it is grouped under "Sans catégorie".
        const int mystere = DonneesTest::produit({.nom = u"Mystère"_s, .categorie = std::nullopt});
        const int vitale = DonneesTest::produit(
            {.nom = u"Eau Vitale"_s, .categorie = u"eau"_s, .pvStandard = 300});
        // Closed sale on the first instant of the period, covering three products.
        DonneesTest::vente(u"2026-03-01 00:00:00"_s,
                           {{castel, 10, 650}, {mystere, 2, 1000}, {ancien, 1, 500}}, u"ferme"_s);
        DonneesTest::vente(u"2026-03-31 23:59:59"_s, {{castel, 5, 600}}, u"ferme"_s);
        // Cancelled: its 3 must not appear in Castel's lines.
        DonneesTest::vente(u"2026-03-15 12:00:00"_s, {{castel, 3, 650}}, u"annule"_s);
        // One instant after the period and one instant before it, both left out.
        DonneesTest::vente(u"2026-04-01 00:00:00"_s, {{castel, 7, 650}}, u"ferme"_s);
        DonneesTest::vente(u"2026-02-28 23:59:59"_s, {{castel, 9, 650}}, u"ferme"_s);

        // Statuts are explicit here, so the 'annule' rows test exclusion. A 'sortie' movement
        // belongs to no reported source.
        sql(u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, statut, "
            "created_at) VALUES (:c, 'defectueux', 2, 'actif', '2026-03-05'), "
            "(:c, 'defectueux', 1, 'annule', '2026-03-05'), "
            "(:v, 'defectueux', 4, 'actif', '2026-03-06'), "
            "(:c, 'defectueux', 8, 'actif', '2026-04-01'), "
            "(:c, 'transfert_sortie', 6, 'actif', '2026-03-07'), "
            "(:c, 'transfert_entree', 4, 'actif', '2026-03-08'), "
            "(:c, 'transfert_sortie', 100, 'annule', '2026-03-09'), "
            "(:c, 'sortie', 50, 'actif', '2026-03-09')"_s,
            {{u"c"_s, castel}, {u"v"_s, vitale}});

        // Ordered before the period and delivered inside it, so it is counted.
        commande(u"recu"_s, u"2026-03-05"_s, u"2026-02-20 10:00:00"_s, vitale, 20, 200);
        commande(u"partiel"_s, QVariant(), u"2026-03-10 10:00:00"_s, vitale, 10, 150);
        commande(u"recu"_s, u"2026-04-02"_s, u"2026-03-10 10:00:00"_s, vitale, 30, 180);
        commande(u"annule"_s, u"2026-03-10"_s, u"2026-03-10 10:00:00"_s, castel, 50, 400);
        commande(u"en_attente"_s, QVariant(), u"2026-03-10 10:00:00"_s, castel, 50, 400);
    }
};

// Runs the slots with a core application and no GUI.
QTEST_GUILESS_MAIN(TestRapportsService)
#include "test_rapports_service.moc"
