// The packaging inventory against the real server (corrections, their journal and the lock
// on the before-value) and the packaging count crossed over shop, drinks, customers,
// partners and pallets.
#include "models/comptes/compte_emballage_croise.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/stock/inventaire_emballages_service.h"
#include "services/stock/stock_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <chrono>
#include <limits>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

DatabaseService &db() {
    return TestDatabase::service();
}

// Upserts the shop quantity: a new type gets a stock row with qte_affinite 0, while an existing
// row only has qte_magasin overwritten, so any partner quantity is kept.
void magasin(int emballageId, double quantite) {
    db().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
               "VALUES (:e, :q, 0) ON DUPLICATE KEY UPDATE qte_magasin = :q"_s,
               {{u"e"_s, emballageId}, {u"q"_s, quantite}});
}

// Returns nullopt when the type has no stock row, so a missing row is not mistaken for a stock of
// 0.
std::optional<double> qteMagasin(int emballageId) {
    const QueryResult r =
        db().query(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                   {{u"e"_s, emballageId}});
    if (r.isEmpty())
        return std::nullopt;
    return RowReader::real(r.first(), u"qte_magasin"_s);
}

// Reads every correction row in insertion order, so rows[0] is the first correction saved.
QList<Row> journal() {
    return db().query(u"SELECT * FROM inventaire_emballages ORDER BY id"_s).rows;
}

// The table name is concatenated into the SQL rather than bound, so it must be a holder table with
// client_id, emballage_id and quantite columns. The customer and partner tables are both filled
// this way.
void detient(const QString &table, int compteId, int emballageId, double quantite) {
    db().query(u"INSERT INTO "_s + table +
                   u" (client_id, emballage_id, quantite) VALUES (:c, :e, :q)"_s,
               {{u"c"_s, compteId}, {u"e"_s, emballageId}, {u"q"_s, quantite}});
}

} // namespace

// Each test function, and each data row, starts from emptied tables and a fresh manager session.
// The service shares the test database with auth, and corrections are expected to carry the
// signed-in user as author.
class TestInventaireEmballages : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    InventaireEmballagesService service{TestDatabase::service(), auth};
    // The signed-in user, author of every correction.
    int moi = 0;

private slots:
    void initTestCase() { TestDatabase::preparer(u"inventaire_emballages"_s); }
    // Emptying the tables comes before opening the session, and moi is taken again each time, so
    // the author id matches the current session.
    void init() {
        TestDatabase::vider();
        moi =
            SessionTest::ouvrir(auth, {.nom = u"Kone"_s, .prenom = u"Awa"_s, .role = u"gerant"_s});
    }

    // A type with no stock row, here the bottle, is still listed. The order bottle, crate, pallet
    // follows the name within the default type, then puts the pallet type after it.
    void stockActuel() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 3000});
        DonneesTest::emballage({.nom = u"Ancien"_s, .actif = false});
        const int palette = DonneesTest::emballage({.nom = u"Palette"_s, .type = u"palette"_s});
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s, .valeur = 100});
        magasin(casier, 12.5);
        const QList<EmballageStockItem> items = *service.getStockActuel();
        // By type then name; the inactive one is not listed; no row reads as 0.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].id, bouteille);
        QCOMPARE(items[0].qteMagasin, 0.0);
        QCOMPARE(items[1].id, casier);
        QCOMPARE(items[1].qteMagasin, 12.5);
        QCOMPARE(items[1].valeur, 3000.0);
        QCOMPARE(items[2].id, palette);
        QCOMPARE(items[2].type, u"palette"_s);
    }

    // The before-value is the stock read under lock at save time, the after-value that
    // stock moved by (counted - shown), and the row keeps its author and trimmed reason.
    void correction() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int user = moi;
        magasin(casier, 40);
        // Shown 40 on the page, but a sale on another workstation left 37 meanwhile.
        magasin(casier, 37);
        // Worked case: before is the locked 37, not the 40 shown on the page. After is 37 + (35 −
        // 40) = 32, and the reason is stored without its surrounding spaces.
        QVERIFY(service.saveCorrection(casier, u"  Inventaire physique "_s, 35, 40));
        QCOMPARE(qteMagasin(casier), std::optional<double>(32.0));
        const QList<Row> rows = journal();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(RowReader::real(rows[0], u"quantite_avant"_s), 37.0);
        QCOMPARE(RowReader::real(rows[0], u"quantite_apres"_s), 32.0);
        QCOMPARE(RowReader::text(rows[0], u"motif"_s), u"Inventaire physique"_s);
        QCOMPARE(RowReader::integer(rows[0], u"cree_par"_s), user);

        // A type without a stock row gets one, with nothing for the partners.
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s});
        // With no stock row the base is 0, so shown 0 and counted 0.5 give 0 + (0.5 − 0) = 0.5.
        // Fractional counts are accepted.
        QVERIFY(service.saveCorrection(bouteille, u"Casse"_s, 0.5, 0));
        QCOMPARE(qteMagasin(bouteille), std::optional<double>(0.5));
        QCOMPARE(RowReader::real(db().query(u"SELECT qte_affinite FROM stock_emballages WHERE "
                                            "emballage_id = :e"_s,
                                            {{u"e"_s, bouteille}})
                                     .first(),
                                 u"qte_affinite"_s),
                 0.0);

        const QList<InventaireEntry> h = *service.getHistorique(casier);
        QCOMPARE(h.size(), 1);
        QCOMPARE(h[0].quantiteAvant, 37.0);
        QCOMPARE(h[0].creePar, std::optional<int>(user));
        // Passing 0 returns the history of every type: one crate entry plus one bottle entry gives
        // 2.
        QCOMPARE(service.getHistorique(0)->size(), 2);
    }

    // What cannot be a count is refused with its reason, and nothing is written.
    void refus_data() {
        // Each row gives the reason and the counted value, whether the type is active and whether
        // its id exists, plus the expected failure message. The shown value is always 10.
        QTest::addColumn<QString>("motif");
        QTest::addColumn<double>("apres");
        QTest::addColumn<bool>("actif");
        QTest::addColumn<bool>("connu");
        QTest::addColumn<QString>("message");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("motif vide") << u"   "_s << 5.0 << true << true << u"Motif requis."_s;
        QTest::newRow("motif trop long") << QString(10000, u'x') << 5.0 << true << true
                                         << u"Motif : texte trop long (255 caractères au plus)."_s;
        // 10 equals both the shown value and the stored stock, so nothing would change.
        QTest::newRow("quantité identique")
            << u"Casse"_s << 10.0 << true << true << u"Aucune modification (quantité identique)"_s;
        QTest::newRow("négative") << u"Casse"_s << -1.0 << true << true
                                  << u"Nouvelle quantité : valeur négative refusée."_s;
        QTest::newRow("infinie") << u"Casse"_s << inf << true << true
                                 << u"Nouvelle quantité : nombre invalide."_s;
        QTest::newRow("NaN") << u"Casse"_s << std::numeric_limits<double>::quiet_NaN() << true
                             << true << u"Nouvelle quantité : nombre invalide."_s;
        QTest::newRow("énorme") << u"Casse"_s << 1e15 << true << true
                                << u"Nouvelle quantité : valeur trop grande."_s;
        // %1 stands for the target id and is filled in by refus before comparing.
        QTest::newRow("emballage inactif")
            << u"Casse"_s << 5.0 << false << true << u"Type d'emballage inactif (n° %1)."_s;
        QTest::newRow("emballage inconnu")
            << u"Casse"_s << 5.0 << true << false << u"Type d'emballage introuvable (n° %1)."_s;
    }
    void refus() {
        QFETCH(QString, motif);
        QFETCH(double, apres);
        QFETCH(bool, actif);
        QFETCH(bool, connu);
        QFETCH(QString, message);
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .actif = actif});
        magasin(casier, 10);
        // Since the tables were just emptied, casier + 100 is taken as an id with no packaging
        // type.
        const int cible = connu ? casier : casier + 100;
        const QStringList tables{u"SELECT * FROM stock_emballages"_s,
                                 u"SELECT * FROM inventaire_emballages"_s};
        // The fingerprint covers both the stock and the journal, so comparing it afterwards shows
        // that no partial write happened either.
        const QString avant = empreinteTables(tables);
        QVERIFY(!service.saveCorrection(cible, motif, apres, 10));
        QCOMPARE(service.dernierEchec().message,
                 message.contains(u"%1"_s) ? message.arg(cible) : message);
        QCOMPARE(empreinteTables(tables), avant);
    }

    // Another workstation holds the row: the correction waits, then reads what it committed.
    void avantLuSousVerrou() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        magasin(casier, 20);
        // A second connection opens a transaction, and its UPDATE holds the row lock on the
        // crate's stock row until COMMIT.
        auto poste = DonneesComptoir::autrePoste();
        poste->query(u"START TRANSACTION"_s);
        poste->query(u"UPDATE stock_emballages SET qte_magasin = qte_magasin - 4 "
                     "WHERE emballage_id = :e"_s,
                     {{u"e"_s, casier}});
        // The commit comes 300 ms later, while saveCorrection is blocked waiting for the same row.
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            poste->query(u"COMMIT"_s);
        });
        // Worked case: the committed stock is 20 − 4 = 16, so before is 16 and after is 16 + (18 −
        // 20) = 14. A read taken without waiting for the lock would have given before 20 and after
        // 18.
        const bool ok = service.saveCorrection(casier, u"Comptage"_s, 18, 20);
        // The join comes before any check: a failing QVERIFY returns early, and a still-joinable
        // std::thread being destroyed calls std::terminate.
        commit.join();
        QVERIFY(ok);
        QCOMPARE(RowReader::real(journal().first(), u"quantite_avant"_s), 16.0);
        QCOMPARE(qteMagasin(casier), std::optional<double>(14.0));
    }

    void historiqueLimite() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        // Writes 32 rows dated i minutes ago with quantite_apres = i and no author. The newest row
        // therefore has quantite_apres 0.
        for (int i = 0; i < 32; ++i)
            db().query(u"INSERT INTO inventaire_emballages (emballage_id, quantite_avant, "
                       "quantite_apres, motif, created_at) VALUES (:e, 0, :q, 'x', "
                       "NOW() - INTERVAL :i MINUTE)"_s,
                       {{u"e"_s, casier}, {u"q"_s, i}, {u"i"_s, i}});
        const QList<InventaireEntry> h = *service.getHistorique(casier);
        // Only 30 of the 32 rows come back.
        QCOMPARE(h.size(), 30);
        QCOMPARE(h.first().quantiteApres, 0.0); // newest first
        // These rows were inserted without cree_par, so creePar is empty.
        QVERIFY(!h.first().creePar);
    }

    // The count over every holder: the plastic crate stays apart, pallets add to both
    // figures, and a type held nowhere shows zeros.
    void compteCroise() {
        const int casier = DonneesTest::emballage({.nom = u"Casier 24"_s, .valeur = 3000});
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s, .valeur = 100});
        const int vide = DonneesTest::emballage({.nom = u"Fût"_s, .valeur = 5000});
        // The two plastic names differ only in case. Neither appears among the three columns. The
        // one expected as the plastic crate is the one named "PLASTIQUE", which has stock 7.
        const int plastique = DonneesTest::emballage({.nom = u"PLASTIQUE"_s, .valeur = 999});
        DonneesTest::emballage({.nom = u"Plastique"_s, .valeur = 999});
        const int palette =
            DonneesTest::emballage({.nom = u"Palette"_s, .type = u"palette"_s, .valeur = 10000});
        magasin(casier, 10);
        magasin(plastique, 7);
        magasin(palette, 2);
        magasin(bouteille, -3); // a negative shop stock is not listed as "in the shop"
        // Drinks are counted through their packaging type: 5 + 4 = 9 for the crate, and the
        // inactive product's 50 is left out.
        DonneesTest::produit({.nom = u"Castel"_s, .stock = 5, .emballageId = casier});
        DonneesTest::produit({.nom = u"Flag"_s, .stock = 4, .emballageId = casier});
        DonneesTest::produit(
            {.nom = u"Vieux"_s, .stock = 50, .emballageId = casier, .actif = false});
        const int c1 = DonneesTest::client({.nom = u"Awa"_s});
        const int c2 = DonneesTest::client({.nom = u"Yao"_s});
        detient(u"client_emballages"_s, c1, casier, 3);
        detient(u"client_emballages"_s, c2, casier, 2);
        // A negative holding is ignored, so the bottle's customer figure stays 0.
        detient(u"client_emballages"_s, c2, bouteille, -6); // owed back: not counted
        detient(u"client_affinite_emballages"_s, DonneesTest::affinite({.nom = u"Bar"_s}),
                bouteille, 12);

        StockService stock(TestDatabase::service(), auth);
        // calculer builds the crossed count from the rows returned by getCompteEmballage.
        const CompteEmballageCroise c =
            CompteEmballageCroise::calculer(*stock.getCompteEmballage());
        QCOMPARE(c.colonnes.size(), 3);
        QCOMPARE(c.colonnes[0].id, bouteille);
        QCOMPARE(c.colonnes[0].stock, 0.0);
        QCOMPARE(c.colonnes[0].clients, 0.0);
        QCOMPARE(c.colonnes[0].affinite, 12.0);
        QCOMPARE(c.colonnes[1].id, casier);
        QCOMPARE(c.colonnes[1].stock, 10.0);
        QCOMPARE(c.colonnes[1].boisson, 9.0);
        QCOMPARE(c.colonnes[1].clients, 5.0);
        // The crate total is shop 10 + drinks 9 + customers 5 = 24.
        QCOMPARE(c.colonnes[1].total(), 24.0);
        QCOMPARE(c.colonnes[2].id, vide);
        // The keg is held nowhere and still gets a column, with a total of 0.
        QCOMPARE(c.colonnes[2].total(), 0.0);
        QVERIFY(c.plastique);
        QCOMPARE(c.plastique->nom, u"PLASTIQUE"_s);
        QCOMPARE(c.plastique->stock, 7.0);
        QCOMPARE(c.palettes.size(), 1);
        // The 12 bottles, 24 crates and 2 pallets are counted. The plastic crate's 7 is left out.
        QCOMPARE(c.nbUnites, 12.0 + 24.0 + 2.0);
        // The value of each type is its units times its valeur: 1200 + 72000 + 20000.
        QCOMPARE(c.valeurTotale, 12 * 100.0 + 24 * 3000.0 + 2 * 10000.0);
    }
};

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestInventaireEmballages)
#include "test_inventaire_emballages.moc"
