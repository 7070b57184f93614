// ApproService against the real server: supply orders (placing, receipt, cancellation,
// direct orders, changes and cancellation of received orders) with the stock, packaging
// and supplier account they move, amounts to the cent, and orders that fail half-way.
#include "core/utils/formatters.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/fournisseurs/appro_service.h"
#include "services/fournisseurs/compte_fournisseur.h"
#include "services/stock/journal_stock.h"
#include "support/changement_tenu.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <chrono>
#include <limits>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Every helper below reads and writes through this one service, the same one the tested
// ApproService and AuthService are built on, so the checks see the rows those services committed.
DatabaseService &db() {
    return TestDatabase::service();
}

// Runs one statement with named values; the keys of `valeurs` are the placeholder names without
// their colon, as in {{u"id"_s, produitId}} for `:id`.
QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return db().query(texte, valeurs);
}

// The first column of the first row, as a number (0 when there is no row).
double valeur(const QString &texte, const QVariantMap &valeurs = {}) {
    const QueryResult r = sql(texte, valeurs);
    // COUNT and SUM always return one row, so the 0 fallback matters only for lookups of a row
    // that does not exist, such as the stock of an unknown product.
    return r.isEmpty() ? 0.0 : RowReader::real(r.first().first());
}

// Writes rows straight into the tables, past the service, to build states the service would not
// create itself, such as an order with no supplier or with any chosen status.
int inserer(const QString &texte, const QVariantMap &valeurs = {}) {
    return static_cast<int>(sql(texte, valeurs).lastInsertId);
}

// The products of these tests: beer sold 650, bought 1 200 unless said.
int produit(const QString &nom, double stock, std::optional<int> emballage = std::nullopt,
            double prixAchat = 1200) {
    // Only the name, stock, purchase price and packaging change from test to test; the 1200
    // default is the purchase price that an unpriced receipt is expected to leave in place.
    return DonneesTest::produit({.nom = nom,
                                 .stock = stock,
                                 .prixAchat = prixAchat,
                                 .pvStandard = 650,
                                 .emballageId = emballage});
}

// Reads `tarifs.stock_actuel`, the shop's count that receipts raise and cancellations lower; an
// unknown product reads as 0.
double stock(int produitId) {
    return valeur(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, produitId}});
}

double prixAchat(int produitId) {
    return valeur(u"SELECT prix_achat FROM tarifs WHERE id = :id"_s, {{u"id"_s, produitId}});
}

// Sorted by id, so index 0 is the first movement written; the cancellation tests rely on this to
// find the receipt first and the outgoing movement after it.
QList<Row> journal(int produitId) {
    return sql(u"SELECT * FROM mouvements_stock WHERE boisson_id = :id ORDER BY id"_s,
               {{u"id"_s, produitId}})
        .rows;
}

// `solde` becomes the starting `solde_credit`; the tests read a debt as a rise of this balance and
// a payment as a fall.
int fournisseur(double solde = 0) {
    return DonneesTest::fournisseur({.solde = solde});
}

double solde(int fournisseurId) {
    return valeur(u"SELECT solde_credit FROM fournisseurs WHERE id = :id"_s,
                  {{u"id"_s, fournisseurId}});
}

// Only entries whose `ref_source` is "APPRO-" plus the order id; the settlements of a cancellation
// carry "ANNUL-APPRO-" and are queried on their own wherever a test needs them.
QList<Row> compte(int approId) {
    return sql(u"SELECT * FROM fournisseur_transactions WHERE ref_source = :ref ORDER BY id"_s,
               {{u"ref"_s, u"APPRO-"_s + QString::number(approId)}})
        .rows;
}

int emballage() {
    return DonneesTest::emballage({.valeur = 3000});
}

// Packaging sent and returned on one row of `table` (-1, -1 when there is none).
QPair<double, double> envoyeesRetournees(const QString &table, const QString &cle, int id,
                                         int emballageId) {
    // The table and key column are joined into the SQL text; both callers pass fixed names, and
    // only the id and the packaging type are bound as values.
    const QueryResult r = sql(u"SELECT qte_envoyees, qte_retournees FROM "_s + table +
                                  u" WHERE "_s + cle + u" = :id AND emballage_id = :e"_s,
                              {{u"id"_s, id}, {u"e"_s, emballageId}});
    // The -1 pair tells a missing row apart from a row holding zeros; after a cancellation the
    // order's packaging row is expected to be gone, while the supplier's row stays at 0 and 0.
    if (r.isEmpty())
        return {-1, -1};
    return {RowReader::real(r.first(), u"qte_envoyees"_s),
            RowReader::real(r.first(), u"qte_retournees"_s)};
}

// The packaging balance with the supplier, and the one of an order.
QPair<double, double> chezFournisseur(int fournisseurId, int emballageId) {
    return envoyeesRetournees(u"fournisseur_emballages"_s, u"fournisseur_id"_s, fournisseurId,
                              emballageId);
}

QPair<double, double> surCommande(int approId, int emballageId) {
    return envoyeesRetournees(u"appro_emballages"_s, u"appro_id"_s, approId, emballageId);
}

// The shop's stock of empty packaging of one type, which empties handed back to the supplier
// lower; 0 when the type has no row.
double videsMagasin(int emballageId) {
    return valeur(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                  {{u"e"_s, emballageId}});
}

// Calls first() on the result, so it expects the order to exist; every caller passes an id it has
// just created.
QString statut(int approId) {
    return RowReader::text(
        sql(u"SELECT statut FROM approvisionnements WHERE id = :id"_s, {{u"id"_s, approId}})
            .first(),
        u"statut"_s);
}

// The id of the order's line for one product, or 0 when none matches, since `valeur` falls back to
// 0; tests pass it as the line a receipt refers to.
int ligneDe(int approId, int produitId) {
    return static_cast<int>(valeur(u"SELECT id FROM lignes_approvisionnement "
                                   "WHERE appro_id = :a AND boisson_id = :p"_s,
                                   {{u"a"_s, approId}, {u"p"_s, produitId}}));
}

// An empty price is accepted when an order is placed; `saveAppro` then stores 0 as the unit price
// and amount, as the first test asserts.
LigneCommande commandee(int produitId, double q, std::optional<double> prix) {
    return {produitId, q, prix};
}

// A receipt names the order line by its id, not by product, so a line of another order or an
// unknown id can be handed in on purpose.
LigneRecue recue(int ligneId, double q, double prix) {
    return {ligneId, q, prix};
}

// A direct-order or change line by product; `ligneId` is left unset here, and the change tests set
// it to the stored line they mean to rewrite.
LigneMarchandise marchandise(int produitId, double q, double prix) {
    return {produitId, q, prix};
}

RetourVide vides(int emballageId, double q) {
    return {emballageId, q};
}

// Everything an order operation may write, to show that a refusal wrote nothing.
QString empreinte() {
    // A fingerprint of the listed columns of nine tables, compared before and after a refused
    // operation; only these columns take part, so a change confined to another column, such as
    // `notes`, leaves it equal.
    return EtatBase::empreinte(
        {u"SELECT id, statut, date_livraison, montant_total FROM approvisionnements"_s,
         u"SELECT id, appro_id, quantite, qte_recue, prix_unitaire, montant "
         "FROM lignes_approvisionnement"_s,
         u"SELECT id, stock_actuel, prix_achat FROM tarifs"_s,
         u"SELECT id, boisson_id, quantite, reference FROM mouvements_stock"_s,
         u"SELECT * FROM appro_emballages"_s, u"SELECT * FROM fournisseur_emballages"_s,
         u"SELECT * FROM stock_emballages"_s, u"SELECT id, solde_credit FROM fournisseurs"_s,
         u"SELECT id, type, montant, ref_source FROM fournisseur_transactions"_s});
}

} // namespace

// Each slot starts from tables emptied by `init` with an admin signed in, and builds its own
// products, supplier and orders, so no slot depends on another's rows.
class TestApproService : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    // `auth` is declared first, so it is built before `service`, which keeps it and checks each
    // write against the current session, as the rights test shows.
    ApproService service{TestDatabase::service(), auth};
    // The signed-in user, author of every write.
    int moi = 0;

private slots:
    // Runs once, before any slot, and prepares the server database the tests use under this name.
    void initTestCase() { TestDatabase::preparer(u"appro_service"_s); }

    // Runs before every slot, including each data row of a data-driven slot, so every row starts
    // from empty tables.
    void init() {
        TestDatabase::vider();
        // `moi` is the id of the signed-in user, the value expected in `created_by` and `cree_par`
        // wherever the service records an author.
        moi = SessionTest::ouvrir(auth, {.role = u"admin"_s});
    }

    // ---- placing ----

    void saveAppro() {
        const int a = produit(u"Castel"_s, 5);
        const int b = produit(u"Flag"_s, 1);
        const int f = fournisseur();
        // One priced line and one unpriced: the total is 10 × 1500 = 15000, and the line without a
        // price adds 0 to it.
        const std::optional<int> id = service.saveAppro(
            f, {commandee(a, 10, 1500), commandee(b, 4, std::nullopt)}, u"urgent"_s);
        QVERIFY(id);
        const Row o =
            sql(u"SELECT * FROM approvisionnements WHERE id = :id"_s, {{u"id"_s, *id}}).first();
        QCOMPARE(RowReader::text(o, u"statut"_s), u"en_attente"_s);
        QCOMPARE(RowReader::text(o, u"notes"_s), u"urgent"_s);
        QCOMPARE(RowReader::integer(o, u"fournisseur_id"_s), f);
        QCOMPARE(RowReader::real(o, u"montant_total"_s), 15000.0);
        // A placed order is not yet delivered, so it has no delivery date and stays "en_attente".
        QVERIFY(o.value(u"date_livraison"_s).isNull());
        const Row sansPrix =
            sql(u"SELECT * FROM lignes_approvisionnement WHERE boisson_id = :b"_s, {{u"b"_s, b}})
                .first();
        QCOMPARE(RowReader::real(sansPrix, u"quantite"_s), 4.0);
        QCOMPARE(RowReader::real(sansPrix, u"prix_unitaire"_s), 0.0);
        QCOMPARE(RowReader::real(sansPrix, u"montant"_s), 0.0);
        // Placing an order moves nothing: stock, stock journal and supplier balance stay as they
        // were before it.
        QCOMPARE(stock(a), 5.0);
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM mouvements_stock"_s), 0.0);
        QCOMPARE(solde(f), 0.0);
    }

    // What an order line carries is checked like any other number: nothing is written.
    void orderNumbersAreRefused_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<double>("prix");
        QTest::addColumn<bool>("produitInconnu");
        QTest::addColumn<QString>("message");
        // NaN and infinity pass any numeric comparison check unnoticed, which is why these rows
        // hand them in beside negative numbers.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("order NaN quantity")
            << u"commande"_s << nan << 100.0 << false << u"Quantité : nombre invalide."_s;
        QTest::newRow("order negative price") << u"commande"_s << 2.0 << -100.0 << false
                                              << u"Prix unitaire : valeur négative refusée."_s;
        // 999 is expected to match no product here; the refusal message names that number back.
        QTest::newRow("order unknown product")
            << u"commande"_s << 2.0 << 100.0 << true << u"Produit introuvable (n° 999)."_s;
        QTest::newRow("direct order infinite quantity")
            << u"directe"_s << std::numeric_limits<double>::infinity() << 100.0 << false
            << u"Quantité : nombre invalide."_s;
        QTest::newRow("direct order unknown product")
            << u"directe"_s << 2.0 << 100.0 << true << u"Produit introuvable (n° 999)."_s;
        // Only a negative received quantity is tried for the receipt; a quantity of 0 is accepted
        // and covered by `recevoirApproLigne`.
        QTest::newRow("receipt negative quantity")
            << u"reception"_s << -3.0 << 100.0 << false << u"Quantité : valeur négative refusée."_s;
    }

    void orderNumbersAreRefused() {
        QFETCH(QString, operation);
        QFETCH(double, quantite);
        QFETCH(double, prix);
        QFETCH(bool, produitInconnu);
        QFETCH(QString, message);
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur();
        // The unknown id replaces the product only in the operation under test; the pending order
        // below is always placed with the real product.
        const int cible = produitInconnu ? 999 : a;
        // Placed before the fingerprint, so the refusal is measured against a database that
        // already holds one pending order, which the receipt rows need as their target.
        const int enAttente = *service.saveAppro(f, {commandee(a, 2, 100)}, {});
        const QString avant = empreinte();
        bool ok = true;
        if (operation == u"commande"_s)
            ok = service.saveAppro(f, {commandee(cible, quantite, prix)}, {}).has_value();
        else if (operation == u"directe"_s)
            ok = service
                     .enregistrerCommandeDirecte(u"2026-03-10"_s, {}, f,
                                                 {marchandise(cible, quantite, prix)}, 0)
                     .has_value();
        else
            ok = service.recevoirAppro(enAttente, u"2026-03-10"_s, {},
                                       {recue(ligneDe(enAttente, a), quantite, prix)});
        QVERIFY(!ok);
        // `dernierEchec()` keeps the message of the last refusal, so the exact wording is checked
        // as well as the false result.
        QCOMPARE(service.dernierEchec().message, message);
        // Equal fingerprints show that the refused call wrote none of the listed columns.
        QCOMPARE(empreinte(), avant);
    }

    // ---- receiving ----

    void recevoirAppro() {
        const int e = emballage();
        const int a = produit(u"Castel"_s, 5, e);
        const int b = produit(u"Flag"_s, 1);
        const int f = fournisseur(1000);
        // The shop holds 6 empties of this type, enough for the 4 handed back below.
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 6)"_s,
            {{u"e"_s, e}});
        // The first line is ordered as 12 at 1400 but received as 10 at 1500, so the order keeps
        // its ordered quantity while the amount follows what came in.
        const int id = *service.saveAppro(f, {commandee(a, 12, 1400), commandee(b, 2, 800)}, {});

        // Received: 10 × 1500 = 15000 and 2 × 800 = 1600, a total of 16600; with the starting
        // balance of 1000 the supplier is owed 17600.
        QVERIFY(service.recevoirAppro(
            id, u"2026-03-10"_s, {vides(e, 4)},
            {recue(ligneDe(id, a), 10, 1500), recue(ligneDe(id, b), 2, 800)}));

        // Stock goes from 5 to 15, and the received price 1500 becomes the product's purchase
        // price; the second product goes from 1 to 3.
        QCOMPARE(stock(a), 15.0);
        QCOMPARE(prixAchat(a), 1500.0);
        QCOMPARE(stock(b), 3.0);
        const Row ligne = sql(u"SELECT * FROM lignes_approvisionnement WHERE id = :id"_s,
                              {{u"id"_s, ligneDe(id, a)}})
                              .first();
        QCOMPARE(RowReader::real(ligne, u"quantite"_s), 12.0);
        QCOMPARE(RowReader::real(ligne, u"qte_recue"_s), 10.0);
        // The line amount is 10 × 1500 = 15000, computed from the received quantity, not the 12
        // ordered.
        QCOMPARE(RowReader::real(ligne, u"montant"_s), 15000.0);
        const Row m = journal(a).value(0);
        QCOMPARE(RowReader::text(m, u"type_mouvement"_s), u"entree"_s);
        QCOMPARE(RowReader::real(m, u"quantite"_s), 10.0);
        QCOMPARE(RowReader::real(m, u"stock_avant"_s), 5.0);
        QCOMPARE(RowReader::real(m, u"stock_apres"_s), 15.0);
        QCOMPARE(RowReader::text(m, u"motif"_s), u"Réception approvisionnement"_s);
        QCOMPARE(RowReader::text(m, u"reference"_s), u"APPRO-"_s + QString::number(id));
        QCOMPARE(RowReader::integer(m, u"created_by"_s), moi);
        const Row o =
            sql(u"SELECT * FROM approvisionnements WHERE id = :id"_s, {{u"id"_s, id}}).first();
        QCOMPARE(RowReader::text(o, u"statut"_s), u"recu"_s);
        QCOMPARE(RowReader::text(o, u"date_livraison"_s), u"2026-03-10"_s);
        QCOMPARE(RowReader::real(o, u"montant_total"_s), 16600.0);
        // Packaging: 10 crates came in, 4 empties went back (the shop had 6).
        QCOMPARE(chezFournisseur(f, e), qMakePair(10.0, 4.0));
        // Only the first product has a packaging type, so its 10 units bring 10 crates; the second
        // product, with none, brings no crates. The 4 empties handed back take the shop from 6 to
        // 2.
        QCOMPARE(surCommande(id, e), qMakePair(10.0, 4.0));
        QCOMPARE(videsMagasin(e), 2.0);
        // The debt.
        QCOMPARE(solde(f), 17600.0);
        const QList<Row> tx = compte(id);
        QCOMPARE(tx.size(), 1);
        QCOMPARE(RowReader::text(tx.first(), u"type"_s), u"debit"_s);
        // One debit entry for the whole receipt, equal to the order's new total and not split per
        // line.
        QCOMPARE(RowReader::real(tx.first(), u"montant"_s), 16600.0);
        QCOMPARE(RowReader::text(tx.first(), u"motif"_s), u"Réception commande stock"_s);
        QCOMPARE(RowReader::integer(tx.first(), u"cree_par"_s), moi);

        // A second reception (a double click, another workstation) changes nothing.
        const QString avant = empreinte();
        // The refusal must log a line starting this way; QtTest fails the slot when an ignored
        // message never appears.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ recevoirAppro: "_s));
        // The order is no longer "en_attente" after the first receipt, so a second receipt with
        // other empties and another date is refused.
        QVERIFY(!service.recevoirAppro(id, u"2026-03-11"_s, {vides(e, 1)},
                                       {recue(ligneDe(id, a), 10, 1500)}));
        QCOMPARE(empreinte(), avant);
    }

    void recevoirApproLigne_data() {
        QTest::addColumn<double>("qte");
        QTest::addColumn<double>("prix");
        QTest::addColumn<double>("prixAchatApres");
        QTest::addColumn<double>("emballagesRecus"); // -1: no packaging row
        QTest::addColumn<double>("dette");
        // Rows give the received quantity and price, then the expected purchase price, crates (-1
        // when there is no packaging row) and debt: 6 × 1500 = 9000 for the full line.
        QTest::newRow("full line") << 6.0 << 1500.0 << 1500.0 << 6.0 << 9000.0;
        // A received price of 0 leaves the purchase price at 1200 and owes 6 × 0 = 0, yet the 6
        // units and their 6 crates still come in.
        QTest::newRow("price 0 keeps the purchase price") << 6.0 << 0.0 << 1200.0 << 6.0 << 0.0;
        // A quantity of 0 at 1700 only sets the purchase price: no crates row and 0 × 1700 = 0
        // owed.
        QTest::newRow("quantity 0 sets the price only") << 0.0 << 1700.0 << 1700.0 << -1.0 << 0.0;
    }

    void recevoirApproLigne() {
        QFETCH(double, qte);
        QFETCH(double, prix);
        QFETCH(double, prixAchatApres);
        QFETCH(double, emballagesRecus);
        QFETCH(double, dette);
        const int e = emballage();
        const int a = produit(u"Castel"_s, 5, e);
        const int f = fournisseur();
        const int id = *service.saveAppro(f, {commandee(a, 6, 1500)}, {});

        QVERIFY(service.recevoirAppro(id, u"2026-03-10"_s, {}, {recue(ligneDe(id, a), qte, prix)}));

        QCOMPARE(stock(a), 5.0 + qte);
        QCOMPARE(prixAchat(a), prixAchatApres);
        // Even a receipt of 0 units writes exactly one journal row, holding quantity 0.
        QCOMPARE(journal(a).size(), 1);
        QCOMPARE(RowReader::real(journal(a).first(), u"quantite"_s), qte);
        QCOMPARE(surCommande(id, e).first, emballagesRecus);
        QCOMPARE(chezFournisseur(f, e).first, emballagesRecus);
        QCOMPARE(solde(f), dette);
        // A receipt worth nothing leaves the supplier's account alone.
        QCOMPARE(compte(id).size(), dette > 0 ? 1 : 0);
    }

    // Only the lines of this order that exist are received and owed.
    void recevoirApproLignesInconnues() {
        const int a = produit(u"Castel"_s, 5);
        const int b = produit(u"Flag"_s, 1);
        const int f = fournisseur();
        const int id = *service.saveAppro(f, {commandee(a, 2, 500)}, {});
        const int autre = *service.saveAppro(f, {commandee(b, 3, 100)}, {});

        // An unknown line id and a line of another order sit beside this order's own line; only
        // the last one, 2 × 500 = 1000, is received and owed.
        QVERIFY(service.recevoirAppro(id, u"2026-03-10"_s, {},
                                      {recue(987654, 10, 1000), recue(ligneDe(autre, b), 3, 100),
                                       recue(ligneDe(id, a), 2, 500)}));

        QCOMPARE(solde(f), 1000.0);
        QCOMPARE(valeur(u"SELECT montant_total FROM approvisionnements WHERE id = :id"_s,
                        {{u"id"_s, id}}),
                 1000.0);
        // The first product rises from 5 to 7, while the second one, whose line belongs to the
        // other order, stays at 1 and its line's received count at 0.
        QCOMPARE(stock(a), 7.0);
        QCOMPARE(stock(b), 1.0);
        QCOMPARE(valeur(u"SELECT qte_recue FROM lignes_approvisionnement WHERE id = :id"_s,
                        {{u"id"_s, ligneDe(autre, b)}}),
                 0.0);
    }

    // A line given twice would bring its goods and its debt in twice: refused, nothing written.
    void recevoirApproLigneEnDouble() {
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur();
        const int id = *service.saveAppro(f, {commandee(a, 2, 500)}, {});
        const QString avant = empreinte();
        // The exact message is required, so the refusal must come from the duplicate-line check
        // and not from a later step.
        QTest::ignoreMessage(QtDebugMsg,
                             "✗ recevoirAppro: Une ligne de la commande est donnée deux fois.");
        QVERIFY(
            !service.recevoirAppro(id, u"2026-03-10"_s, {},
                                   {recue(ligneDe(id, a), 2, 500), recue(ligneDe(id, a), 2, 500)}));
        QCOMPARE(empreinte(), avant);
    }

    void recevoirApproSansFournisseur() {
        const int e = emballage();
        const int a = produit(u"Castel"_s, 0, e);
        // Inserted past the service: an order with no supplier, which the service never creates.
        const int id = inserer(u"INSERT INTO approvisionnements (fournisseur_id) VALUES (NULL)"_s);
        const int ligne = inserer(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, "
                                  "quantite) VALUES (:a, :p, 3)"_s,
                                  {{u"a"_s, id}, {u"p"_s, a}});
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 1)"_s,
            {{u"e"_s, e}});
        // The shop's single empty goes back with the goods: the order records 3 crates in and 1
        // returned.
        QVERIFY(service.recevoirAppro(id, u"2026-03-10"_s, {vides(e, 1)}, {recue(ligne, 3, 900)}));
        QCOMPARE(stock(a), 3.0);
        QCOMPARE(surCommande(id, e), qMakePair(3.0, 1.0));
        // Without a supplier, no supplier packaging row and no account entry are written, even for
        // a receipt of 3 × 900.
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM fournisseur_emballages"_s), 0.0);
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM fournisseur_transactions"_s), 0.0);
    }

    void recevoirApproRefusals() {
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur();
        const int id = *service.saveAppro(f, {commandee(a, 2, 500)}, {});
        // Cancelled first, so the receipt below meets an order that is no longer "en_attente".
        QVERIFY(service.annulerAppro(id));
        const QString avant = empreinte();
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ recevoirAppro: "_s));
        QVERIFY(!service.recevoirAppro(id, u"2026-03-10"_s, {}, {recue(ligneDe(id, a), 2, 500)}));
        // Each ignoreMessage is consumed by one matching line, so both refusals must log.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ recevoirAppro: "_s));
        // An unknown order is refused even with no lines to receive.
        QVERIFY(!service.recevoirAppro(987654, u"2026-03-10"_s, {}, {}));
        QCOMPARE(empreinte(), avant);
    }

    // Another workstation receives the same order and commits while this one waits on
    // the order row: the goods come in once.
    void recevoirApproRacesAnotherWorkstation() {
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur();
        const int id = *service.saveAppro(f, {commandee(a, 2, 500)}, {});
        // A second connection stands for another workstation; `ouvrir` returns an empty string
        // when it connects.
        Connexion poste(TestDatabase::parametres());
        QCOMPARE(poste.ouvrir(), QString());
        poste.query(u"START TRANSACTION"_s);
        // The other workstation marks the order received and adds its 2 units inside an open
        // transaction, so it holds the order row until the commit.
        QCOMPARE(poste
                     .query(u"UPDATE approvisionnements SET statut = 'recu' WHERE id = :id "
                            "AND statut = 'en_attente'"_s,
                            {{u"id"_s, id}})
                     .affectedRows,
                 1);
        poste.query(u"UPDATE tarifs SET stock_actuel = stock_actuel + 2 WHERE id = :id"_s,
                    {{u"id"_s, a}});
        // The commit comes 300 ms later from a thread, long enough for the service to be waiting
        // on the order row; `poste` is used only by that thread from here until the join.
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            poste.query(u"COMMIT"_s);
        });
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ recevoirAppro: "_s));
        const bool recu =
            service.recevoirAppro(id, u"2026-03-10"_s, {}, {recue(ligneDe(id, a), 2, 500)});
        commit.join();
        QVERIFY(!recu);
        // Stock is 5 plus the other workstation's 2; no debt and no journal row show that this
        // receipt wrote nothing after it saw the order as received.
        QCOMPARE(stock(a), 7.0);
        QCOMPARE(solde(f), 0.0);
        QVERIFY(journal(a).isEmpty());
    }

    // ---- cancelling and resuming ----

    void annulerEtReprendre_data() {
        QTest::addColumn<QString>("depart");
        QTest::addColumn<bool>("annule");
        QTest::addColumn<QString>("apresAnnuler");
        QTest::addColumn<bool>("repris");
        QTest::addColumn<QString>("apresReprendre");
        // Only a pending order can be cancelled, and only a cancelled one can be resumed; every
        // other starting status refuses both calls and keeps its status.
        QTest::newRow("en_attente")
            << u"en_attente"_s << true << u"annule"_s << false << u"en_attente"_s;
        QTest::newRow("recu") << u"recu"_s << false << u"recu"_s << false << u"recu"_s;
        QTest::newRow("partiel") << u"partiel"_s << false << u"partiel"_s << false << u"partiel"_s;
        QTest::newRow("annule") << u"annule"_s << false << u"annule"_s << true << u"en_attente"_s;
    }

    // Nothing changed (received or changed meanwhile) answers false.
    void annulerEtReprendre() {
        QFETCH(QString, depart);
        QFETCH(bool, annule);
        QFETCH(QString, apresAnnuler);
        QFETCH(bool, repris);
        QFETCH(QString, apresReprendre);
        // Each row inserts an order with its starting status directly, skipping the service's own
        // path.
        const int id =
            inserer(u"INSERT INTO approvisionnements (statut) VALUES (:s)"_s, {{u"s"_s, depart}});
        // A refusal must log its line; an accepted call logs none here.
        if (!annule)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ annulerAppro: "_s));
        QCOMPARE(service.annulerAppro(id), annule);
        QCOMPARE(statut(id), apresAnnuler);
        // Puts the starting status back, so the resume half tests the same status as the cancel
        // half; without it, a cancelled "en_attente" would be resumed.
        sql(u"UPDATE approvisionnements SET statut = :s WHERE id = :id"_s,
            {{u"s"_s, depart}, {u"id"_s, id}});
        if (!repris)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ reprendreAppro: "_s));
        QCOMPARE(service.reprendreAppro(id), repris);
        QCOMPARE(statut(id), apresReprendre);
    }

    // Every write needs a signed-in user holding its right; a refusal writes nothing.
    void ecrituresSansDroit_data() {
        QTest::addColumn<QString>("permissions"); // empty: nobody signed in
        // An empty permissions string stands for signed out; the slot then calls `deconnecter`
        // instead of opening a session.
        QTest::newRow("signed out") << QString();
        // The permission numbers are passed as they stand; the row name says they lack the order
        // right.
        QTest::newRow("no order right") << u"[2, 201]"_s;
    }

    void ecrituresSansDroit() {
        QFETCH(QString, permissions);
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur();
        // Both orders are made while the admin of `init` is still signed in, so the refused calls
        // below have real targets.
        const int enAttente = *service.saveAppro(f, {commandee(a, 2, 100)}, {});
        const int livree =
            *service.enregistrerCommandeDirecte({}, {}, f, {marchandise(a, 1, 100)}, 0);
        if (permissions.isEmpty())
            auth.deconnecter();
        else
            SessionTest::ouvrir(auth, {.role = u"caissier"_s, .permissions = permissions});
        const QString avant = empreinte();
        // Seven calls follow and six lines starting with "✗ " must appear among them; each
        // ignoreMessage is consumed by one matching line.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ "_s));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ "_s));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ "_s));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ "_s));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ "_s));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ "_s));
        QVERIFY(!service.saveAppro(f, {commandee(a, 2, 100)}, {}));
        QVERIFY(!service.recevoirAppro(enAttente, {}, {}, {recue(ligneDe(enAttente, a), 2, 1)}));
        QVERIFY(!service.annulerAppro(enAttente));
        QVERIFY(!service.enregistrerCommandeDirecte({}, {}, f, {marchandise(a, 1, 1)}, 0));
        // `commandeChargee` loads the received order as a form would show it; the change is
        // refused before it is compared with anything.
        QVERIFY(!service.modifierCommandeRecue(DonneesTest::commandeChargee(livree),
                                               {marchandise(a, 3, 1)}, 0));
        QVERIFY(!service.annulerCommandeRecue(livree));
        QVERIFY(!service.reprendreAppro(enAttente));
        // None of the seven refused writes changed a fingerprinted column.
        QCOMPARE(empreinte(), avant);
    }

    // The picked order day is stored; no day leaves it empty (the creation day is shown).
    void dateCommande() {
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur();
        // The optional fourth argument is the picked day; it is stored as given, and leaving it
        // out leaves `date_commande` NULL.
        const int avecJour = *service.saveAppro(f, {commandee(a, 1, 0)}, {}, u"2026-02-03"_s);
        const int sansJour = *service.saveAppro(f, {commandee(a, 1, 0)}, {});
        QCOMPARE(RowReader::text(sql(u"SELECT date_commande FROM approvisionnements WHERE id = "
                                     ":id"_s,
                                     {{u"id"_s, avecJour}})
                                     .first(),
                                 u"date_commande"_s),
                 u"2026-02-03"_s);
        QVERIFY(sql(u"SELECT date_commande FROM approvisionnements WHERE id = :id"_s,
                    {{u"id"_s, sansJour}})
                    .first()
                    .value(u"date_commande"_s)
                    .isNull());
        // A day that is not a valid calendar date is refused, and no order is created.
        QVERIFY(!service.saveAppro(f, {commandee(a, 1, 0)}, {}, u"2026-13-45"_s));
    }

    // ---- direct orders ----

    void enregistrerCommandeDirecte_data() {
        QTest::addColumn<double>("prix");
        QTest::addColumn<double>("paye");
        QTest::addColumn<double>("variationSolde");
        QTest::addColumn<QStringList>("ecritures"); // type:montant
        // Owed 10 × 1500 = 15000 and paid 5000, so the balance rises by 10000; the entries read as
        // "type:montant", in id order.
        QTest::newRow("paid in part")
            << 1500.0 << 5000.0 << 10000.0 << QStringList{u"debit:15000"_s, u"paiement:5000"_s};
        QTest::newRow("paid whole")
            << 1500.0 << 15000.0 << 0.0 << QStringList{u"debit:15000"_s, u"paiement:15000"_s};
        QTest::newRow("unpaid") << 1500.0 << 0.0 << 15000.0 << QStringList{u"debit:15000"_s};
        // An order worth 0 writes no account entry at all, not even a debit of 0.
        QTest::newRow("worth nothing") << 0.0 << 0.0 << 0.0 << QStringList{};
    }

    void enregistrerCommandeDirecte() {
        QFETCH(double, prix);
        QFETCH(double, paye);
        QFETCH(double, variationSolde);
        QFETCH(QStringList, ecritures);
        const int e = emballage();
        const int a = produit(u"Castel"_s, 5, e);
        const int f = fournisseur(2000);
        // 6 empties in the shop, 2 of them handed back with this direct order, leaving 4.
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 6)"_s,
            {{u"e"_s, e}});

        const std::optional<int> id = service.enregistrerCommandeDirecte(
            u"2026-03-10"_s, {vides(e, 2)}, f, {marchandise(a, 10, prix)}, paye);

        QVERIFY(id);
        const Row o =
            sql(u"SELECT * FROM approvisionnements WHERE id = :id"_s, {{u"id"_s, *id}}).first();
        // A direct order is stored already received, with the given day as its delivery date and
        // the received quantity equal to the quantity.
        QCOMPARE(RowReader::text(o, u"statut"_s), u"recu"_s);
        QCOMPARE(RowReader::text(o, u"date_livraison"_s), u"2026-03-10"_s);
        QCOMPARE(RowReader::text(o, u"notes"_s), QString());
        QCOMPARE(RowReader::real(o, u"montant_total"_s), 10 * prix);
        const Row l = sql(u"SELECT * FROM lignes_approvisionnement"_s).first();
        QCOMPARE(RowReader::real(l, u"quantite"_s), 10.0);
        QCOMPARE(RowReader::real(l, u"qte_recue"_s), 10.0);
        QCOMPARE(stock(a), 15.0);
        // An unpriced line keeps the product's purchase price.
        QCOMPARE(prixAchat(a), prix > 0 ? prix : 1200.0);
        const Row m = journal(a).value(0);
        QCOMPARE(RowReader::text(m, u"motif"_s), u"Réception commande directe"_s);
        QCOMPARE(RowReader::text(m, u"reference"_s), u"APPRO-"_s + QString::number(*id));
        QCOMPARE(RowReader::real(m, u"stock_avant"_s), 5.0);
        QCOMPARE(RowReader::integer(m, u"created_by"_s), moi);
        QCOMPARE(chezFournisseur(f, e), qMakePair(10.0, 2.0));
        QCOMPARE(surCommande(*id, e), qMakePair(10.0, 2.0));
        QCOMPARE(videsMagasin(e), 4.0);
        // The supplier starts at 2000, so the expected balance is that plus the row's change.
        QCOMPARE(solde(f), 2000.0 + variationSolde);
        QStringList lu;
        // Rebuilds each entry as "type:montant" to compare with the row's list, and checks that
        // every entry records the signed-in user.
        for (const Row &t : compte(*id)) {
            lu << RowReader::text(t, u"type"_s) + u':' +
                      QString::number(RowReader::real(t, u"montant"_s));
            QCOMPARE(RowReader::integer(t, u"cree_par"_s), moi);
        }
        QCOMPARE(lu, ecritures);
    }

    void commandeDirectePayeeAuDelaDuTotal() {
        const int e = emballage();
        const int a = produit(u"Castel"_s, 5, e);
        const int f = fournisseur(2000);
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 6)"_s,
            {{u"e"_s, e}});
        const QString avant = empreinte();
        QTest::ignoreMessage(QtDebugMsg,
                             "✗ enregistrerCommandeDirecte: Le montant payé dépasse le montant "
                             "total de la commande");
        // 20000 paid against a total of 10 × 1500 = 15000 is refused, and neither goods nor
        // empties are written.
        QCOMPARE(service.enregistrerCommandeDirecte(u"2026-03-10"_s, {vides(e, 2)}, f,
                                                    {marchandise(a, 10, 1500)}, 20000),
                 std::nullopt);
        QCOMPARE(empreinte(), avant);
    }

    // Empties beyond the shop's stock are refused with that stock, in words that agree with
    // the count, and nothing is written.
    void videsAuDelaDuStock_data() {
        QTest::addColumn<double>("enStock");
        QTest::addColumn<double>("rendus");
        QTest::addColumn<QString>("refus");
        // With 4 in stock and 10 handed back, the message quotes the stock and uses the plural
        // form.
        QTest::newRow("some in stock")
            << 4.0 << 10.0
            << u"Le magasin n'a que 4 emballage(s) vide(s) « Casier » en stock : 10 ne peuvent "
               "pas être rendus au fournisseur."_s;
        // With none in stock, the message says so instead of quoting 0, and 1 takes the singular
        // form while 2 takes the plural.
        QTest::newRow("none, one handed back")
            << 0.0 << 1.0
            << u"Le magasin n'a aucun emballage vide « Casier » en stock : 1 ne peut pas être "
               "rendu au fournisseur."_s;
        QTest::newRow("none, two handed back")
            << 0.0 << 2.0
            << u"Le magasin n'a aucun emballage vide « Casier » en stock : 2 ne peuvent pas être "
               "rendus au fournisseur."_s;
    }
    void videsAuDelaDuStock() {
        QFETCH(double, enStock);
        QFETCH(double, rendus);
        QFETCH(QString, refus);
        // A named type, so the refusal can quote its name.
        const int e = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 3000});
        const int a = produit(u"Castel"_s, 5, e);
        const int f = fournisseur();
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, :q)"_s,
            {{u"e"_s, e}, {u"q"_s, enStock}});
        const QString avant = empreinte();
        // The whole message is required, so each word form of the row is checked in the log and in
        // `dernierEchec()`.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(u"✗ enregistrerCommandeDirecte: "_s + refus));
        QCOMPARE(service.enregistrerCommandeDirecte(u"2026-03-10"_s, {vides(e, rendus)}, f,
                                                    {marchandise(a, 10, 1500)}, 0),
                 std::nullopt);
        QCOMPARE(service.dernierEchec().message, refus);
        QCOMPARE(empreinte(), avant);
    }

    // Empties of a type that another workstation is deleting: the order reads the type under
    // its shared lock before the shop's stock, waits for the deletion and refuses the type it
    // no longer finds, with nothing written.
    void videsDUnTypeSupprimeEntreTemps() {
        const int e = emballage();
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur();
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 6)"_s,
            {{u"e"_s, e}});
        const QString avant = empreinte();
        std::optional<int> id;
        // The refusal names the missing type by its number.
        const QString refus = u"Type d'emballage introuvable (n° %1)."_s.arg(e);
        QTest::ignoreMessage(QtDebugMsg, qPrintable(u"✗ enregistrerCommandeDirecte: "_s + refus));
        // `suppression` prepares the deletion of the packaging type; `pendant` runs the order
        // while that deletion is in progress elsewhere.
        ChangementTenu suppression({u"DELETE FROM emballages WHERE id = :e"_s}, {{u"e"_s, e}});
        suppression.pendant([&] {
            id = service.enregistrerCommandeDirecte(u"2026-03-10"_s, {vides(e, 2)}, f,
                                                    {marchandise(a, 10, 1500)}, 0);
        });
        // The order waits, finds the type gone and is refused; the shop's stock of that type is
        // never lowered.
        QCOMPARE(id, std::nullopt);
        QCOMPARE(service.dernierEchec().message, refus);
        QCOMPARE(empreinte(), avant);
    }

    // ---- changing a received order ----

    void modifierCommandeRecue() {
        const int e = emballage();
        const int a = produit(u"Castel"_s, 5, e);
        const int f = fournisseur();
        // 10 × 1500 = 15000 owed and 5000 paid, so the balance is 10000.
        const int id = *service.enregistrerCommandeDirecte(u"2026-03-10"_s, {}, f,
                                                           {marchandise(a, 10, 1500)}, 5000);
        QCOMPARE(solde(f), 10000.0);

        // Lowered to 8: the total becomes 8 × 1500 = 12000 and the stock 5 + 8 = 13.
        QVERIFY(service.modifierCommandeRecue(DonneesTest::commandeChargee(id),
                                              {marchandise(a, 8, 1500)}, 5000));

        QCOMPARE(stock(a), 13.0);
        const QList<Row> rows = journal(a);
        // The receipt's journal row is replaced by one that starts from the stock the order found,
        // 5, and ends at 13; it records no author.
        QCOMPARE(rows.size(), 1); // the earlier receipt row is gone
        QCOMPARE(RowReader::text(rows.first(), u"motif"_s), u"Réception commande modifiée"_s);
        QCOMPARE(RowReader::real(rows.first(), u"quantite"_s), 8.0);
        QCOMPARE(RowReader::real(rows.first(), u"stock_avant"_s), 5.0);
        QCOMPARE(RowReader::real(rows.first(), u"stock_apres"_s), 13.0);
        QVERIFY(rows.first().value(u"created_by"_s).isNull());
        QCOMPARE(chezFournisseur(f, e).first, 8.0);
        QCOMPARE(surCommande(id, e).first, 8.0);
        QCOMPARE(valeur(u"SELECT montant_total FROM approvisionnements WHERE id = :id"_s,
                        {{u"id"_s, id}}),
                 12000.0);
        QCOMPARE(statut(id), u"recu"_s);
        // 12000 owed less the 5000 still paid gives 7000; the debit entry is rewritten to 12000
        // rather than adding a second one.
        QCOMPARE(solde(f), 7000.0);
        QList<Row> tx = compte(id);
        QCOMPARE(tx.size(), 2);
        QCOMPARE(RowReader::real(tx.at(0), u"montant"_s), 12000.0);
        QCOMPARE(RowReader::real(tx.at(1), u"montant"_s), 5000.0);

        // Paid 5 000 -> 0: the payment row goes and the balance rises by it.
        QVERIFY(service.modifierCommandeRecue(DonneesTest::commandeChargee(id),
                                              {marchandise(a, 8, 1500)}, 0));
        QCOMPARE(solde(f), 12000.0);
        tx = compte(id);
        QCOMPARE(tx.size(), 1);
        QCOMPARE(RowReader::text(tx.first(), u"type"_s), u"debit"_s);

        // Paid again: a new payment row, without author.
        QVERIFY(service.modifierCommandeRecue(DonneesTest::commandeChargee(id),
                                              {marchandise(a, 8, 1500)}, 2000));
        QCOMPARE(solde(f), 10000.0);
        tx = compte(id);
        QCOMPARE(tx.size(), 2);
        QCOMPARE(RowReader::text(tx.at(1), u"motif"_s), u"Paiement commande directe"_s);
        QVERIFY(tx.at(1).value(u"cree_par"_s).isNull());
        QCOMPARE(stock(a), 13.0);
    }

    void modifierCommandeRecueRefusals() {
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur();
        const int recue = *service.enregistrerCommandeDirecte(u"2026-03-10"_s, {}, f,
                                                              {marchandise(a, 10, 1500)}, 5000);
        const int enAttente = *service.saveAppro(f, {commandee(a, 3, 100)}, {});
        const QString avant = empreinte();

        // A pending order is not a received one and is refused; no debug line is expected for this
        // refusal.
        QVERIFY(!service.modifierCommandeRecue(DonneesTest::commandeChargee(enAttente),
                                               {marchandise(a, 3, 100)}, 0));
        // An order id that does not exist is refused as well.
        QVERIFY(!service.modifierCommandeRecue(DonneesTest::commandeChargee(987654),
                                               {marchandise(a, 3, 100)}, 0));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ modifierCommandeRecue: Le "
                                                            "montant payé dépasse"_s));
        // 2 × 1500 = 3000 is below the 5000 paid, so the payment exceeds the new total and the
        // change is refused.
        QVERIFY(!service.modifierCommandeRecue(DonneesTest::commandeChargee(recue),
                                               {marchandise(a, 2, 1500)}, 5000));
        QCOMPARE(empreinte(), avant);
    }

    // Another workstation changes a received order (10 received instead of 12, 3 000 paid)
    // while this one changes it from what it loaded before: the change waits for the order's
    // lock, writes only what its user changed, and refuses, with the stored figure and
    // nothing written, a line or a payment its user changed that is no longer as loaded.
    void modifierPendantUnAutrePoste_data() {
        // Each row gives the statements the other workstation holds, then this workstation's line
        // and payment, the expected refusal and the final state as
        // "received|price|stock|paid|balance".
        QTest::addColumn<QStringList>("autre"); // the other workstation's change, held
        QTest::addColumn<double>("quantite");   // the line as this workstation leaves it
        QTest::addColumn<double>("prix");
        QTest::addColumn<double>("paye");
        QTest::addColumn<QString>("refus"); // empty: stored
        QTest::addColumn<QString>("etat");  // received | price | stock | paid | balance

        // As the change of an order writes it: under the order's lock, the line, the stock,
        // the total with its debit entry, the balance.
        const QStringList dixRecus{
            u"SELECT id FROM approvisionnements WHERE id = :id FOR UPDATE"_s,
            u"UPDATE lignes_approvisionnement SET quantite = 10, qte_recue = 10, "
            "montant = 15000 WHERE appro_id = :id"_s,
            u"UPDATE tarifs SET stock_actuel = stock_actuel - 2 WHERE id = :p"_s,
            u"UPDATE approvisionnements SET montant_total = 15000 WHERE id = :id"_s,
            u"UPDATE fournisseur_transactions SET montant = 15000 WHERE ref_source = :ref"_s,
            u"UPDATE fournisseurs SET solde_credit = solde_credit - 3000 WHERE id = :f"_s};
        // A payment of 3000, with its entry and the matching fall of the balance.
        const QStringList payes{
            u"SELECT id FROM approvisionnements WHERE id = :id FOR UPDATE"_s,
            u"INSERT INTO fournisseur_transactions (fournisseur_id, type, montant, motif, "
            "ref_source) VALUES (:f, 'paiement', 3000, 'Paiement commande directe', :ref)"_s,
            u"UPDATE fournisseurs SET solde_credit = solde_credit - 3000 WHERE id = :f"_s};
        const QString ligneChangee =
            u"La ligne « Castel » de cette commande a changé sur un autre poste (enregistré : "
            "10 reçu(s) à "_s +
            Formatters::montant(1500) + u"). Fermez la fenêtre, rechargez et recommencez."_s;
        const QString payeChange =
            u"Le montant payé sur cette commande a changé sur un autre poste (enregistré : "_s +
            Formatters::montant(3000) + u"). Fermez la fenêtre, rechargez et recommencez."_s;

        // Both held sets together keep a single lock statement; they leave 10 received, 3000 paid
        // and 15000 − 3000 = 12000. Here the payment changed from the loaded 0 to 5000, but it now
        // reads 3000, so it is refused.
        QTest::newRow("paid here, received and paid there")
            << dixRecus + payes.mid(1) << 12.0 << 1500.0 << 5000.0 << payeChange
            << u"10|1500|15|3000|12000"_s;
        // The line was repriced to 1400 here, but it was changed there to 10 received, so the line
        // message quotes the stored 10 at 1500.
        QTest::newRow("priced here, received and paid there")
            << dixRecus + payes.mid(1) << 12.0 << 1400.0 << 0.0 << ligneChangee
            << u"10|1500|15|3000|12000"_s;
        // Only the payment changed here, so the other workstation's 10 received stay and 5000 is
        // paid: 15000 − 5000 = 10000.
        QTest::newRow("paid here, received there")
            << dixRecus << 12.0 << 1500.0 << 5000.0 << QString() << u"10|1500|15|5000|10000"_s;
        // Only the line changed here: 12 × 1400 = 16800 less the 3000 paid there gives 13800, and
        // the stock stays at 17.
        QTest::newRow("priced here, paid there")
            << payes << 12.0 << 1400.0 << 0.0 << QString() << u"12|1400|17|3000|13800"_s;
        // 11 received: the stock goes from 17 to 16, and 11 × 1500 = 16500 less 3000 paid gives
        // 13500.
        QTest::newRow("received here, paid there")
            << payes << 11.0 << 1500.0 << 0.0 << QString() << u"11|1500|16|3000|13500"_s;
        // Nothing changed here, so nothing is refused and the other workstation's figures stand.
        QTest::newRow("nothing changed here")
            << dixRecus << 12.0 << 1500.0 << 0.0 << QString() << u"10|1500|15|0|15000"_s;
    }

    void modifierPendantUnAutrePoste() {
        QFETCH(QStringList, autre);
        QFETCH(double, quantite);
        QFETCH(double, prix);
        QFETCH(double, paye);
        QFETCH(QString, refus);
        QFETCH(QString, etat);
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur();
        const int id = *service.enregistrerCommandeDirecte(u"2026-03-10"_s, {}, f,
                                                           {marchandise(a, 12, 1500)}, 0);
        // Loaded before the other workstation's change, as a form opened earlier would hold it.
        const StockAppro chargee = DonneesTest::commandeChargee(id);
        LigneMarchandise ligne = marchandise(a, quantite, prix);
        // The line refers to the stored line by its id, which is how the change tells a rewritten
        // line from a new one.
        ligne.ligneId = chargee.lignes.first().id;

        bool ok = false;
        ChangementTenu autrePoste(
            autre, {{u"id"_s, id}, {u"p"_s, a}, {u"f"_s, f}, {u"ref"_s, u"APPRO-%1"_s.arg(id)}});
        if (!refus.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(u"✗ modifierCommandeRecue: "_s + refus));
        autrePoste.pendant([&] { ok = service.modifierCommandeRecue(chargee, {ligne}, paye); });

        QCOMPARE(ok, refus.isEmpty());
        QCOMPARE(service.dernierEchec().message, refus);
        const Row l = sql(u"SELECT * FROM lignes_approvisionnement"_s).first();
        // Reads back the received quantity, the unit price, the stock, the total of payment
        // entries and the balance, joined in the order of the `etat` column.
        QCOMPARE(QStringList({QString::number(RowReader::real(l, u"qte_recue"_s)),
                              QString::number(RowReader::real(l, u"prix_unitaire"_s)),
                              QString::number(stock(a)),
                              QString::number(valeur(u"SELECT COALESCE(SUM(montant), 0) FROM "
                                                     "fournisseur_transactions "
                                                     "WHERE type = 'paiement'"_s)),
                              QString::number(solde(f))})
                     .join(u'|'),
                 etat);
    }

    // A line this workstation changed is gone from the order as stored: the refusal says what
    // became of it, removed on another workstation, or replaced there by a line of the same
    // product, with that line's stored figures. Nothing is written.
    void ligneDisparue_data() {
        QTest::addColumn<bool>("remplacee");
        QTest::addColumn<QString>("refus");
        // The other workstation keeps only the second product's line.
        QTest::newRow("removed there")
            << false
            << u"La ligne « Castel » a été retirée de cette commande sur un autre poste. Fermez "
               "la fenêtre, rechargez et recommencez."_s;
        // There the first product's line is replaced by a new line of the same product, 10 at
        // 1400, which the refusal quotes.
        QTest::newRow("replaced there")
            << true
            << u"La ligne « Castel » de cette commande a été remplacée sur un autre poste "
               "(enregistré : 10 reçu(s) à "_s +
                   Formatters::montant(1400) + u"). Fermez la fenêtre, rechargez et recommencez."_s;
    }

    void ligneDisparue() {
        QFETCH(bool, remplacee);
        QFETCH(QString, refus);
        const int castel = produit(u"Castel"_s, 5);
        const int flag = produit(u"Flag"_s, 5);
        const int f = fournisseur();
        // Two lines: 12 × 1500 and 5 × 1000.
        const int id = *service.enregistrerCommandeDirecte(
            u"2026-03-10"_s, {}, f, {marchandise(castel, 12, 1500), marchandise(flag, 5, 1000)}, 0);
        const StockAppro ici = DonneesTest::commandeChargee(id);
        // Loaded lines are not assumed to come back in any order, so each one is picked by its
        // product.
        const StockApproLigne &lCastel =
            ici.lignes.first().produitId == castel ? ici.lignes.first() : ici.lignes.last();
        const StockApproLigne &lFlag =
            ici.lignes.first().produitId == castel ? ici.lignes.last() : ici.lignes.first();

        // The other workstation keeps Flag and drops the Castel line, or puts a new one instead.
        LigneMarchandise garde = marchandise(flag, 5, 1000);
        garde.ligneId = lFlag.id;
        QList<LigneMarchandise> la{garde};
        if (remplacee)
            la << marchandise(castel, 10, 1400);
        // This change stands for the other workstation; it is made from a fresh load and commits
        // before `ici`, loaded earlier, is used.
        QVERIFY(service.modifierCommandeRecue(DonneesTest::commandeChargee(id), la, 0));
        const QString avant = empreinte();

        // From the old load: the first product's line, by its old id, repriced to 1600, with the
        // second line unchanged.
        LigneMarchandise prix = marchandise(castel, 12, 1600);
        prix.ligneId = lCastel.id;
        QTest::ignoreMessage(QtDebugMsg, qPrintable(u"✗ modifierCommandeRecue: "_s + refus));
        QVERIFY(!service.modifierCommandeRecue(ici, {prix, garde}, 0));
        QCOMPARE(service.dernierEchec().message, refus);
        QCOMPARE(empreinte(), avant);
    }

    // ---- cancelling a received order ----

    void annulerCommandeRecue() {
        const int e = emballage();
        const int a = produit(u"Castel"_s, 5, e);
        const int f = fournisseur();
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 6)"_s,
            {{u"e"_s, e}});
        // 10 × 1500 = 15000 owed with 5000 paid, and 2 of the shop's 6 empties handed back.
        const int id = *service.enregistrerCommandeDirecte(u"2026-03-10"_s, {vides(e, 2)}, f,
                                                           {marchandise(a, 10, 1500)}, 5000);
        // The supplier's balance was partly settled elsewhere: it never goes below 0.
        sql(u"UPDATE fournisseur_emballages SET qte_envoyees = 3"_s);

        // The cancellation takes 10 sent and 2 returned off the supplier's counts, and each count
        // stops at 0: 3 − 10 and 2 − 2 both end at 0.
        QVERIFY(service.annulerCommandeRecue(id));

        QCOMPARE(stock(a), 5.0);
        const QList<Row> rows = journal(a);
        // The receipt row stays, and a "sortie" of 10 takes the stock from 15 back to 5; it
        // records no author.
        QCOMPARE(rows.size(), 2); // the receipt stays, balanced
        const Row &s = rows.at(1);
        QCOMPARE(RowReader::text(s, u"type_mouvement"_s), u"sortie"_s);
        QCOMPARE(RowReader::real(s, u"quantite"_s), 10.0);
        QCOMPARE(RowReader::real(s, u"stock_avant"_s), 15.0);
        QCOMPARE(RowReader::real(s, u"stock_apres"_s), 5.0);
        QCOMPARE(RowReader::text(s, u"motif"_s), u"Annulation commande reçue"_s);
        QCOMPARE(RowReader::text(s, u"reference"_s), u"ANNUL-APPRO-"_s + QString::number(id));
        QVERIFY(s.value(u"created_by"_s).isNull());
        QCOMPARE(chezFournisseur(f, e), qMakePair(0.0, 0.0));
        // The order's own packaging row is deleted, while the shop gets its 2 empties back, from 4
        // to 6.
        QCOMPARE(surCommande(id, e), qMakePair(-1.0, -1.0));
        QCOMPARE(videsMagasin(e), 6.0);
        QCOMPARE(statut(id), u"annule"_s);
        // The received quantity stays on the line, so a resumed order can be received again as it
        // was.
        QCOMPARE(valeur(u"SELECT qte_recue FROM lignes_approvisionnement"_s), 10.0);
        // Owed 10 000 on the order: settled by a reversal under its own reference, which
        // never reads as money paid for the order.
        QCOMPARE(solde(f), 0.0);
        // The order's debit and payment stay; the settlement sits under "ANNUL-APPRO-" and is not
        // counted by `compte`.
        QCOMPARE(compte(id).size(), 2);
        const QList<Row> tx =
            sql(u"SELECT * FROM fournisseur_transactions WHERE ref_source = :ref"_s,
                {{u"ref"_s, u"ANNUL-APPRO-"_s + QString::number(id)}})
                .rows;
        QCOMPARE(tx.size(), 1);
        QCOMPARE(RowReader::text(tx.last(), u"type"_s), u"paiement"_s);
        // The settlement is the 15000 − 5000 = 10000 still owed, which brings the balance to 0.
        QCOMPARE(RowReader::real(tx.last(), u"montant"_s), 10000.0);
        QCOMPARE(RowReader::text(tx.last(), u"motif"_s), u"Annulation commande reçue"_s);
        QVERIFY(tx.last().value(u"cree_par"_s).isNull());

        const QString avant = empreinte();
        // Now "annule", the order is refused, and so is an unknown id; neither refusal writes
        // anything.
        QTest::ignoreMessage(QtDebugMsg, "✗ annulerCommandeRecue: Seule une commande reçue peut "
                                         "être annulée par cette méthode");
        QVERIFY(!service.annulerCommandeRecue(id));
        QTest::ignoreMessage(QtDebugMsg, "✗ annulerCommandeRecue: Commande introuvable");
        QVERIFY(!service.annulerCommandeRecue(987654));
        QCOMPARE(empreinte(), avant);

        // Resumed, it can be received again with its lines as they were.
        QVERIFY(service.reprendreAppro(id));
        QCOMPARE(statut(id), u"en_attente"_s);
        QVERIFY(service.recevoirAppro(id, u"2026-03-12"_s, {}, {recue(ligneDe(id, a), 10, 1500)}));
        QCOMPARE(stock(a), 15.0);
        QCOMPARE(solde(f), 15000.0);
        // Cancelled again, only the second receipt's debt is reversed.
        QVERIFY(service.annulerCommandeRecue(id));
        QCOMPARE(solde(f), 0.0);
        QCOMPARE(stock(a), 5.0);
    }

    // Another workstation cancels the same received order and commits while this one waits
    // on the order row: the goods leave once and the debt is settled once.
    void annulerCommandeRecueRacesAnotherWorkstation() {
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur();
        // 10 × 100 = 1000 owed, unpaid, with stock 5 + 10 = 15.
        const int id = *service.enregistrerCommandeDirecte(u"2026-03-10"_s, {}, f,
                                                           {marchandise(a, 10, 100)}, 0);
        Connexion poste(TestDatabase::parametres());
        QCOMPARE(poste.ouvrir(), QString());
        poste.query(u"START TRANSACTION"_s);
        // The other workstation holds the order row, already set to "annule" but not yet
        // committed.
        QCOMPARE(poste
                     .query(u"UPDATE approvisionnements SET statut = 'annule' WHERE id = :id "
                            "AND statut = 'recu'"_s,
                            {{u"id"_s, id}})
                     .affectedRows,
                 1);
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            poste.query(u"COMMIT"_s);
        });
        // Taken while the other change is still open, so the expected state only differs from it
        // by the status.
        const QString avant = empreinte();
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^✗ annulerCommandeRecue: "_s));
        const bool annule = service.annulerCommandeRecue(id);
        commit.join();
        QVERIFY(!annule);
        QCOMPARE(stock(a), 15.0);
        // Nothing went out and nothing was settled: stock 15 and balance 1000 as after the
        // receipt.
        QCOMPARE(solde(f), 1000.0);
        // Only the other workstation's status change happened.
        sql(u"UPDATE approvisionnements SET statut = 'recu' WHERE id = :id"_s, {{u"id"_s, id}});
        QCOMPARE(empreinte(), avant);
    }

    // Goods sold since the receipt cannot go back to the supplier. A sale stored on another
    // workstation while the cancellation waits for the product's row is seen: the cancellation
    // is refused with what is left, and writes nothing.
    void annulerCommandeRecueApresVente_data() {
        QTest::addColumn<double>("vendus");
        QTest::addColumn<QString>("refus");
        // With 5 sold, 10 remain, enough for the 10 received; with 8 sold, 7 remain and the
        // cancellation is refused, quoting 7 and 10.
        QTest::newRow("the goods are still there") << 5.0 << QString();
        QTest::newRow("some were sold meanwhile")
            << 8.0
            << u"Annulation impossible : il ne reste que 7 « Castel » en stock (10 reçu(s) sur "
               "cette commande)."_s;
    }

    void annulerCommandeRecueApresVente() {
        QFETCH(double, vendus);
        QFETCH(QString, refus);
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur();
        // Two lines of the same product: it is the sum that must still be in the shop.
        const int id = *service.enregistrerCommandeDirecte(
            u"2026-03-10"_s, {}, f, {marchandise(a, 6, 100), marchandise(a, 4, 100)}, 0);
        // The sale is held while the cancellation runs, so the cancellation must see it once it
        // gets the product's row.
        ChangementTenu vente(
            {u"UPDATE tarifs SET stock_actuel = stock_actuel - :q WHERE id = :a"_s},
            {{u"q"_s, vendus}, {u"a"_s, a}});
        if (!refus.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(u"✗ annulerCommandeRecue: "_s + refus));
        bool annule = false;
        vente.pendant([&] { annule = service.annulerCommandeRecue(id); });

        QCOMPARE(annule, refus.isEmpty());
        QCOMPARE(service.dernierEchec().message, refus);
        // Stock 15 less the sale, less the 10 taken back when the cancellation goes through.
        QCOMPARE(stock(a), 15.0 - vendus - (annule ? 10.0 : 0.0));
        QCOMPARE(statut(id), annule ? u"annule"_s : u"recu"_s);
        QCOMPARE(solde(f), annule ? 0.0 : 1000.0);
        // Accepted, the cancellation adds one outgoing row per line beside the two receipt rows.
        QCOMPARE(journal(a).size(), annule ? 4 : 2);
    }

    // Lowering a received quantity takes goods back out of the shop: only while it still has
    // them, judged under the product's lock, but for a product that may be sold short.
    void modifierCommandeRecueApresVente_data() {
        QTest::addColumn<double>("vendus");
        QTest::addColumn<bool>("aDecouvert");
        QTest::addColumn<QString>("refus");
        // Going from 10 to 4 takes back 6: with 5 sold, 10 remain and the change goes through,
        // leaving 15 − 5 − 6 = 4.
        QTest::newRow("the goods are still there") << 5.0 << false << QString();
        // With 12 sold only 3 remain for the 6 to take back, so the change is refused.
        QTest::newRow("some were sold meanwhile")
            << 12.0 << false
            << u"Modification impossible : il ne reste que 3 « Castel » en stock (6 à reprendre "
               "sur cette commande)."_s;
        // The same sale on a product allowed to be sold short is accepted, and the stock ends at
        // 15 − 12 − 6 = −3.
        QTest::newRow("sold short") << 12.0 << true << QString();
    }

    void modifierCommandeRecueApresVente() {
        QFETCH(double, vendus);
        QFETCH(bool, aDecouvert);
        QFETCH(QString, refus);
        const int a = produit(u"Castel"_s, 5);
        // `vente_a_decouvert` is set before the order, so the change reads it under the product's
        // lock.
        sql(u"UPDATE tarifs SET vente_a_decouvert = :d WHERE id = :a"_s,
            {{u"d"_s, aDecouvert ? 1 : 0}, {u"a"_s, a}});
        const int f = fournisseur();
        const int id = *service.enregistrerCommandeDirecte(u"2026-03-10"_s, {}, f,
                                                           {marchandise(a, 10, 100)}, 0);
        const StockAppro chargee = DonneesTest::commandeChargee(id);
        ChangementTenu vente(
            {u"UPDATE tarifs SET stock_actuel = stock_actuel - :q WHERE id = :a"_s},
            {{u"q"_s, vendus}, {u"a"_s, a}});
        if (!refus.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(u"✗ modifierCommandeRecue: "_s + refus));
        bool modifie = false;
        vente.pendant(
            [&] { modifie = service.modifierCommandeRecue(chargee, {marchandise(a, 4, 100)}, 0); });

        QCOMPARE(modifie, refus.isEmpty());
        QCOMPARE(service.dernierEchec().message, refus);
        QCOMPARE(stock(a), 15.0 - vendus - (modifie ? 6.0 : 0.0));
        // Accepted, the debt becomes 4 × 100 = 400; refused, it stays at 10 × 100 = 1000.
        QCOMPARE(solde(f), modifie ? 400.0 : 1000.0);
    }

    // A line whose product was made inactive since is rewritten like any other.
    void modifierAvecProduitInactif() {
        const int a = produit(u"Castel"_s, 5);
        const int b = produit(u"Flag"_s, 2);
        const int f = fournisseur();
        const int id = *service.enregistrerCommandeDirecte(
            u"2026-03-10"_s, {}, f, {marchandise(a, 10, 100), marchandise(b, 4, 50)}, 0);
        // The second product is made inactive after its receipt.
        sql(u"UPDATE tarifs SET actif = 0 WHERE id = :b"_s, {{u"b"_s, b}});
        // The first product goes from 10 to 8; the second keeps 4 but at price 0, so it owes
        // nothing.
        QVERIFY(service.modifierCommandeRecue(DonneesTest::commandeChargee(id),
                                              {marchandise(a, 8, 100), marchandise(b, 4, 0)}, 0));
        // 5 + 8 = 13, and 2 + 4 = 6 for the inactive product, whose line is rewritten too.
        QCOMPARE(stock(a), 13.0);
        QCOMPARE(stock(b), 6.0);
        // The unpriced line keeps the product's purchase price.
        QCOMPARE(prixAchat(b), 50.0);
        // 8 × 100 + 4 × 0 = 800.
        QCOMPARE(solde(f), 800.0);
    }

    // Lowering a product's received count takes back the packaging this order received of the
    // product's packaging type, from the order and the supplier alike. When a packaging changed
    // since the reception (the rows keep no type per line), what came with the units is no
    // longer known: the lowering is refused, naming the change, and nothing is written; the
    // supplier's crates of the new type, which came with other orders, stay as they are.
    // Castel (10 received) is lowered to 6 beside Flag (3 received, unchanged).
    void modifierRepriseDEmballages_data() {
        // Each product column reads "before>after", with an empty side meaning no packaging.
        QTest::addColumn<QString>("castel"); // its packaging at the reception > now: A, B or none
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<QString>("attendu"); // the order's and the supplier's counts of A, of B
        const QString fin = u" : la quantité reçue ne peut plus être diminuée."_s;
        // The supplier already holds 5 B crates from elsewhere, so its B count is 5 + 3 = 8 here.
        // The first product going from 10 to 6 gives 4 A crates back: 6 on the order and 6 at the
        // supplier.
        QTest::newRow("packaging as received")
            << u"A>A"_s << u"B>B"_s << QString() << u"6 6 | 3 8"_s;
        // The first product's packaging changed from A to B, so nothing is taken back and the A
        // counts stay at 10.
        QTest::newRow("packaging changed since")
            << u"A>B"_s << u"B>B"_s
            << u"L'emballage de « Castel » a changé depuis la réception (« Casier A » → "
               "« Casier B »)"_s +
                   fin
            << u"10 10 | 3 8"_s;
        // It had no packaging at the reception, so the order has no A row (-1) and the refusal
        // names "sans emballage".
        QTest::newRow("packaging given since")
            << u">B"_s << u"B>B"_s
            << u"L'emballage de « Castel » a changé depuis la réception (sans emballage → "
               "« Casier B »)"_s +
                   fin
            << u"-1 -1 | 3 8"_s;
        // The second product moved to A, so the A crates received no longer match the lines; the
        // first product, which is the one lowered, is named in the refusal.
        QTest::newRow("another product's packaging changed since")
            << u"A>A"_s << u"B>A"_s
            << u"L'emballage d'un produit de cette commande a changé depuis la réception (les "
               "« Casier A » reçus ne correspondent plus à ses lignes) : la quantité reçue de "
               "« Castel » ne peut plus être diminuée."_s
            << u"10 10 | 3 8"_s;
    }

    void modifierRepriseDEmballages() {
        QFETCH(QString, castel);
        QFETCH(QString, flag);
        QFETCH(QString, refus);
        QFETCH(QString, attendu);
        const int casierA = DonneesTest::emballage({.nom = u"Casier A"_s, .valeur = 3000});
        const int casierB = DonneesTest::emballage({.nom = u"Casier B"_s, .valeur = 2000});
        // Maps a letter to its packaging type, and anything else, the empty side included, to no
        // packaging.
        const auto type = [&](const QString &t) {
            return t == u"A"_s   ? std::optional<int>(casierA)
                   : t == u"B"_s ? std::optional<int>(casierB)
                                 : std::nullopt;
        };
        // Products are created with the packaging before ">" so that the receipt records those
        // crates.
        const int a = produit(u"Castel"_s, 5, type(castel.section(u'>', 0, 0)));
        const int b = produit(u"Flag"_s, 0, type(flag.section(u'>', 0, 0)));
        const int f = fournisseur();
        // 5 B crates already at the supplier, which came with other orders and must stay.
        sql(u"INSERT INTO fournisseur_emballages (fournisseur_id, emballage_id, qte_envoyees) "
            "VALUES (:f, :b, 5)"_s,
            {{u"f"_s, f}, {u"b"_s, casierB}});
        const int id = *service.enregistrerCommandeDirecte(
            u"2026-03-10"_s, {}, f, {marchandise(a, 10, 1500), marchandise(b, 3, 1000)}, 0);
        // After the receipt, each product's packaging is set to the part after ">", or NULL when
        // that part is empty.
        for (const auto &[produitId, change] : {std::pair{a, castel}, std::pair{b, flag}}) {
            const std::optional<int> apres = type(change.section(u'>', 1, 1));
            sql(u"UPDATE tarifs SET emballage_id = :e WHERE id = :p"_s,
                {{u"p"_s, produitId}, {u"e"_s, apres ? QVariant(*apres) : QVariant()}});
        }
        const StockAppro chargee = DonneesTest::commandeChargee(id);
        QList<LigneMarchandise> lignes;
        for (const StockApproLigne &l : chargee.lignes) {
            // Every line is kept as loaded except the first product's, which goes from 10 to 6.
            lignes << marchandise(l.produitId, l.produitId == a ? 6 : l.quantite, l.prixUnitaire);
            lignes.last().ligneId = l.id;
        }
        const QString avant = empreinte();
        if (!refus.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(u"✗ modifierCommandeRecue: "_s + refus));

        QCOMPARE(service.modifierCommandeRecue(chargee, lignes, 0), refus.isEmpty());

        QCOMPARE(service.dernierEchec().message, refus);
        if (!refus.isEmpty())
            QCOMPARE(empreinte(), avant);
        // Accepted, 5 + 10 − 4 = 11; refused, the stock stays at 15.
        QCOMPARE(stock(a), refus.isEmpty() ? 11.0 : 15.0);
        const auto compte = [&](int e) {
            return QString::number(surCommande(id, e).first) + u' ' +
                   QString::number(chezFournisseur(f, e).first);
        };
        QCOMPARE(compte(casierA) + u" | "_s + compte(casierB), attendu);
    }

    void annulerCommandeRecueSoldee_data() {
        QTest::addColumn<double>("payeEnPlus"); // paid on the order beyond its direct payment
        QTest::addColumn<double>("variationSolde");
        QTest::addColumn<QString>("ligneAjoutee");
        // 5000 paid directly plus 10000 more settles the 15000 exactly, so no settlement entry is
        // written.
        QTest::newRow("fully paid") << 10000.0 << 0.0 << QString();
        // 20000 more pays 10000 beyond the debt; the cancellation gives it back as a debit of
        // 10000, raising the balance by that much.
        QTest::newRow("paid beyond") << 20000.0 << 10000.0 << u"debit:10000"_s;
    }

    void annulerCommandeRecueSoldee() {
        QFETCH(double, payeEnPlus);
        QFETCH(double, variationSolde);
        QFETCH(QString, ligneAjoutee);
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur();
        const int id = *service.enregistrerCommandeDirecte(u"2026-03-10"_s, {}, f,
                                                           {marchandise(a, 10, 1500)}, 5000);
        // The extra payment is inserted directly under the order's own reference.
        sql(u"INSERT INTO fournisseur_transactions (fournisseur_id, type, montant, ref_source) "
            "VALUES (:f, 'paiement', :m, :ref)"_s,
            {{u"f"_s, f}, {u"m"_s, payeEnPlus}, {u"ref"_s, u"APPRO-"_s + QString::number(id)}});
        const double avant = solde(f);
        const int lignes = static_cast<int>(compte(id).size());

        QVERIFY(service.annulerCommandeRecue(id));

        QCOMPARE(solde(f), avant + variationSolde);
        // The order's own entries are left as they were; only entries under "ANNUL-APPRO-" are
        // added.
        QCOMPARE(compte(id).size(), lignes);
        const QList<Row> tx =
            sql(u"SELECT * FROM fournisseur_transactions WHERE ref_source = :ref"_s,
                {{u"ref"_s, u"ANNUL-APPRO-"_s + QString::number(id)}})
                .rows;
        QCOMPARE(tx.size(), ligneAjoutee.isEmpty() ? 0 : 1);
        if (!ligneAjoutee.isEmpty())
            QCOMPARE(RowReader::text(tx.last(), u"type"_s) + u':' +
                         QString::number(RowReader::real(tx.last(), u"montant"_s)),
                     ligneAjoutee);
        // The order's account and its reversal end at 0 either way.
        QCOMPARE(valeur(u"SELECT SUM(CASE WHEN type = 'debit' THEN montant ELSE -montant END) "
                        "FROM fournisseur_transactions WHERE ref_source IN (:ref, :annul)"_s,
                        {{u"ref"_s, u"APPRO-"_s + QString::number(id)},
                         {u"annul"_s, u"ANNUL-APPRO-"_s + QString::number(id)}}),
                 0.0);
    }

    // ---- amounts to the cent ----

    // Fractional quantities at prices in cents: 2.5 × 100.33 + 1.25 × 40.13 = 300.9875,
    // which is owed as 300.99, and a payment of exactly that much is accepted.
    void montantsAuCentime_data() {
        QTest::addColumn<QString>("operation");
        // Each operation must round the same sum to 300.99.
        QTest::newRow("placing") << u"commande"_s;
        QTest::newRow("receipt") << u"reception"_s;
        QTest::newRow("direct order") << u"directe"_s;
    }

    void montantsAuCentime() {
        QFETCH(QString, operation);
        const int a = produit(u"Castel"_s, 0);
        const int b = produit(u"Flag"_s, 0);
        const int f = fournisseur();
        int id = 0;
        if (operation == u"directe"_s) {
            // Paid exactly 300.99, which is accepted: the payment is checked against the total
            // rounded to the cent.
            id = *service.enregistrerCommandeDirecte(
                u"2026-03-10"_s, {}, f, {marchandise(a, 2.5, 100.33), marchandise(b, 1.25, 40.13)},
                300.99);
        } else {
            id = *service.saveAppro(f, {commandee(a, 2.5, 100.33), commandee(b, 1.25, 40.13)}, {});
            if (operation == u"reception"_s)
                QVERIFY(service.recevoirAppro(
                    id, u"2026-03-10"_s, {},
                    {recue(ligneDe(id, a), 2.5, 100.33), recue(ligneDe(id, b), 1.25, 40.13)}));
        }

        QCOMPARE(valeur(u"SELECT montant_total FROM approvisionnements WHERE id = :id"_s,
                        {{u"id"_s, id}}),
                 300.99);
        if (operation == u"commande"_s)
            return;
        QCOMPARE(stock(a), 2.5);
        QCOMPARE(valeur(u"SELECT montant FROM fournisseur_transactions WHERE type = 'debit'"_s),
                 300.99);
        // The direct order's payment clears its debt; a receipt leaves the 300.99 owed.
        QCOMPARE(solde(f), operation == u"directe"_s ? 0.0 : 300.99);
    }

    // ---- an order that fails half-way ----

    // The server refuses one step after others have run (a line, a journal row, a supplier
    // account entry): the operation fails and leaves everything as it was, the steps that
    // had already run included.
    void echecEnCoursDeRoute_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("ligne"); // the debug line's start; empty: none
        // Each row names the table that fails, the SQL condition under which a row written there
        // fails, and the debug line the refusal logs; placing expects none.
        QTest::newRow("placing: second line")
            << u"commande"_s << u"lignes_approvisionnement"_s << u"NEW.quantite = 7"_s << QString();
        // The journal row of 7 is the second product's, written after the first product's row of
        // 3.
        QTest::newRow("receipt: second journal row")
            << u"reception"_s << u"mouvements_stock"_s << u"NEW.quantite = 7"_s
            << u"✗ recevoirAppro: panne"_s;
        // "TRUE" fails any entry, here the receipt's debit, after stock and journal are written.
        QTest::newRow("receipt: supplier debt") << u"reception"_s << u"fournisseur_transactions"_s
                                                << u"TRUE"_s << u"✗ recevoirAppro: panne"_s;
        // The payment comes after the stock and the debit have already been written.
        QTest::newRow("direct order: payment after stock and debt")
            << u"directe"_s << u"fournisseur_transactions"_s << u"NEW.type = 'paiement'"_s
            << u"✗ enregistrerCommandeDirecte: panne"_s;
        // Going from 2 to 7 on the second product writes a journal row of 7, after the first
        // product's change from 4 to 1.
        QTest::newRow("change: new journal row")
            << u"modification"_s << u"mouvements_stock"_s << u"NEW.quantite = 7"_s
            << u"✗ modifierCommandeRecue: panne"_s;
        // The settlement entry of the cancellation is written after the goods have already gone
        // out.
        QTest::newRow("cancellation: settlement after stock out")
            << u"annulation"_s << u"fournisseur_transactions"_s
            << u"NEW.motif = 'Annulation commande reçue'"_s << u"✗ annulerCommandeRecue: panne"_s;
    }

    void echecEnCoursDeRoute() {
        QFETCH(QString, operation);
        QFETCH(QString, table);
        QFETCH(QString, condition);
        QFETCH(QString, ligne);
        const int e = emballage();
        const int a = produit(u"Castel"_s, 5, e);
        const int b = produit(u"Flag"_s, 1, e);
        const int f = fournisseur(1000);
        sql(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 6)"_s,
            {{u"e"_s, e}});
        // A pending order for the receipt case, and a received one, paid 1000, for the change and
        // cancellation cases.
        const int enAttente =
            *service.saveAppro(f, {commandee(a, 3, 500), commandee(b, 7, 400)}, {});
        const int livree = *service.enregistrerCommandeDirecte(
            u"2026-03-10"_s, {}, f, {marchandise(a, 4, 500), marchandise(b, 2, 400)}, 1000);
        // The fingerprint is taken before the failure is installed, so it also covers what the
        // setup wrote.
        const QString avant = empreinte();
        // The result is kept in a local until the end of the slot, so the failure stays in force
        // for the call below.
        auto retirer = EtatBase::panne(table, condition);
        if (!ligne.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(ligne));

        bool reussi = true;
        if (operation == u"commande"_s)
            reussi =
                service.saveAppro(f, {commandee(a, 2, 500), commandee(b, 7, 400)}, {}).has_value();
        else if (operation == u"reception"_s)
            reussi = service.recevoirAppro(
                enAttente, u"2026-03-11"_s, {vides(e, 2)},
                {recue(ligneDe(enAttente, a), 3, 500), recue(ligneDe(enAttente, b), 7, 400)});
        else if (operation == u"directe"_s)
            reussi = service
                         .enregistrerCommandeDirecte(u"2026-03-11"_s, {vides(e, 2)}, f,
                                                     {marchandise(a, 2, 500)}, 500)
                         .has_value();
        else if (operation == u"modification"_s)
            reussi =
                service.modifierCommandeRecue(DonneesTest::commandeChargee(livree),
                                              {marchandise(a, 1, 500), marchandise(b, 7, 400)}, 0);
        else
            reussi = service.annulerCommandeRecue(livree);

        QVERIFY(!reussi);
        // Equal fingerprints show that the steps written before the failing one were undone too.
        QCOMPARE(empreinte(), avant);
    }

    // One transaction writes through two areas' writers, the stock journal and a supplier's
    // account; the second fails and the step that called it carries on as if nothing had
    // happened: the transaction still rolls back whole instead of committing the stock.
    void echecDUnEcrivainPartage() {
        const int a = produit(u"Castel"_s, 5);
        const int f = fournisseur(1000);
        const QString avant = empreinte();
        auto retirer = EtatBase::panne(u"fournisseur_transactions"_s, u"TRUE"_s);

        // The shared transaction still throws this exception, though the lambda itself returns
        // normally after dropping the failure.
        QVERIFY_THROWS_EXCEPTION(
            EtapeEchoueeException, TestDatabase::service().transaction([&](Connexion &cx) {
                JournalStock::Ligne l;
                l.produitId = a;
                l.type = u"entree"_s;
                l.quantite = 3;
                l.motif = u"Réception"_s;
                // The stock move of 3 runs first and succeeds, inside the same transaction.
                JournalStock::deplacer(cx, l, 3);
                try {
                    // Fails, as every supplier entry does here; the catch drops the error, and the
                    // transaction must still not commit the stock.
                    CompteFournisseur::ecrire(
                        cx, {f, u"debit"_s, 300, u"Réception"_s, u"APPRO-1"_s, QVariant()});
                } catch (const DatabaseException &) {
                    // A careless step: the failure is dropped.
                }
            }));
        // Nothing committed: the stock and the journal are as before the transaction.
        QCOMPARE(empreinte(), avant);
    }
};

// Builds a main without a GUI that runs every private slot; the moc include supplies the
// meta-object code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestApproService)
#include "test_appro_service.moc"
