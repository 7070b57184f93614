// StockService against the real server: movements and the journal, products and the
// stock screen's loads, defective withdrawals, inventories, and two workstations moving
// the same product at once.
#include "models/stock/retrait_defectueux.h"
#include "models/stock/stock_inventaire.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/stock/journal_stock.h"
#include "services/stock/stock_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/panne_test.h"
#include "support/poste_de_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

using namespace Qt::StringLiterals;
using DonneesComptoir::autrePoste;

// Registering the filter type lets QTest::addColumn<FiltreMouvements> and QFETCH carry it through
// the data rows of getMouvements.
Q_DECLARE_METATYPE(FiltreMouvements)

namespace {

// Every helper below reads through this shared service, so checks see what was committed on the
// same server the service writes to.
DatabaseService &db() {
    return TestDatabase::service();
}

// The products of these tests: purchase price 500, beer unless said.
int produit(const QString &nom, double stock = 0.0, const QString &categorie = u"biere"_s) {
    // Returns the new product's id; the purchase price of 500 is what the inventory lines later
    // report as prixAchatMoyen.
    return DonneesTest::produit(
        {.nom = nom, .categorie = categorie, .stock = stock, .prixAchat = 500});
}

double stock(int produitId) {
    // Reads stock_actuel straight from the table, so tests compare what was stored rather than
    // what the service answered.
    const QueryResult r =
        db().query(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, produitId}});
    return RowReader::real(r.first(), u"stock_actuel"_s);
}

// Ordered by id, so first() is the oldest row; deuxPostesEnRafale depends on this order to chain
// stock_avant to the previous stock_apres.
QList<Row> journal(int produitId) {
    return db()
        .query(u"SELECT * FROM mouvements_stock WHERE boisson_id = :id ORDER BY id"_s,
               {{u"id"_s, produitId}})
        .rows;
}

// The table name is concatenated as is, so callers may pass a table followed by a WHERE clause to
// count a subset, e.g. "mouvements_stock WHERE statut = 'annule'".
int compter(const QString &table) {
    return static_cast<int>(
        RowReader::integer(db().query(u"SELECT COUNT(*) AS n FROM "_s + table).first(), u"n"_s));
}

int utilisateur(const QString &prenom, const QString &nom) {
    return DonneesTest::utilisateur({.nom = nom, .prenom = prenom});
}

QString texte(const Row &row, const QString &colonne) {
    return RowReader::text(row, colonne);
}

double reel(const Row &row, const QString &colonne) {
    return RowReader::real(row, colonne);
}

// Commits the other workstation's open transaction a little later, from another thread,
// while this thread is blocked on the rows it holds.
std::thread validerPlusTard(Connexion &cx) {
    // The lambda captures the connection by reference, so the caller must join the thread before
    // the connection goes away. The 300 ms delay lets the calling thread reach its blocking call
    // first, so the wait on the locked row is exercised rather than skipped.
    return std::thread([&cx] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cx.query(u"COMMIT"_s);
    });
}

} // namespace

// Each test slot, and each data row, runs on an emptied database with a freshly opened super_admin
// session.
class TestStockService : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    // auth is declared before service because members are built in declaration order and the
    // service is given the AuthService; writes are then attributed to the signed-in user, which is
    // why created_by is compared to moi.
    StockService service{TestDatabase::service(), auth};
    // The signed-in user, author of every write: the super administrator, who may also
    // correct stock.
    int moi = 0;

private slots:
    // Runs once before all slots; it names the database used for this suite.
    void initTestCase() { TestDatabase::preparer(u"stock_service"_s); }

    void init() {
        // init runs before every test function and every data row, so each row starts from empty
        // tables and gets a new user id in moi.
        TestDatabase::vider();
        moi = SessionTest::ouvrir(auth,
                                  {.nom = u"Kone"_s, .prenom = u"Awa"_s, .role = u"super_admin"_s});
    }

    // ---- single movements ----

    void saveMouvement_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<double>("apres");
        // Worked from a stock of 10: entree 5 gives 15 and sortie 3 gives 7.
        QTest::newRow("entree adds") << u"entree"_s << 5.0 << 15.0;
        QTest::newRow("sortie removes") << u"sortie"_s << 3.0 << 7.0;
        // A defectueux of 12.5 from 10 gives -2.5: the stock is allowed below zero.
        QTest::newRow("defectueux below zero") << u"defectueux"_s << 12.5 << -2.5;
        QTest::newRow("down to exactly zero") << u"sortie"_s << 10.0 << 0.0;
        // A zero quantity leaves 10 but still writes one journal row, which the size check below
        // requires.
        QTest::newRow("zero still journaled") << u"sortie"_s << 0.0 << 10.0;
    }

    void saveMouvement() {
        QFETCH(QString, type);
        QFETCH(double, quantite);
        QFETCH(double, apres);
        const int p = produit(u"Castel"_s, 10);

        // saveMouvement answers the new stock, or nothing on failure.
        const std::optional<double> r = service.saveMouvement(u"Casse"_s, p, type, quantite);

        QVERIFY(r);
        QCOMPARE(*r, apres);
        QCOMPARE(stock(p), apres);
        const QList<Row> rows = journal(p);
        QCOMPARE(rows.size(), 1);
        const Row &m = rows.first();
        QCOMPARE(texte(m, u"type_mouvement"_s), type);
        QCOMPARE(reel(m, u"quantite"_s), quantite);
        // Always 10, because every row creates the product with that stock.
        QCOMPARE(reel(m, u"stock_avant"_s), 10.0);
        QCOMPARE(reel(m, u"stock_apres"_s), apres);
        QCOMPARE(texte(m, u"motif"_s), u"Casse"_s);
        QCOMPARE(RowReader::integer(m, u"created_by"_s), moi);
        // Price and amount read as two-decimal text, and a single movement carries no price, so
        // both are 0.00.
        QCOMPARE(texte(m, u"prix_unitaire"_s), u"0.00"_s);
        QCOMPARE(texte(m, u"montant"_s), u"0.00"_s);
        // reference is filled by inventory closing and retrait_id by later rows of a withdrawal
        // basket, both tested below; a single movement has neither.
        QVERIFY(m.value(u"reference"_s).isNull());
        QVERIFY(m.value(u"retrait_id"_s).isNull());
        QCOMPARE(texte(m, u"statut"_s), u"actif"_s);
    }

    // ---- numbers and products the service refuses ----

    // Each operation that takes a number refuses what cannot be stored as given, with a
    // French message for the screen, and writes nothing.
    void numbersAreRefused_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("message");
        // NaN and both infinities must give "nombre invalide".
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("movement NaN") << u"mouvement"_s << nan << u"Quantité : nombre invalide."_s;
        QTest::newRow("movement infinite")
            << u"mouvement"_s << inf << u"Quantité : nombre invalide."_s;
        QTest::newRow("movement negative")
            << u"mouvement"_s << -5.0 << u"Quantité : valeur négative refusée."_s;
        // A value too large to store gets its own message rather than being truncated.
        QTest::newRow("movement too large")
            << u"mouvement"_s << 1e13 << u"Quantité : valeur trop grande."_s;
        QTest::newRow("price NaN") << u"produit"_s << nan << u"Prix standard : nombre invalide."_s;
        // Minus infinity gives "nombre invalide", not "valeur négative", so the non-finite check
        // comes before the sign check.
        QTest::newRow("price infinite")
            << u"produit"_s << -inf << u"Prix standard : nombre invalide."_s;
        QTest::newRow("price negative")
            << u"produit"_s << -1.0 << u"Prix standard : valeur négative refusée."_s;
        QTest::newRow("direct correction NaN")
            << u"correction"_s << nan << u"Correction du stock : nombre invalide."_s;
        // The bad value is in the second line of the basket while the first is valid, so the whole
        // basket is checked before anything is written.
        QTest::newRow("withdrawal negative")
            << u"retrait"_s << -2.0 << u"Quantité : valeur négative refusée."_s;
        QTest::newRow("withdrawal NaN") << u"retrait"_s << nan << u"Quantité : nombre invalide."_s;
        QTest::newRow("count negative")
            << u"comptage"_s << -1.0 << u"Quantité comptée : valeur négative refusée."_s;
    }

    void numbersAreRefused() {
        QFETCH(QString, operation);
        QFETCH(double, valeur);
        QFETCH(QString, message);
        // A stock of 100 ensures valid operations would not fail on the amount, so only the
        // refused value can cause the failure.
        const int p = produit(u"Castel"_s, 100);
        // Opening an inventory gives the product a line, whose id the comptage case needs.
        const std::optional<int> inv = service.creerInventaire();
        QVERIFY(inv);
        const int ligne = static_cast<int>(
            RowReader::integer(db().query(u"SELECT id FROM lignes_inventaire"_s).first(), u"id"_s));
        // CHECKSUM TABLE gives a fingerprint of the whole table's contents; comparing before and
        // after proves that neither products nor inventory lines were touched.
        const QString produits =
            db().query(u"CHECKSUM TABLE tarifs"_s).first().value(u"Checksum"_s).toString();
        const QString lignes = db().query(u"CHECKSUM TABLE lignes_inventaire"_s)
                                   .first()
                                   .value(u"Checksum"_s)
                                   .toString();

        bool ok = true;
        if (operation == u"mouvement"_s)
            ok = service.saveMouvement(u"Casse"_s, p, u"sortie"_s, valeur).has_value();
        else if (operation == u"produit"_s)
            ok = service
                     .saveProduit(DonneesTest::produitCharge(p), u"Castel"_s, u"biere"_s, QString(),
                                  std::nullopt, 0, valeur, 0, 0, 0)
                     .has_value();
        else if (operation == u"correction"_s)
            ok = service.ajusterStockDirect(p, valeur);
        else if (operation == u"retrait"_s)
            ok = service.saveRetraitDefectueux(
                {{p, 1, 500, u"Casse"_s}, {p, valeur, 500, u"Casse"_s}});
        else
            ok = service.majLigneInventaire(ligne, valeur).has_value();

        QVERIFY(!ok);
        QCOMPARE(service.dernierEchec().message, message);
        QVERIFY(!service.dernierEchec().incertain);
        QCOMPARE(db().query(u"CHECKSUM TABLE tarifs"_s).first().value(u"Checksum"_s).toString(),
                 produits);
        QCOMPARE(db().query(u"CHECKSUM TABLE lignes_inventaire"_s)
                     .first()
                     .value(u"Checksum"_s)
                     .toString(),
                 lignes);
        QCOMPARE(compter(u"mouvements_stock"_s), 0);
        // The next operation starts with nothing to report.
        QVERIFY(service.saveMouvement(u"Casse"_s, p, u"sortie"_s, 1));
        QCOMPARE(service.dernierEchec().message, QString());
    }

    // A product that does not exist takes no movement, no correction and no withdrawal.
    void unknownProductIsRefused() {
        // The three operations report a missing product with the same text; id 999 never exists
        // because the tables were emptied.
        const QString message = u"Produit introuvable (n° 999)."_s;
        QVERIFY(!service.saveMouvement(u"x"_s, 999, u"sortie"_s, 2));
        QCOMPARE(service.dernierEchec().message, message);
        QVERIFY(!service.ajusterStockDirect(999, 2));
        QCOMPARE(service.dernierEchec().message, message);
        QVERIFY(!service.saveRetraitDefectueux({{999, 1, 500, u"Casse"_s}}));
        QCOMPARE(service.dernierEchec().message, message);
        QCOMPARE(compter(u"mouvements_stock"_s), 0);
        // The check creates no product row as a side effect.
        QCOMPARE(compter(u"tarifs"_s), 0);
    }

    // Values finer than their column are rounded before anything is computed, so that the
    // answer, the stock and the journal agree.
    void subPrecisionIsRoundedFirst_data() {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<double>("apres");
        // Quantities have three decimals: 0.0004 rounds to 0.000 and leaves 100, 0.0006 rounds to
        // 0.001 and gives 99.999, and 0.3000001 rounds to 0.3 and gives 99.7.
        QTest::newRow("below half a thousandth") << 0.0004 << 100.0;
        QTest::newRow("above half a thousandth") << 0.0006 << 99.999;
        QTest::newRow("tenths that add inexactly") << 0.3000001 << 99.7;
    }

    void subPrecisionIsRoundedFirst() {
        QFETCH(double, quantite);
        QFETCH(double, apres);
        const int p = produit(u"Castel"_s, 100);
        const std::optional<double> r = service.saveMouvement(u"Casse"_s, p, u"sortie"_s, quantite);
        QVERIFY(r);
        QCOMPARE(*r, apres);
        QCOMPARE(stock(p), apres);
        const Row m = journal(p).first();
        QCOMPARE(reel(m, u"stock_apres"_s), apres);
        // Exact equality of doubles holds only because quantity and stock were rounded before the
        // subtraction, so the journal row is self-consistent.
        QCOMPARE(reel(m, u"stock_avant"_s) - reel(m, u"quantite"_s), reel(m, u"stock_apres"_s));

        // A price of a thousandth of a unit is kept to the cent, and so is a line value.
        QVERIFY(service.saveProduit(DonneesTest::produitCharge(p), u"Castel"_s, u"biere"_s,
                                    QString(), std::nullopt, 0.0004, 1250.004, 0, 0, 0));
        const Row t = db().query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, p}}).first();
        QCOMPARE(texte(t, u"pv_standard"_s), u"1250.00"_s);
        QCOMPARE(texte(t, u"stock_minimum"_s), u"0.000"_s);
    }

    // A journal row that cannot be written takes the stock change back with it.
    void saveMouvementFailureChangesNothing() {
        const int p = produit(u"Castel"_s, 10);
        // The condition is evaluated per inserted row, so "1" makes every insertion into the
        // journal fail; the object is held in a named variable for the rest of the test.
        auto panne = panneInsertion(u"mouvements_stock"_s, u"1"_s);
        // QTest fails the test if this expected debug message is not emitted, so this also checks
        // that the failure is logged.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^saveMouvement error: "_s));
        QVERIFY(!service.saveMouvement(u"Casse"_s, p, u"sortie"_s, 4));
        // Stock still 10 shows that the stock update and the journal insert are undone together.
        QCOMPARE(stock(p), 10.0);
        QVERIFY(journal(p).isEmpty());
    }

    // ---- journal read ----

    void getMouvements_data() {
        QTest::addColumn<FiltreMouvements>("filtre");
        QTest::addColumn<bool>("parProduit");    // the product is only known once created
        QTest::addColumn<QStringList>("motifs"); // newest first
        // Newest first, with no filter returning all four rows, including the cancelled b and d,
        // whose product does not exist.
        QTest::newRow("no filter")
            << FiltreMouvements{} << false << QStringList{u"d"_s, u"c"_s, u"b"_s, u"a"_s};
        // The dates bracket 02-28 23:59:59 and 04-01 00:00:00 out and keep 03-01 00:00:00 and
        // 03-31 23:59:59, so fin covers the whole last day.
        QTest::newRow("whole days")
            << FiltreMouvements{.debut = u"2026-03-01"_s, .fin = u"2026-03-31"_s} << false
            << QStringList{u"c"_s, u"b"_s};
        QTest::newRow("product") << FiltreMouvements{} << true
                                 << QStringList{u"c"_s, u"b"_s, u"a"_s};
        QTest::newRow("type") << FiltreMouvements{.type = u"defectueux"_s} << false
                              << QStringList{u"d"_s, u"b"_s};
        QTest::newRow("status") << FiltreMouvements{.statut = u"annule"_s} << false
                                << QStringList{u"b"_s};
        // statut "tous" returns the same as no status filter: d and b, cancelled or not.
        QTest::newRow("tous") << FiltreMouvements{.type = u"defectueux"_s, .statut = u"tous"_s}
                              << false << QStringList{u"d"_s, u"b"_s};
    }

    void getMouvements() {
        QFETCH(FiltreMouvements, filtre);
        QFETCH(bool, parProduit);
        QFETCH(QStringList, motifs);
        const int p = produit(u"Castel"_s);
        const int user = utilisateur(u"Awa"_s, u"Kone"_s);
        // Row c has no author, and d names product 4242 and user 777, which do not exist; these
        // feed the empty-name checks below.
        db().query(u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, motif, "
                   "created_by, statut, created_at) VALUES "
                   "(:p, 'entree', 1, 'a', :u, 'actif', '2026-02-28 23:59:59'), "
                   "(:p, 'defectueux', 1, 'b', :u, 'annule', '2026-03-01 00:00:00'), "
                   "(:p, 'sortie', 1, 'c', NULL, 'actif', '2026-03-31 23:59:59'), "
                   "(4242, 'defectueux', 1, 'd', 777, 'actif', '2026-04-01 00:00:00')"_s,
                   {{u"p"_s, p}, {u"u"_s, user}});
        // The id only exists once produit() has run, so the filter is completed here rather than
        // in the data rows.
        if (parProduit)
            filtre.produitId = p;

        const QList<StockMouvement> mouvements = *service.getMouvements(filtre);

        QStringList lus;
        for (const StockMouvement &m : mouvements)
            lus << m.motif;
        QCOMPARE(lus, motifs);
        for (const StockMouvement &m : mouvements) {
            // A product or an author that no longer exists reads as empty.
            QCOMPARE(m.produitNom, m.motif == u"d"_s ? QString() : u"Castel"_s);
            // Every row, including d whose product is missing, reads the unit "unité".
            QCOMPARE(m.produitUnite, u"unité"_s);
            // The author's name is first name then surname; rows with no author or an unknown
            // author read empty.
            QCOMPARE(m.userNom, m.createdBy == user ? u"Awa Kone"_s : QString());
        }
    }

    void getMouvementsKeepsTheNewestThousand() {
        const int p = produit(u"Castel"_s);
        // 1005 rows one minute apart, each with its sequence number as reason; seq_1_to_1005 is
        // the server's sequence table.
        db().query(u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, motif, "
                   "created_at) SELECT :p, 'entree', 1, seq, "
                   "'2026-01-01' + INTERVAL seq MINUTE FROM seq_1_to_1005"_s,
                   {{u"p"_s, p}});
        const QList<StockMouvement> mouvements = *service.getMouvements();
        // Only the newest 1000 come back: 1005 down to 6, so 1 to 5 are dropped.
        QCOMPARE(mouvements.size(), 1000);
        QCOMPARE(mouvements.first().motif, u"1005"_s);
        QCOMPARE(mouvements.last().motif, u"6"_s);
    }

    // ---- products ----

    void saveProduitCreatesAndEdits() {
        const std::optional<int> id = service.saveProduit(
            std::nullopt, u"Flag"_s, u"biere"_s, u"casier"_s, std::nullopt, 5, 650, 600, 580, 550);
        QVERIFY(id);
        Row row = db().query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, *id}}).first();
        QCOMPARE(texte(row, u"nom"_s), u"Flag"_s);
        QCOMPARE(reel(row, u"pv_special3"_s), 550.0);
        // A new product starts with zero stock and purchase price, active, without
        // vente_a_decouvert, and packaging given as no value is stored as NULL.
        QCOMPARE(reel(row, u"stock_actuel"_s), 0.0);
        QCOMPARE(reel(row, u"prix_achat"_s), 0.0);
        QCOMPARE(texte(row, u"actif"_s), u"1"_s);
        QCOMPARE(texte(row, u"vente_a_decouvert"_s), u"0"_s);
        QVERIFY(row.value(u"emballage_id"_s).isNull());

        // These columns are set behind the service's back, so the edit below must leave them as
        // they are.
        db().query(u"UPDATE tarifs SET stock_actuel = 7, prix_achat = 400, reference = 'R1', "
                   "vente_a_decouvert = 1 WHERE id = :id"_s,
                   {{u"id"_s, *id}});
        const int emb = DonneesTest::emballage({.nom = u"Bouteille"_s});
        // An edit answers the same id it was given.
        QCOMPARE(service.saveProduit(DonneesTest::produitCharge(*id), u"Flag 65cl"_s, u"vin"_s,
                                     u"bouteille"_s, emb, 2, 700, 690, 680, 670),
                 id);
        row = db().query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, *id}}).first();
        QCOMPARE(texte(row, u"nom"_s), u"Flag 65cl"_s);
        QCOMPARE(texte(row, u"categorie"_s), u"vin"_s);
        QCOMPARE(RowReader::integer(row, u"emballage_id"_s), emb);
        QCOMPARE(reel(row, u"pv_standard"_s), 700.0);
        // What the product form does not own stays as it was.
        QCOMPARE(reel(row, u"stock_actuel"_s), 7.0);
        QCOMPARE(reel(row, u"prix_achat"_s), 400.0);
        QCOMPARE(texte(row, u"reference"_s), u"R1"_s);
        QCOMPARE(texte(row, u"vente_a_decouvert"_s), u"1"_s);

        // Saving unchanged values is still a success: the server changes no row then.
        QCOMPARE(service.saveProduit(DonneesTest::produitCharge(*id), u"Flag 65cl"_s, u"vin"_s,
                                     u"bouteille"_s, emb, 2, 700, 690, 680, 670),
                 id);
    }

    // The product form changes one field while another workstation changes the row: the
    // save waits for it under the row's lock, then writes only what the form changed, each
    // field only while still as loaded.
    void saveProduitPendantUnAutrePoste_data() {
        // The form's loaded values are name Castel, standard price 650, special price 1 at 0.
        QTest::addColumn<QString>("autre"); // the other workstation's change of product :id
        QTest::addColumn<QString>("nom");   // as the form saves them
        QTest::addColumn<double>("prix");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("etat"); // name | standard price | special price 1
        // The other station changes both prices while the form changes only the name, so the name
        // is written and 700 and 680 survive.
        QTest::newRow("prices set elsewhere, renamed here")
            << u"UPDATE tarifs SET pv_standard = 700, pv_special1 = 680 WHERE id = :id"_s
            << u"Castel 65cl"_s << 650.0 << false << u"Castel 65cl|700.00|680.00"_s;
        QTest::newRow("renamed elsewhere, priced here")
            << u"UPDATE tarifs SET nom = 'Castel Beer' WHERE id = :id"_s << u"Castel"_s << 800.0
            << false << u"Castel Beer|800.00|0.00"_s;
        // Both change the standard price differently (700 there, 800 here), so the save is refused
        // and 700 stays.
        QTest::newRow("priced on both") << u"UPDATE tarifs SET pv_standard = 700 WHERE id = :id"_s
                                        << u"Castel"_s << 800.0 << true << u"Castel|700.00|0.00"_s;
        // Both set 800: the field no longer matches the loaded 650 but already holds the form's
        // value, so the save is accepted.
        QTest::newRow("the same price set on both")
            << u"UPDATE tarifs SET pv_standard = 800 WHERE id = :id"_s << u"Castel"_s << 800.0
            << false << u"Castel|800.00|0.00"_s;
        // The form keeps 650, as loaded, so it writes no price and the other's 700 stays.
        QTest::newRow("nothing changed here")
            << u"UPDATE tarifs SET pv_standard = 700 WHERE id = :id"_s << u"Castel"_s << 650.0
            << false << u"Castel|700.00|0.00"_s;
    }

    void saveProduitPendantUnAutrePoste() {
        QFETCH(QString, autre);
        QFETCH(QString, nom);
        QFETCH(double, prix);
        QFETCH(bool, refuse);
        QFETCH(QString, etat);
        const int p = DonneesTest::produit({.nom = u"Castel"_s, .pvStandard = 650});
        // c is the snapshot the form loaded; each field is compared against it to tell what the
        // form changed.
        const StockProduit c = DonneesTest::produitCharge(p);

        std::optional<int> r;
        // The other workstation's statement is bound to this product's id through the :id
        // parameter.
        ChangementTenu autrePoste({autre}, {{u"id"_s, p}});
        autrePoste.pendant([&] {
            r = service.saveProduit(c, nom, c.categorie, c.unite, c.emballageId, c.stockMinimum,
                                    prix, c.pvSpecial1, c.pvSpecial2, c.pvSpecial3);
        });

        QCOMPARE(r.has_value(), !refuse);
        // CONCAT renders the stored decimals, hence 700.00 rather than 700.
        QCOMPARE(DonneesComptoir::valeur(
                     u"SELECT CONCAT(nom, '|', pv_standard, '|', pv_special1) FROM tarifs"_s)
                     .toString(),
                 etat);
        if (refuse)
            QCOMPARE(service.dernierEchec().message,
                     u"Ce produit a changé sur un autre poste pendant la modification. Fermez la "
                     "fiche, rechargez et recommencez."_s);
    }

    void saveProduitOnMissingIdFails() {
        // No row exists for 4242, so the edit must fail with the not-found message and must not
        // insert a product instead.
        QCOMPARE(service.saveProduit(DonneesTest::produitCharge(4242), u"Fantôme"_s, u"eau"_s,
                                     u"unité"_s, std::nullopt, 0, 1, 1, 1, 1),
                 std::nullopt);
        QCOMPARE(service.dernierEchec().message, u"Produit introuvable (n° 4242)."_s);
        QCOMPARE(compter(u"tarifs"_s), 0);
    }

    void supprimerEtVenteADecouvert() {
        const int gardee = produit(u"Castel"_s, 4);
        const int supprimee = produit(u"Beaufort"_s, 6);
        // Beaufort goes from 6 to 7 and gets one journal row before it is deleted.
        service.saveMouvement(u"x"_s, supprimee, u"entree"_s, 1);

        // Switching all on, turning Castel off, then switching all on again must leave Castel on.
        QVERIFY(service.supprimerProduit(supprimee));
        QVERIFY(service.setTousVenteADecouvert(true));
        QVERIFY(service.setVenteADecouvert(gardee, false));
        QVERIFY(service.setTousVenteADecouvert(true));

        const auto ligne = [](int id) {
            return db().query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, id}}).first();
        };
        QCOMPARE(texte(ligne(supprimee), u"actif"_s), u"0"_s);
        // Deletion only sets actif to 0: the stock of 7 and the journal row are kept.
        QCOMPARE(reel(ligne(supprimee), u"stock_actuel"_s), 7.0);
        QCOMPARE(journal(supprimee).size(), 1);
        // Deleted products keep their flag when all are switched.
        QCOMPARE(texte(ligne(supprimee), u"vente_a_decouvert"_s), u"0"_s);
        QCOMPARE(texte(ligne(gardee), u"vente_a_decouvert"_s), u"1"_s);
        QVERIFY(service.setVenteADecouvert(gardee, false));
        QCOMPARE(texte(ligne(gardee), u"vente_a_decouvert"_s), u"0"_s);
    }

    // The product editor's two corrections: traced through the journal, or direct.
    void stockCorrections() {
        const int p = produit(u"Castel"_s, 10);
        // Journaled correction: sortie 3 takes 10 to 7 and writes a row with stock_apres 7.
        QVERIFY(service.saveMouvement(u"Correction manuelle du stock (Super-Admin)"_s, p,
                                      u"sortie"_s, 3));
        // The direct correction adds a signed amount without a journal row: 7 - 3 gives 4, then 4
        // + 2.5 gives 6.5, and the journal still has one row.
        QVERIFY(service.ajusterStockDirect(p, -3));
        QCOMPARE(stock(p), 4.0);
        const QList<Row> rows = journal(p);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(reel(rows.first(), u"stock_apres"_s), 7.0);
        QVERIFY(service.ajusterStockDirect(p, 2.5));
        QCOMPARE(stock(p), 6.5);
        QCOMPARE(journal(p).size(), 1);
    }

    // ---- the stock screen's loads ----

    void getData() {
        // Zèbre is a vin product, Castel a beer; Ancien is deleted and must be left out of the
        // loaded products.
        produit(u"Zèbre"_s, 1, u"vin"_s);
        const int castel = produit(u"Castel"_s, 10);
        const int ancien = produit(u"Ancien"_s);
        service.supprimerProduit(ancien);

        auto d = service.getData();
        QVERIFY(d);
        QCOMPARE(d->produits.size(), 2);
        QCOMPARE(d->produits.at(0).nom, u"Castel"_s);
        QCOMPARE(d->produits.at(0).stockActuel, 10.0);
        QVERIFY(d->inventaires.isEmpty());

        // Twenty closed inventories dated in 2025, plus the one created next, make 21; only 20
        // come back, the new one first.
        db().query(u"INSERT INTO inventaires (statut, created_at) SELECT 'cloture', "
                   "'2025-01-01' + INTERVAL seq DAY FROM seq_1_to_20"_s);
        const std::optional<int> inv = service.creerInventaire();
        QVERIFY(inv);
        // Castel's line is counted as 9, which is read back below as stockReel.
        service.majLigneInventaire(
            static_cast<int>(RowReader::integer(
                db().query(u"SELECT id FROM lignes_inventaire WHERE boisson_id = :p"_s,
                           {{u"p"_s, castel}})
                    .first(),
                u"id"_s)),
            9);

        d = service.getData();
        QVERIFY(d);
        QCOMPARE(d->inventaires.size(), 20);
        QCOMPARE(d->inventaires.first().id, *inv);
        QVERIFY(d->inventaires.at(1).lignes.isEmpty());
        const StockInventaire &en = d->inventaires.first();
        QCOMPARE(en.lignes.size(), 2);
        QCOMPARE(en.lignes.at(0).produitNom, u"Castel"_s); // biere before vin
        QCOMPARE(en.lignes.at(0).stockReel, std::optional<double>(9));
        // The line's average purchase price is the 500 given by the produit helper.
        QCOMPARE(en.lignes.at(0).prixAchatMoyen, 500.0);
        QCOMPARE(en.lignes.at(1).produitNom, u"Zèbre"_s);
    }

    void getCompteEmballage() {
        // Vieux is inactive and the two palettes are of type palette, so only the two casiers are
        // listed as packaging.
        db().query(
            u"INSERT INTO emballages (id, nom, type, valeur, actif) VALUES "
            "(1, 'Casier 12', 'emballage', 3000, 1), (2, 'Casier 24', 'emballage', 3600, 1), "
            "(3, 'Vieux', 'emballage', 0, 0), (4, 'Palette', 'palette', 15000, 1), "
            "(5, 'Palette B', 'palette', 9000, 1)"_s);
        // C is inactive and E has no packaging, so neither counts.
        db().query(u"INSERT INTO tarifs (nom, emballage_id, stock_actuel, actif) VALUES "
                   "('A', 1, 10, 1), ('B', 1, -3, 1), ('C', 1, 50, 0), ('D', 2, 4, 1), "
                   "('E', NULL, 8, 1)"_s);
        // Client holdings: for packaging 1, 5 and -2 give 5; for packaging 2, 0 and 3 give 3;
        // negative holdings are left out.
        db().query(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) VALUES "
                   "(1, 1, 5), (2, 1, -2), (3, 2, 0), (4, 2, 3)"_s);
        db().query(u"INSERT INTO client_affinite_emballages (client_id, emballage_id, quantite) "
                   "VALUES (1, 2, 7), (2, 2, -7)"_s);
        // Packaging 2 has 0 in the store and is absent from the result; Palette B has no row and
        // reads 0.
        db().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES "
                   "(1, 12), (2, 0), (4, 6)"_s);

        const CompteEmballage c = *service.getCompteEmballage();

        // Turns each list into a map so that comparisons ignore order.
        const auto parEmballage = [](const QList<CompteEmballage::Quantite> &quantites) {
            QMap<int, double> m;
            for (const CompteEmballage::Quantite &q : quantites)
                m.insert(q.emballageId, q.quantite);
            return m;
        };
        QCOMPARE(c.emballages.size(), 2);
        QCOMPARE(c.emballages.first().nom, u"Casier 12"_s);
        QCOMPARE(c.emballages.first().valeur, 3000.0);
        // Full packaging sums every active product's stock, whatever its sign.
        QCOMPARE(parEmballage(c.boisson), (QMap<int, double>{{1, 7.0}, {2, 4.0}}));
        QCOMPARE(parEmballage(c.clients), (QMap<int, double>{{1, 5.0}, {2, 3.0}}));
        // Affinity holdings follow the same rule: 7 and -7 give 7.
        QCOMPARE(parEmballage(c.affinite), (QMap<int, double>{{2, 7.0}}));
        QCOMPARE(parEmballage(c.stock), (QMap<int, double>{{1, 12.0}, {4, 6.0}}));
        QCOMPARE(c.palettes.size(), 2);
        QCOMPARE(c.palettes.at(0).nom, u"Palette"_s);
        QCOMPARE(c.palettes.at(0).stock, 6.0);
        QCOMPARE(c.palettes.at(1).stock, 0.0);
    }

    // ---- defective withdrawals ----

    void saveRetraitDefectueux() {
        const int a = produit(u"Castel"_s, 10);
        const int b = produit(u"Flag"_s, 1);
        // Castel goes 10 - 2 - 1.5 = 6.5 and Flag goes 1 - 3 = -2, so a withdrawal may take stock
        // below zero.
        QVERIFY(service.saveRetraitDefectueux(
            {{a, 2, 500, u"Casse"_s}, {b, 3, 450, u"Périmé"_s}, {a, 1.5, 500, u"Fuite"_s}}));
        QCOMPARE(stock(a), 6.5);
        QCOMPARE(stock(b), -2.0);

        const QList<Row> rows = db().query(u"SELECT * FROM mouvements_stock ORDER BY id"_s).rows;
        QCOMPARE(rows.size(), 3);
        // The basket's first row has no retrait_id and its id names the withdrawal; the later rows
        // point to it.
        const qint64 premier = RowReader::integer(rows.at(0), u"id"_s);
        QVERIFY(rows.at(0).value(u"retrait_id"_s).isNull());
        QCOMPARE(RowReader::integer(rows.at(1), u"retrait_id"_s), premier);
        QCOMPARE(RowReader::integer(rows.at(2), u"retrait_id"_s), premier);
        QCOMPARE(texte(rows.at(1), u"motif"_s), u"Périmé"_s);
        // The amount is quantity times unit price: 3 × 450 = 1350.
        QCOMPARE(reel(rows.at(1), u"montant"_s), 1350.0);
        QCOMPARE(reel(rows.at(1), u"prix_unitaire"_s), 450.0);
        // The same product twice: the second row starts where the first ended.
        QCOMPARE(reel(rows.at(2), u"stock_avant"_s), 8.0);
        QCOMPARE(reel(rows.at(2), u"stock_apres"_s), 6.5);
        for (const Row &r : rows) {
            QCOMPARE(texte(r, u"type_mouvement"_s), u"defectueux"_s);
            QCOMPARE(RowReader::integer(r, u"created_by"_s), moi);
        }

        // grouper gathers the rows into one withdrawal; the total is 2×500 + 3×450 + 1.5×500.
        const QList<RetraitDefectueux> retraits =
            RetraitDefectueux::grouper(*service.getMouvements({.type = u"defectueux"_s}));
        QCOMPARE(retraits.size(), 1);
        QCOMPARE(retraits.first().id, premier);
        QCOMPARE(retraits.first().montantTotal(), 1000.0 + 1350.0 + 750.0);
    }

    void saveRetraitDefectueuxRefusals() {
        const int a = produit(u"Castel"_s, 10);
        // An empty basket is refused.
        QVERIFY(!service.saveRetraitDefectueux({}));
        // A line that cannot be written undoes the whole basket.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^saveRetraitDefectueux error: "_s));
        // The fault hits only the second line, after the first was inserted, so stock 10 and an
        // empty journal show that the first line was undone too.
        auto panne = panneInsertion(u"mouvements_stock"_s, u"NEW.motif = 'Fuite'"_s);
        QVERIFY(!service.saveRetraitDefectueux({{a, 2, 500, u"Casse"_s}, {a, 1, 500, u"Fuite"_s}}));
        QCOMPARE(stock(a), 10.0);
        QCOMPARE(compter(u"mouvements_stock"_s), 0);
    }

    void annulerRetrait() {
        const int a = produit(u"Castel"_s, 10);
        const int b = produit(u"Flag"_s, 10);
        service.saveRetraitDefectueux({{a, 2, 500, u"Casse"_s}, {b, 3, 450, u"Casse"_s}});
        // The lowest id is the basket's first row, which names the withdrawal.
        const int rid = static_cast<int>(RowReader::integer(
            db().query(u"SELECT MIN(id) AS id FROM mouvements_stock"_s).first(), u"id"_s));

        QVERIFY(service.annulerRetrait(rid));
        QCOMPARE(stock(a), 10.0);
        QCOMPARE(stock(b), 10.0);
        // Cancelling marks both rows annule and restores both products.
        QCOMPARE(compter(u"mouvements_stock WHERE statut = 'annule'"_s), 2);
        QCOMPARE(compter(u"mouvements_stock"_s), 2); // no row of its own

        // A second cancel is refused and puts nothing back a second time.
        QVERIFY(!service.annulerRetrait(rid));
        QCOMPARE(stock(a), 10.0);
        QCOMPARE(stock(b), 10.0);
    }

    void annulerRetraitCases() {
        const int a = produit(u"Castel"_s, 10);
        const int b = produit(u"Flag"_s, 10);
        // A one-product withdrawal is cancelled by its row's id.
        service.saveMouvement(u"Casse"_s, a, u"defectueux"_s, 4);
        const int seul = static_cast<int>(journal(a).first().value(u"id"_s).toInt());
        QVERIFY(service.annulerRetrait(seul));
        QCOMPARE(stock(a), 10.0);

        // Neither a receipt row nor the second row of a basket names a withdrawal.
        service.saveMouvement(u"x"_s, a, u"entree"_s, 1);
        const int entree = journal(a).last().value(u"id"_s).toInt();
        // After the entree (+1, to 11), this basket takes Castel to 10 and Flag to 8.
        service.saveRetraitDefectueux({{a, 1, 0, u"c"_s}, {b, 2, 0, u"c"_s}});
        const int second = journal(b).first().value(u"id"_s).toInt();
        // The entree row, the basket's second row and an unknown id are all refused, and stocks
        // stay 10 and 8.
        QVERIFY(!service.annulerRetrait(entree));
        QVERIFY(!service.annulerRetrait(second));
        QVERIFY(!service.annulerRetrait(987654));
        QCOMPARE(stock(a), 10.0);
        QCOMPARE(stock(b), 8.0);

        // Only the rows still active are put back.
        db().query(u"UPDATE mouvements_stock SET statut = 'annule' WHERE id = :id"_s,
                   {{u"id"_s, second}});
        // journal(a).last() is the basket's first row; only Castel's active row is restored (10 +
        // 1 = 11), while Flag's row was already annule and stays at 8.
        QVERIFY(service.annulerRetrait(journal(a).last().value(u"id"_s).toInt()));
        QCOMPARE(stock(a), 11.0);
        QCOMPARE(stock(b), 8.0);
    }

    // Only the author may cancel, whatever the other user's role; a refusal changes nothing.
    void annulerRetraitAuteurSeulement() {
        const int a = produit(u"Castel"_s, 10);
        // Castel goes 10 - 2 - 1 = 7.
        service.saveRetraitDefectueux({{a, 2, 500, u"Casse"_s}, {a, 1, 500, u"Casse"_s}});
        const int rid = journal(a).first().value(u"id"_s).toInt();
        AuthService autreAuth{db()};
        StockService autre{db(), autreAuth};
        // The second session is another user, though also super_admin.
        SessionTest::ouvrir(autreAuth, {.role = u"super_admin"_s});

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^annulerRetrait error: "_s));
        // The refusal is logged at debug level, leaves stock 7 and marks no row.
        QVERIFY(!autre.annulerRetrait(rid));
        QCOMPARE(autre.dernierEchec().message, u"Seul l'auteur du retrait peut l'annuler"_s);
        QCOMPARE(stock(a), 7.0);
        QCOMPARE(compter(u"mouvements_stock WHERE statut = 'annule'"_s), 0);

        QVERIFY(service.annulerRetrait(rid));
        QCOMPARE(stock(a), 10.0);
        // Filtering on annule returns both rows, which group into one cancelled withdrawal by moi.
        const QList<RetraitDefectueux> retraits = RetraitDefectueux::grouper(
            *service.getMouvements({.type = u"defectueux"_s, .statut = u"annule"_s}));
        QCOMPARE(retraits.size(), 1);
        QCOMPARE(retraits.first().lignes.size(), 2);
        QVERIFY(retraits.first().estAnnule());
        QCOMPARE(retraits.first().createdBy, std::optional<int>(moi));
    }

    // Another workstation cancels the same withdrawal and commits while this one waits:
    // the quantities come back once.
    void annulerRetraitRacesAnotherWorkstation() {
        const int a = produit(u"Castel"_s, 10);
        service.saveMouvement(u"Casse"_s, a, u"defectueux"_s, 4);
        const int rid = journal(a).first().value(u"id"_s).toInt();

        auto poste = autrePoste();
        poste->query(u"START TRANSACTION"_s);
        // The other station's transaction cancels the row and returns the 4, holding both the
        // journal row and the product row until its delayed commit.
        poste->query(u"UPDATE mouvements_stock SET statut = 'annule' WHERE id = :id "
                     "AND statut <> 'annule'"_s,
                     {{u"id"_s, rid}});
        poste->query(u"UPDATE tarifs SET stock_actuel = stock_actuel + 4 WHERE id = :id"_s,
                     {{u"id"_s, a}});
        std::thread commit = validerPlusTard(*poste);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^annulerRetrait error: "_s));
        // This call blocks on those rows, then finds the withdrawal already cancelled and refuses.
        const bool annule = service.annulerRetrait(rid);
        commit.join();

        QVERIFY(!annule);
        // 6 + 4 from the other station only, not 14: the quantity comes back once.
        QCOMPARE(stock(a), 10.0);
    }

    // ---- inventories ----

    void creerEtCompterInventaire() {
        const int a = produit(u"Castel"_s, 10);
        const int b = produit(u"Flag"_s, 2.5);
        // Ancien is deleted before the inventory opens, so only the two active products get lines.
        service.supprimerProduit(produit(u"Ancien"_s, 3));

        const std::optional<int> inv = service.creerInventaire();
        QVERIFY(inv);
        const Row tete = db().query(u"SELECT * FROM inventaires"_s).first();
        QCOMPARE(texte(tete, u"statut"_s), u"en_cours"_s);
        QCOMPARE(texte(tete, u"notes"_s), QString());
        QCOMPARE(RowReader::integer(tete, u"cree_par"_s), moi);
        const QList<Row> lignes =
            db().query(u"SELECT * FROM lignes_inventaire ORDER BY boisson_id"_s).rows;
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(RowReader::integer(lignes.at(1), u"boisson_id"_s), b);
        // Each line records the theoretical stock at creation, here 2.5, and has no counted stock
        // until a count is entered.
        QCOMPARE(reel(lignes.at(1), u"stock_theorique"_s), 2.5);
        QVERIFY(lignes.at(0).value(u"stock_reel"_s).isNull());

        const int ligneA = lignes.at(0).value(u"id"_s).toInt();
        // The gap is counted minus theoretical: 7 - 10 = -3; a recount of 12 replaces it and gives
        // 2.
        QCOMPARE(service.majLigneInventaire(ligneA, 7), std::optional<double>(-3));
        QCOMPARE(service.majLigneInventaire(ligneA, 12), std::optional<double>(2));
        const Row compte =
            db().query(u"SELECT * FROM lignes_inventaire WHERE id = :id"_s, {{u"id"_s, ligneA}})
                .first();
        QCOMPARE(reel(compte, u"stock_reel"_s), 12.0);
        QCOMPARE(reel(compte, u"ecart"_s), 2.0);
        // An unknown line gives no value.
        QCOMPARE(service.majLigneInventaire(987654, 1), std::nullopt);
        QCOMPARE(stock(a), 10.0); // counting moves no stock
    }

    void inventaireSansProduit() {
        // With no product there are no lines, and the empty inventory can still be closed.
        const std::optional<int> inv = service.creerInventaire();
        QVERIFY(inv);
        QCOMPARE(compter(u"lignes_inventaire"_s), 0);
        QVERIFY(service.cloturerInventaire(*inv));
    }

    // Each counted product's stock moves by the gap found at its count, whatever was sold
    // after it; a gap of 0 writes nothing and an uncounted product is left alone.
    void cloturerInventaire() {
        const int excedent = produit(u"Castel"_s, 10);
        const int manquant = produit(u"Flag"_s, 5);
        const int egal = produit(u"Guinness"_s, 6);
        const int nonCompte = produit(u"Youki"_s, 4);
        const std::optional<int> inv = service.creerInventaire();
        const auto ligne = [&](int p) {
            return db()
                .query(u"SELECT id FROM lignes_inventaire WHERE boisson_id = :p"_s, {{u"p"_s, p}})
                .first()
                .value(u"id"_s)
                .toInt();
        };
        // Counts give gaps of +2 (12 against 10), -2 (3 against 5) and 0 (6 against 6); Youki is
        // not counted.
        service.majLigneInventaire(ligne(excedent), 12);
        service.majLigneInventaire(ligne(manquant), 3);
        service.majLigneInventaire(ligne(egal), 6);
        // Sales after the count.
        service.saveMouvement(u"Vente"_s, excedent, u"sortie"_s, 2);
        service.saveMouvement(u"Vente"_s, egal, u"sortie"_s, 1);
        service.saveMouvement(u"Vente"_s, nonCompte, u"sortie"_s, 1);
        // Clearing the journal leaves only the rows written by closing for the checks below.
        db().query(u"DELETE FROM mouvements_stock"_s);

        // Closed on another workstation than the one that opened it: the journal names the
        // user who closed it.
        PosteDeTest bureau({.role = u"gerant"_s});
        StockService cloture(bureau.db(), bureau.auth());
        QVERIFY(cloture.cloturerInventaire(*inv));

        // Castel 8 + 2 = 10 and Flag 5 - 2 = 3; Guinness stays 5 because its gap is 0, and Youki
        // stays 3 because it was not counted.
        QCOMPARE(stock(excedent), 10.0);
        QCOMPARE(stock(manquant), 3.0);
        QCOMPARE(stock(egal), 5.0);
        QCOMPARE(stock(nonCompte), 3.0);
        QVERIFY(journal(egal).isEmpty());
        QVERIFY(journal(nonCompte).isEmpty());
        const Row e = journal(excedent).value(0);
        QCOMPARE(texte(e, u"type_mouvement"_s), u"inventaire"_s);
        QCOMPARE(reel(e, u"quantite"_s), 2.0);
        // The row starts from the stock at closing (8), not from the stock at counting (10).
        QCOMPARE(reel(e, u"stock_avant"_s), 8.0);
        QCOMPARE(reel(e, u"stock_apres"_s), 10.0);
        QCOMPARE(texte(e, u"motif"_s), u"Inventaire — excédent"_s);
        // The reference is INV- followed by the inventory id.
        QCOMPARE(texte(e, u"reference"_s), u"INV-"_s + QString::number(*inv));
        QCOMPARE(RowReader::integer(e, u"created_by"_s), bureau.userId());
        const Row m = journal(manquant).value(0);
        QCOMPARE(reel(m, u"quantite"_s), 2.0);
        QCOMPARE(reel(m, u"stock_avant"_s), 5.0);
        QCOMPARE(reel(m, u"stock_apres"_s), 3.0);
        QCOMPARE(texte(m, u"motif"_s), u"Inventaire — manquant"_s);
        QCOMPARE(RowReader::integer(m, u"created_by"_s), bureau.userId());
        const Row tete = db().query(u"SELECT * FROM inventaires"_s).first();
        QCOMPARE(texte(tete, u"statut"_s), u"cloture"_s);
        QVERIFY(!tete.value(u"cloture_at"_s).isNull());

        // Closing again moves nothing and journals nothing; a count that comes too late is
        // refused rather than lost.
        service.saveMouvement(u"Vente"_s, excedent, u"sortie"_s, 5);
        QVERIFY(!service.cloturerInventaire(*inv));
        QCOMPARE(stock(excedent), 5.0);
        QCOMPARE(journal(excedent).size(), 2);
        QVERIFY(!service.cloturerInventaire(987654));
        // A count on a closed inventory is refused with a message naming it.
        QCOMPARE(service.majLigneInventaire(ligne(excedent), 1), std::nullopt);
        QCOMPARE(service.dernierEchec().message,
                 u"Cet inventaire n'est plus en cours (n° %1)."_s.arg(*inv));
    }

    void cloturerInventaireSansComptage() {
        const int a = produit(u"Castel"_s, 10);
        const std::optional<int> inv = service.creerInventaire();
        service.saveMouvement(u"Vente"_s, a, u"sortie"_s, 1);
        // With nothing counted, closing moves no stock: only the sale's row is in the journal and
        // the stock stays 9.
        QVERIFY(service.cloturerInventaire(*inv));
        QCOMPARE(stock(a), 9.0);
        QCOMPARE(journal(a).size(), 1);
        QCOMPARE(texte(db().query(u"SELECT statut FROM inventaires"_s).first(), u"statut"_s),
                 u"cloture"_s);
    }

    void annulerInventaire() {
        const int a = produit(u"Castel"_s, 10);
        const std::optional<int> inv = service.creerInventaire();
        // Both inventories are open at once and each has a line for Castel; the lowest line id
        // belongs to the first.
        const int autre = *service.creerInventaire();
        service.majLigneInventaire(db().query(u"SELECT MIN(id) AS id FROM lignes_inventaire"_s)
                                       .first()
                                       .value(u"id"_s)
                                       .toInt(),
                                   2);
        // Cancelling deletes the inventory and its lines, moves no stock, and leaves the other
        // inventory and its line in place.
        QVERIFY(service.annulerInventaire(*inv));
        QCOMPARE(stock(a), 10.0);
        QCOMPARE(compter(u"inventaires"_s), 1);
        QCOMPARE(compter(u"lignes_inventaire WHERE inventaire_id = "_s + QString::number(autre)),
                 1);
        QCOMPARE(compter(u"lignes_inventaire"_s), 1);
    }

    // ---- two workstations on one product ----

    // The other workstation holds the product row with an uncommitted +5 while this one
    // moves it: this one waits for it, and its journal row starts from the stock that the
    // other left.
    void mouvementPendantUneTransactionDUnAutrePoste() {
        const int p = produit(u"Castel"_s, 10);
        auto poste = autrePoste();
        poste->query(u"START TRANSACTION"_s);
        // The uncommitted +5 holds the product row until the delayed commit.
        poste->query(u"UPDATE tarifs SET stock_actuel = stock_actuel + 5 WHERE id = :id"_s,
                     {{u"id"_s, p}});
        std::thread commit = validerPlusTard(*poste);
        // The sortie blocks on that row, then reads 15 and writes 15 - 3 = 12.
        const std::optional<double> r = service.saveMouvement(u"Vente"_s, p, u"sortie"_s, 3);
        commit.join();

        QCOMPARE(r, std::optional<double>(12.0));
        QCOMPARE(stock(p), 12.0);
        QCOMPARE(reel(journal(p).first(), u"stock_avant"_s), 15.0);
        QCOMPARE(reel(journal(p).first(), u"stock_apres"_s), 12.0);
    }

    // Two workstations each move one product 500 times through the journal writer: no
    // quantity is lost and the journal explains every change, each row starting where the
    // one before it (by id) ended.
    void deuxPostesEnRafale() {
        const int p = produit(u"Castel"_s, 100);
        const int n = 500;
        auto poste = autrePoste();
        // The thread cannot use QVERIFY, which returns from the enclosing function, so it records
        // a failure in this flag, checked after the join.
        std::atomic<bool> echec = false;
        std::thread autre([&] {
            // The try wraps the whole loop, so the first exception ends the thread.
            try {
                for (int i = 0; i < n; ++i) {
                    poste->query(u"START TRANSACTION"_s);
                    JournalStock::Ligne l;
                    l.produitId = p;
                    l.type = u"entree"_s;
                    l.quantite = 1;
                    l.motif = u"autre poste"_s;
                    // The third argument is 1 here for entree and -1 below for defectueux.
                    JournalStock::deplacer(*poste, l, 1);
                    poste->query(u"COMMIT"_s);
                }
            } catch (const std::exception &) {
                echec = true;
            }
        });
        int reussis = 0;
        // Each of the 500 sorties here interleaves with the other station's 500 entrees, so the
        // stock should return to 100.
        for (int i = 0; i < n; ++i)
            reussis += service.saveMouvement(u"Vente"_s, p, u"sortie"_s, 1) ? 1 : 0;
        autre.join();

        QVERIFY(!echec);
        QCOMPARE(reussis, n);
        QCOMPARE(stock(p), 100.0);
        const QList<Row> rows = journal(p);
        QCOMPARE(rows.size(), 2 * n);
        double attendu = 100.0;
        // Each row must start where the one before it by id ended, which holds only if each
        // movement read the stock under the row's lock.
        for (const Row &r : rows) {
            QCOMPARE(reel(r, u"stock_avant"_s), attendu);
            attendu = reel(r, u"stock_apres"_s);
        }
        QCOMPARE(attendu, 100.0);
    }

    // Two workstations withdraw the same two products, each naming them in the opposite
    // order: the rows are locked in id order, so neither waits on the other in a circle
    // and no withdrawal fails.
    void retraitsCroisesSansInterblocage() {
        const int a = produit(u"Castel"_s, 1000);
        const int b = produit(u"Flag"_s, 1000);
        const int n = 200;
        auto poste = autrePoste();
        std::atomic<int> echecs = 0;
        std::thread autre([&] {
            for (int i = 0; i < n; ++i) {
                try {
                    poste->query(u"START TRANSACTION"_s);
                    // The other station locks the two products explicitly, naming b before a,
                    // before moving either.
                    JournalStock::verrouiller(*poste, {b, a});
                    for (int p : {b, a}) {
                        JournalStock::Ligne l;
                        l.produitId = p;
                        l.type = u"defectueux"_s;
                        l.quantite = 1;
                        l.motif = u"autre poste"_s;
                        JournalStock::deplacer(*poste, l, -1);
                    }
                    poste->query(u"COMMIT"_s);
                } catch (const std::exception &) {
                    ++echecs;
                    // Rolling back after a failure leaves the connection outside a transaction, so
                    // the next iteration can start a new one.
                    poste->query(u"ROLLBACK"_s);
                }
            }
        });
        int reussis = 0;
        for (int i = 0; i < n; ++i)
            reussis += service.saveRetraitDefectueux({{a, 1, 0, u"Casse"_s}, {b, 1, 0, u"Casse"_s}})
                           ? 1
                           : 0;
        autre.join();

        QCOMPARE(echecs.load(), 0);
        QCOMPARE(reussis, n);
        // 200 iterations on each of two stations take 400 from each product: 1000 - 400 = 600.
        QCOMPARE(stock(a), 1000.0 - 2 * n);
        QCOMPARE(stock(b), 1000.0 - 2 * n);
    }
};

// Runs the suite with a QCoreApplication and no GUI; the moc include is needed because a Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestStockService)
#include "test_stock_service.moc"
