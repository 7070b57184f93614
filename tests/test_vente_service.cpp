// The sale's storage against the real server: amounts and their clamps, the split test,
// cash and credit for an account customer, a partner and a walk-in buyer, packaging,
// the stock journal, the register lock, and a failure half-way that leaves nothing.
#include "models/caisse/caisse_verrouillee_exception.h"
#include "models/ventes/repartition_paiement_exception.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/ventes/vente_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// Every helper and test reaches the server through this one shared service, so they all see the
// same rows.
DatabaseService &db() {
    return TestDatabase::service();
}

// Ids of the fixtures one test needs; each stays 0 until monde() creates its row.
struct Monde {
    int caisse = 0;
    int vendeur = 0;
    int castel = 0; // stock 100, in crates
    int eau = 0;    // stock 50, no packaging
    int casier = 0; // deposit 1 000
};

// The seller is the cashier signed in on `auth`.
Monde monde(AuthService &auth) {
    Monde m;
    m.caisse = DonneesTest::caisse({.nom = u"Comptoir"_s});
    // The register must exist first, because the signed-in cashier is tied to it through caisseId;
    // the id returned is the one sales record as cree_par.
    m.vendeur =
        SessionTest::ouvrir(auth, {.nom = u"Koffi"_s, .role = u"caissier"_s, .caisseId = m.caisse});
    m.casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
    // Created after the crate type so that its emballageId can point at it.
    m.castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 100, .emballageId = m.casier});
    m.eau = DonneesTest::produit({.nom = u"Eau"_s, .stock = 50});
    return m;
}

// 10 Castel at 1 000 (10 000) with their 10 crates, paid exactly in cash.
NouvelleVente venteDe(const Monde &m) {
    // Worked numbers: 10 × 1 000 = 10 000 of drinks, 10 crates delivered and 0 returned. Paid
    // amount and cash part both equal the total, so the split check passes and tests change only
    // the fields they probe.
    NouvelleVente v;
    v.caisseId = m.caisse;
    v.lignes = {ligneVente(m.castel, u"Castel"_s, 10, 1000)};
    v.emballages = {emballageVendu(m.casier, 10, 0)};
    v.montantPaye = 10000;
    v.montantEspeces = 10000;
    return v;
}

Row folio(int id) {
    // first() assumes the folio exists; tests call this only after checking that saveVente
    // returned an id.
    return db().query(u"SELECT * FROM folios WHERE id = :id"_s, {{u"id"_s, id}}).first();
}

double colonne(const QString &table, const QString &col, int id) {
    // The table and column names are joined into the SQL text and only the id is bound; reel
    // returns the single value as a double.
    return reel(u"SELECT "_s + col + u" FROM "_s + table + u" WHERE id = :id"_s, {{u"id"_s, id}});
}

double detenu(const QString &table, int compte, int emballageId) {
    // Both holding tables key the holder as client_id, so one helper serves customers and partners
    // alike.
    return reel(u"SELECT quantite FROM "_s + table +
                    u" WHERE client_id = :c AND "
                    "emballage_id = :e"_s,
                {{u"c"_s, compte}, {u"e"_s, emballageId}});
}

// Everything a sale writes, to show that a refused or failed sale wrote nothing.
QString traces() {
    QStringList n;
    // Row counts of every table a sale can insert into, in a fixed order, so that a single extra
    // row changes the string.
    for (const QString &t : {u"folios"_s, u"folio_lignes"_s, u"folio_emballages"_s, u"paiements"_s,
                             u"mouvements_stock"_s, u"stock_emballages"_s, u"client_emballages"_s,
                             u"client_affinite_emballages"_s})
        n << QString::number(compter(t));
    // Ordering each GROUP_CONCAT by id keeps the string stable between two calls, so equal strings
    // mean equal stock levels and equal balances and deposits.
    n << valeur(u"SELECT GROUP_CONCAT(stock_actuel ORDER BY id) FROM tarifs"_s).toString()
      << valeur(u"SELECT GROUP_CONCAT(CONCAT(solde, '/', consigne) ORDER BY id) FROM clients"_s)
             .toString()
      << valeur(u"SELECT GROUP_CONCAT(CONCAT(solde, '/', consigne) ORDER BY id) "
                "FROM clients_affinite"_s)
             .toString();
    // Joined with spaces so that a test compares the whole before/after snapshot with one
    // QCOMPARE.
    return n.join(u' ');
}

} // namespace

class TestVenteService : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    // Declared after auth on purpose: members are built in declaration order, and the service
    // takes the auth object whose signed-in cashier becomes the seller.
    VenteService service{TestDatabase::service(), auth};

private slots:
    // Runs once for the whole suite, before any test function.
    void initTestCase() { TestDatabase::preparer(u"vente_service"_s); }
    // Runs before every test function and every data row, so each starts from the emptied database
    // and the ids created earlier do not carry over.
    void init() { TestDatabase::vider(); }

    // The money tables' defaults that every reader relies on.
    void schema_data() {
        // Each row inserts only the columns the table requires, so every other column takes the
        // server's default.
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("statut");
        // An empty expected status means that table's statut is not checked.
        QTest::newRow("folios") << u"INSERT INTO folios () VALUES ()"_s << u"ferme"_s;
        QTest::newRow("caisses_arrets")
            << u"INSERT INTO caisses_arrets () VALUES ()"_s << u"actif"_s;
        QTest::newRow("versements_client")
            << u"INSERT INTO versements_client (client_id) VALUES (1)"_s << u"actif"_s;
        QTest::newRow("versements_affinite")
            << u"INSERT INTO versements_affinite (client_id) VALUES (1)"_s << u"actif"_s;
        QTest::newRow("ventes_emballages")
            << u"INSERT INTO ventes_emballages () VALUES ()"_s << u"actif"_s;
        QTest::newRow("retour_boisson")
            << u"INSERT INTO retour_boisson (boisson_id) VALUES (1)"_s << u"actif"_s;
        QTest::newRow("depenses") << u"INSERT INTO depenses (date) VALUES (CURDATE())"_s << u""_s;
        QTest::newRow("versements_bancaires")
            << u"INSERT INTO versements_bancaires (date, banque_id) VALUES (CURDATE(), 1)"_s
            << u""_s;
        QTest::newRow("paiements") << u"INSERT INTO paiements (folio_id) VALUES (1)"_s << u""_s;
    }
    void schema() {
        QFETCH(QString, insert);
        QFETCH(QString, statut);
        // Takes the third space-separated word: "INSERT INTO folios () VALUES ()" gives "folios",
        // the table to read the new row back from.
        const QString table = insert.section(u' ', 2, 2);
        // lastInsertId is the id the server gave the row just inserted.
        const int id = static_cast<int>(db().query(insert).lastInsertId);
        const Row r =
            db().query(u"SELECT * FROM "_s + table + u" WHERE id = :id"_s, {{u"id"_s, id}}).first();
        if (!statut.isEmpty())
            QCOMPARE(RowReader::text(r, u"statut"_s), statut);
        // Stamped by the server, to the microsecond.
        QCOMPARE(RowReader::text(r, u"created_at"_s).size(), 26);
        // A customer created through the helper must read back active, with actif as the text "1".
        const int nouveau = DonneesTest::client({.nom = u"Nouveau"_s});
        QCOMPARE(RowReader::text(
                     db().query(u"SELECT actif FROM clients WHERE id = :id"_s, {{u"id"_s, nouveau}})
                         .first(),
                     u"actif"_s),
                 u"1"_s);
    }

    // The catalogue: active products by name, each column in its field, NULLs as defaults.
    void catalogue() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        // "Bière " (6 characters) plus 140 x gives 146 characters, to show that a long name comes
        // back whole.
        const QString longNom = u"Bière "_s + QString(140, u'x');
        const int castel = DonneesTest::produit({.nom = longNom,
                                                 .categorie = u"biere"_s,
                                                 .unite = u"bouteille"_s,
                                                 .stock = 12.5,
                                                 .stockMinimum = 3,
                                                 .prixAchat = 450.5,
                                                 .pvStandard = 600,
                                                 .emballageId = casier});
        // The special prices and overdraft selling are set by SQL, so the reader is tested on
        // columns the helper does not fill.
        db().query(u"UPDATE tarifs SET pv_special1 = 580, pv_special2 = 570.25, pv_special3 = 560, "
                   "vente_a_decouvert = 1 WHERE id = :id"_s,
                   {{u"id"_s, castel}});
        // A NULL category, with no unit given, must come back as the defaults "autre" and "unité"
        // checked below.
        const int eau = DonneesTest::produit({.nom = u"Eau"_s, .categorie = std::nullopt});
        // An inactive product is left out of the catalogue, which is why two products are expected
        // and not three.
        DonneesTest::produit({.nom = u"Ancienne"_s, .actif = false});

        // Sorted by name, "Bière …" comes before "Eau", so the first entry is the long-named
        // product.
        const QList<StockProduit> p = *service.getProduits().valeur;
        QCOMPARE(p.size(), 2);
        const StockProduit &b = p.at(0);
        QCOMPARE(b.id, castel);
        QCOMPARE(b.nom, longNom);
        QCOMPARE(b.categorie, u"biere"_s);
        QCOMPARE(b.unite, u"bouteille"_s);
        QCOMPARE(b.prixAchat, 450.5);
        QCOMPARE(b.stockActuel, 12.5);
        QCOMPARE(b.stockMinimum, 3.0);
        QCOMPARE(b.pvStandard, 600.0);
        QCOMPARE(b.pvSpecial1, 580.0);
        QCOMPARE(b.pvSpecial2, 570.25);
        QCOMPARE(b.pvSpecial3, 560.0);
        // A product with packaging carries its type's id; one without it carries an empty
        // optional, not 0.
        QCOMPARE(b.emballageId, std::optional<int>(casier));
        QVERIFY(b.venteADecouvert);
        const StockProduit &e = p.at(1);
        QCOMPARE(e.id, eau);
        QCOMPARE(e.categorie, u"autre"_s);
        QCOMPARE(e.unite, u"unité"_s);
        QCOMPARE(e.emballageId, std::optional<int>());
        QVERIFY(!e.venteADecouvert);
    }

    void panierVide() {
        const Monde m = monde(auth);
        NouvelleVente v = venteDe(m);
        // With no lines the sale is refused quietly: an empty optional, no exception, and no folio
        // row.
        v.lignes.clear();
        QCOMPARE(service.saveVente(v), std::optional<int>());
        QCOMPARE(compter(u"folios"_s), 0);
    }

    // Discount clamped to 0 ... drinks total; total = drinks - discount + deposit.
    void remise_data() {
        QTest::addColumn<double>("remise");
        QTest::addColumn<double>("consignation");
        QTest::addColumn<double>("appliquee");
        QTest::addColumn<double>("total");
        // 10 000 of drinks minus 1 500 with no deposit gives 8 500.
        QTest::newRow("ordinary") << 1500.0 << 0.0 << 1500.0 << 8500.0;
        // 25 000 is cut to the 10 000 of drinks, leaving only the 2 000 deposit as the total.
        QTest::newRow("above the drinks") << 25000.0 << 2000.0 << 10000.0 << 2000.0;
        // A negative discount is raised to 0: 10 000 + 2 000 = 12 000.
        QTest::newRow("negative") << -300.0 << 2000.0 << 0.0 << 12000.0;
    }
    void remise() {
        QFETCH(double, remise);
        QFETCH(double, consignation);
        QFETCH(double, appliquee);
        QFETCH(double, total);
        const Monde m = monde(auth);
        NouvelleVente v = venteDe(m);
        v.remise = remise;
        v.consignation = consignation;
        // Paying exactly the expected total keeps the split equal to the amount due, so only the
        // clamp is under test.
        v.montantPaye = total;
        v.montantEspeces = total;

        const std::optional<int> id = service.saveVente(v);

        QVERIFY(id);
        const Row f = folio(*id);
        QCOMPARE(RowReader::real(f, u"remise"_s), appliquee);
        QCOMPARE(RowReader::real(f, u"montant_total"_s), total);
        // The payment row carries the same total as the folio.
        QCOMPARE(reel(u"SELECT montant FROM paiements WHERE folio_id = :f"_s, {{u"f"_s, *id}}),
                 total);
    }

    // A cash sale's split may pass the amount due by 0.01 at most; a credit sale is never
    // tested. Amount due = total - credit used + debt settled, at least 0.
    void repartition_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("soldeUtilise");
        QTest::addColumn<double>("especes");
        QTest::addColumn<double>("mobile");
        QTest::addColumn<QString>("refus");
        QTest::newRow("equal") << u"cash"_s << 0.0 << 6000.0 << 4000.0 << u""_s;
        // 0.01 over the amount due is still within the allowed margin.
        QTest::newRow("0.01 above") << u"cash"_s << 0.0 << 6000.0 << 4000.01 << u""_s;
        // 0.02 is over the margin, and the message shows both amounts rounded to whole units.
        QTest::newRow("0.02 above")
            << u"cash"_s << 0.0 << 6000.0 << 4000.02
            << u"La répartition des moyens de paiement (10000) dépasse le montant dû (10000)."_s;
        // Due = 10 000 − 2 499.5 = 7 500.5, shown as 7 501; paid = 7 501.5, shown as 7 502, which
        // is 1 over.
        QTest::newRow("1 above, halves rounded away from zero")
            << u"cash"_s << 2499.5 << 7500.5 << 1.0
            << u"La répartition des moyens de paiement (7502) dépasse le montant dû (7501)."_s;
        // Due = max(0, 10 000 − 20 000) = 0, so 0.01 paid is still within the margin.
        QTest::newRow("credit used beyond the total")
            << u"cash"_s << 20000.0 << 0.01 << 0.0 << u""_s;
        // With 0 due, 1 paid is refused.
        QTest::newRow("credit used beyond the total, 1 paid")
            << u"cash"_s << 20000.0 << 1.0 << 0.0
            << u"La répartition des moyens de paiement (1) dépasse le montant dû (0)."_s;
        // A credit sale is never checked against the amount due, so 15 000 against 10 000 goes
        // through.
        QTest::newRow("credit sale not tested") << u"credit"_s << 0.0 << 15000.0 << 0.0 << u""_s;
    }
    void repartition() {
        QFETCH(QString, mode);
        QFETCH(double, soldeUtilise);
        QFETCH(double, especes);
        QFETCH(double, mobile);
        QFETCH(QString, refus);
        const Monde m = monde(auth);
        NouvelleVente v = venteDe(m);
        // The credit used is an account's.
        v.clientId = DonneesTest::client({.nom = u"Awa"_s, .solde = -30000});
        // The balance as the screen read it, here equal to the stored one; a negative balance is
        // money the customer has in hand.
        v.soldeCompteLu = -30000;
        v.mode = mode;
        v.soldeUtilise = soldeUtilise;
        v.montantEspeces = especes;
        v.montantMobile = mobile;
        // The paid amount is the sum of the split, so cash and mobile money are the only parts.
        v.montantPaye = especes + mobile;
        // Snapshot taken after every fixture is in place, so any later difference can only come
        // from the sale.
        const QString avant = traces();

        QString message;
        std::optional<int> id;
        // A split refusal comes as an exception; the message stays empty when the sale is stored.
        try {
            id = service.saveVente(v);
        } catch (const RepartitionPaiementException &e) {
            message = e.message();
        }

        QCOMPARE(message, refus);
        // An id means the sale was stored; a refusal leaves no id and, as checked next, no trace.
        QCOMPARE(id.has_value(), refus.isEmpty());
        if (!refus.isEmpty())
            QCOMPARE(traces(), avant);
    }

    // The account customer's balance and deposit, and the payment row.
    void clientACompte_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("paye");
        QTest::addColumn<double>("versCompte");
        QTest::addColumn<double>("soldeUtilise");
        QTest::addColumn<double>("detteReglee");
        QTest::addColumn<double>("consignation");
        QTest::addColumn<double>("soldeInitial");
        QTest::addColumn<double>("soldeFinal");     // from soldeInitial
        QTest::addColumn<double>("consigneFinale"); // from a deposit of 1 000
        QTest::addColumn<double>("versCompteStocke");
        QTest::addColumn<bool>("paiement");
        // Drinks 10 000.
        QTest::newRow("cash, exact") << u"cash"_s << 10000.0 << 0.0 << 0.0 << 0.0 << 0.0 << 5000.0
                                     << 5000.0 << 1000.0 << 0.0 << true;
        // 12 000 paid, 1 500 of the change kept on the account: 5 000 − 1 500 = 3 500.
        QTest::newRow("cash, change kept") << u"cash"_s << 12000.0 << 1500.0 << 0.0 << 0.0 << 0.0
                                           << 5000.0 << 3500.0 << 1000.0 << 1500.0 << true;
        // Asks to keep 5 000 when the change is only 12 000 − 10 000 = 2 000; only 2 000 is
        // stored, and the balance becomes 3 000.
        QTest::newRow("cash, kept beyond the change")
            << u"cash"_s << 12000.0 << 5000.0 << 0.0 << 0.0 << 0.0 << 5000.0 << 3000.0 << 1000.0
            << 2000.0 << true;
        // Due = 10 000 + 2 000 deposit + 5 000 debt = 17 000: the debt falls to 0 and the deposit
        // rises from 1 000 to 3 000.
        QTest::newRow("cash, debt settled and deposit")
            << u"cash"_s << 17000.0 << 0.0 << 0.0 << 5000.0 << 2000.0 << 5000.0 << 0.0 << 3000.0
            << 0.0 << true;
        // Nothing paid: the balance grows by the 10 000 of drinks, and no payment row is written.
        QTest::newRow("credit, no advance") << u"credit"_s << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                            << 5000.0 << 15000.0 << 1000.0 << 0.0 << false;
        // 5 000 + 10 000 − 4 000 paid = 11 000; the 700 to keep is ignored on credit, so 0 is
        // stored.
        QTest::newRow("credit, advance, change kept ignored")
            << u"credit"_s << 4000.0 << 700.0 << 0.0 << 0.0 << 0.0 << 5000.0 << 11000.0 << 1000.0
            << 0.0 << true;
        // A credit of 3 000 (balance −3 000) is used: 7 000 is due and paid, and the balance ends
        // at 0.
        QTest::newRow("credit used") << u"cash"_s << 7000.0 << 0.0 << 3000.0 << 0.0 << 0.0
                                     << -3000.0 << 0.0 << 1000.0 << 0.0 << true;
    }
    void clientACompte() {
        QFETCH(QString, mode);
        QFETCH(double, paye);
        QFETCH(double, versCompte);
        QFETCH(double, soldeUtilise);
        QFETCH(double, detteReglee);
        QFETCH(double, consignation);
        QFETCH(double, soldeInitial);
        QFETCH(double, soldeFinal);
        QFETCH(double, consigneFinale);
        QFETCH(double, versCompteStocke);
        QFETCH(bool, paiement);
        const Monde m = monde(auth);
        const int awa =
            DonneesTest::client({.nom = u"Awa"_s, .solde = soldeInitial, .consigne = 1000});
        NouvelleVente v = venteDe(m);
        v.clientId = awa;
        v.soldeCompteLu = soldeInitial;
        v.mode = mode;
        v.montantPaye = paye;
        // On credit every amount paid is cash; on a cash sale the part kept on the account is
        // taken out of the cash, and the clamp below keeps the split at the amount due.
        v.montantEspeces = mode == u"credit"_s ? paye : paye - versCompte;
        v.versCompte = versCompte;
        v.soldeUtilise = soldeUtilise;
        v.detteReglee = detteReglee;
        v.consignation = consignation;
        if (mode != u"credit"_s) // the split fills the amount due, never more
            v.montantEspeces =
                std::min(v.montantEspeces, 10000.0 + consignation - soldeUtilise + detteReglee);

        // Every row here is expected to succeed; the data only vary what ends up on the account
        // and the folio.
        const std::optional<int> id = service.saveVente(v);

        QVERIFY(id);
        QCOMPARE(colonne(u"clients"_s, u"solde"_s, awa), soldeFinal);
        QCOMPARE(colonne(u"clients"_s, u"consigne"_s, awa), consigneFinale);
        const Row f = folio(*id);
        QCOMPARE(RowReader::integer(f, u"client_id"_s), awa);
        QVERIFY(RowReader::isNull(f, u"client_affinite_id"_s));
        QCOMPARE(RowReader::text(f, u"mode_paiement"_s), mode);
        QCOMPARE(RowReader::real(f, u"vers_compte"_s), versCompteStocke);
        QCOMPARE(RowReader::text(f, u"statut"_s), u"ferme"_s);
        // A stored sale is closed at once, with its closing date set.
        QVERIFY(!RowReader::isNull(f, u"date_fermeture"_s));
        // The payment row exists only when something was paid, which the paiement column gives for
        // each row.
        QCOMPARE(compter(u"paiements"_s), paiement ? 1 : 0);
        if (paiement)
            QCOMPARE(
                reel(u"SELECT montant_paye FROM paiements WHERE folio_id = :f"_s, {{u"f"_s, *id}}),
                paye);
    }

    // A walk-in buyer without an account changes no account; empty names are NULL.
    void passantSansCompte() {
        const Monde m = monde(auth);
        // An account exists but the sale does not name it, so its balance must stay 5 000.
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = 5000, .consigne = 0});
        NouvelleVente v = venteDe(m);
        v.mode = u"credit"_s;
        v.montantPaye = 10000;
        // Only the phone is given; the name, left empty, is stored as NULL.
        v.clientTelCache = u"0700"_s;

        const std::optional<int> id = service.saveVente(v);

        QVERIFY(id);
        const Row f = folio(*id);
        QVERIFY(RowReader::isNull(f, u"client_id"_s));
        QVERIFY(RowReader::isNull(f, u"client_nom_cache"_s));
        QCOMPARE(RowReader::text(f, u"client_tel_cache"_s), u"0700"_s);
        QCOMPARE(colonne(u"clients"_s, u"solde"_s, awa), 5000.0);
        // The folio records as its creator the cashier signed in through auth.
        QCOMPARE(RowReader::integer(f, u"cree_par"_s), m.vendeur);
    }

    // The partner's balance, deposit and holdings are written with the sale.
    void partenaire() {
        const Monde m = monde(auth);
        // The partner starts at −500, a credit the sale uses in full.
        const int bar = DonneesTest::affinite({.nom = u"Bar"_s, .solde = -500, .consigne = 0});
        NouvelleVente v = venteDe(m);
        v.clientAffiniteId = bar;
        v.clientNomCache = u"Bar"_s;
        v.mode = u"credit"_s;
        v.consignation = 2000;
        v.soldeUtilise = 500;
        v.soldeCompteLu = -500;
        v.montantPaye = 3000;
        v.montantEspeces = 3000;
        v.versCompte = 100; // nothing is kept on a credit sale
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s, .valeur = 100});
        // Crates: 10 delivered, 8 returned, so 2 held. Bottles: none delivered, 4 returned, so −4
        // held.
        v.emballages = {emballageVendu(m.casier, 10, 8), emballageVendu(bouteille, 0, 4)};

        const std::optional<int> id = service.saveVente(v);

        QVERIFY(id);
        // Due 10 000 + 2 000 - 500 = 11 500; 3 000 paid: 8 500 left, plus the credit used.
        QCOMPARE(colonne(u"clients_affinite"_s, u"solde"_s, bar), 8500.0);
        // The deposit starts at 0 and takes the 2 000 of the sale.
        QCOMPARE(colonne(u"clients_affinite"_s, u"consigne"_s, bar), 2000.0);
        QCOMPARE(detenu(u"client_affinite_emballages"_s, bar, m.casier), 2.0);
        QCOMPARE(detenu(u"client_affinite_emballages"_s, bar, bouteille), -4.0);
        QCOMPARE(RowReader::integer(folio(*id), u"client_affinite_id"_s), bar);
        // The 100 asked to be kept on a credit sale is stored as 0.
        QCOMPARE(RowReader::real(folio(*id), u"vers_compte"_s), 0.0);
    }

    // A walk-in sale that needs an account and names none creates the partner account in
    // its own transaction, behind the name's lock: a name stored, or being created on another
    // workstation meanwhile, is refused with the sale; a sale refused for any reason leaves
    // no account behind, so that the cashier's retry finds the name free.
    void partenaireCreeParLaVente_data() {
        QTest::addColumn<QString>("stocke"); // an account's name stored before
        QTest::addColumn<QString>("autre");  // the name another workstation is creating
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<int>("fatou"); // the accounts that bear the name afterwards
        // The refusal text for a name already taken, shared by the two rows that expect it.
        const QString pris = u"Un client \"Fatou\" existe déjà — choisissez un autre nom"_s;
        // Expected counts are of accounts named Fatou afterwards: 1 when the sale creates it, 0
        // when the sale is refused.
        QTest::newRow("a free name") << QString() << QString() << 10.0 << QString() << 1;
        QTest::newRow("another name, meanwhile")
            << QString() << u"Fanta"_s << 10.0 << QString() << 1;
        // The stored name is in lowercase, yet it still blocks "Fatou", and the count query finds
        // it as the one account.
        QTest::newRow("the name stored") << u"fatou"_s << QString() << 10.0 << pris << 1;
        // The other workstation creates "Fatou" itself: the sale is refused, and that pending
        // account is the one counted.
        QTest::newRow("the same name, meanwhile") << QString() << u"Fatou"_s << 10.0 << pris << 1;
        // 500 Castel against a stock of 100: the refusal comes after the account would have been
        // created, and no account may remain.
        QTest::newRow("sale refused, stock short")
            << QString() << QString() << 500.0
            << u"Stock insuffisant pour « Castel » : disponible 100, demandé 500."_s << 0;
    }
    void partenaireCreeParLaVente() {
        QFETCH(QString, stocke);
        QFETCH(QString, autre);
        QFETCH(double, quantite);
        QFETCH(QString, refus);
        QFETCH(int, fatou);
        const Monde m = monde(auth);
        if (!stocke.isEmpty())
            DonneesTest::affinite({.nom = stocke});
        NouvelleVente v = venteDe(m);
        // The crate count follows the quantity, so the short-stock row asks for 500 crates too.
        v.lignes.first().quantite = quantite;
        v.emballages = {emballageVendu(m.casier, quantite, 0)};
        v.mode = u"credit"_s;
        // 4 000 paid on a credit sale of 10 000.
        v.montantPaye = v.montantEspeces = 4000;
        // The padded name must be stored without the spaces, since the account is looked up
        // afterwards as "Fatou".
        v.clientNomCache = u" Fatou "_s;
        v.clientTelCache = u"70 00 11 22"_s;
        v.creerCompteAffinite = true;
        const QString avant = traces();

        std::optional<int> id;
        // Runs the insert from another connection and holds it while the sale is stored; with an
        // empty list nothing is held.
        ChangementTenu autrePoste(
            autre.isEmpty() ? QStringList()
                            : QStringList{u"INSERT INTO clients_affinite (nom) VALUES (:nom)"_s},
            {{u"nom"_s, autre}});
        autrePoste.pendant([&] { id = service.saveVente(v); });

        // On success the last failure message is empty, matching the rows with no refusal.
        QCOMPARE(service.dernierEchec().message, refus);
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM clients_affinite WHERE nom = 'Fatou'"_s).toInt(),
                 fatou);
        if (!refus.isEmpty()) {
            QVERIFY(!id);
            // The other workstation's account aside, nothing was written.
            db().query(u"DELETE FROM clients_affinite WHERE nom = :nom"_s, {{u"nom"_s, autre}});
            QCOMPARE(traces(), avant);
            return;
        }
        QVERIFY(id);
        const int bar = valeur(u"SELECT id FROM clients_affinite WHERE nom = 'Fatou'"_s).toInt();
        QCOMPARE(RowReader::integer(folio(*id), u"client_affinite_id"_s), bar);
        QCOMPARE(
            valeur(u"SELECT telephone FROM clients_affinite WHERE id = :id"_s, {{u"id"_s, bar}})
                .toString(),
            u"70 00 11 22"_s);
        // A new account at 0 takes 10 000 − 4 000 = 6 000.
        QCOMPARE(colonne(u"clients_affinite"_s, u"solde"_s, bar), 6000.0);
        // 10 crates delivered and none returned are all held by the new account.
        QCOMPARE(detenu(u"client_affinite_emballages"_s, bar, m.casier), 10.0);
    }

    // Delivered 3 and returned 5 for a customer: the row as given, 5 empties into the
    // shop, 2 fewer held; a second sale adds to the same rows; 0/0 writes nothing.
    void emballages() {
        const Monde m = monde(auth);
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s, .valeur = 100});
        const int soda =
            DonneesTest::produit({.nom = u"Soda"_s, .stock = 50, .emballageId = bouteille});
        // A type sold with 0 delivered and 0 returned, which must leave no row anywhere.
        const int vide = DonneesTest::emballage({.nom = u"Vide"_s, .valeur = 100});
        NouvelleVente v = venteDe(m);
        v.clientId = awa;
        v.lignes = {ligneVente(m.castel, u"Castel"_s, 3, 1000),
                    ligneVente(soda, u"Soda"_s, 4, 500)};
        // 3 × 1 000 + 4 × 500 = 5 000.
        v.montantPaye = v.montantEspeces = 5000;
        v.emballages = {emballageVendu(m.casier, 3, 5), emballageVendu(bouteille, 4, 0),
                        emballageVendu(vide, 0, 0)};

        // The same sale stored twice shows that holdings and shop stock add up on the same rows.
        const std::optional<int> premier = service.saveVente(v);
        const std::optional<int> second = service.saveVente(v);

        QVERIFY(premier && second);
        // Two rows per sale (crate and bottle); the 0/0 type writes none.
        QCOMPARE(compter(u"folio_emballages"_s), 4);
        const Row fe = db().query(u"SELECT * FROM folio_emballages WHERE folio_id = :f AND "
                                  "emballage_id = :e"_s,
                                  {{u"f"_s, *premier}, {u"e"_s, m.casier}})
                           .first();
        QCOMPARE(RowReader::real(fe, u"qte_livree"_s), 3.0);
        QCOMPARE(RowReader::real(fe, u"qte_rendue"_s), 5.0);
        QCOMPARE(compter(u"stock_emballages"_s), 1); // delivered packaging is not counted here
        // 5 empties returned per sale, twice: 10 in the shop.
        QCOMPARE(reel(u"SELECT qte_magasin FROM stock_emballages"_s), 10.0);
        QCOMPARE(reel(u"SELECT qte_affinite FROM stock_emballages"_s), 0.0);
        QCOMPARE(compter(u"client_emballages"_s), 2);
        // Each sale: 3 delivered − 5 returned = −2; twice gives −4.
        QCOMPARE(detenu(u"client_emballages"_s, awa, m.casier), -4.0);
        // 4 bottles delivered per sale, none returned, gives 8 after two sales.
        QCOMPARE(detenu(u"client_emballages"_s, awa, bouteille), 8.0);
    }

    // One journal row per line, "F#<id>", chained before and after, even for two lines of
    // one product.
    void journal() {
        const Monde m = monde(auth);
        NouvelleVente v = venteDe(m);
        // Two lines of water around a Castel line: 2.5 × 300 + 4 × 1 000 + 1 × 300 = 5 050.
        v.lignes = {ligneVente(m.eau, u"Eau"_s, 2.5, 300),
                    ligneVente(m.castel, u"Castel"_s, 4, 1000),
                    ligneVente(m.eau, u"Eau"_s, 1, 300)};
        v.emballages = {emballageVendu(m.casier, 4, 0)};
        v.montantPaye = 5050;
        v.montantEspeces = 5050;

        const std::optional<int> id = service.saveVente(v);

        QVERIFY(id);
        // 50 − 2.5 − 1 = 46.5.
        QCOMPARE(colonne(u"tarifs"_s, u"stock_actuel"_s, m.eau), 46.5);
        QCOMPARE(colonne(u"tarifs"_s, u"stock_actuel"_s, m.castel), 96.0);
        const QList<Row> lignes = db().query(u"SELECT * FROM folio_lignes ORDER BY id"_s).rows;
        QCOMPARE(lignes.size(), 3);
        QCOMPARE(RowReader::text(lignes[0], u"description"_s), u"Eau"_s);
        QCOMPARE(RowReader::text(lignes[0], u"type"_s), u"boisson"_s);
        // The line amount is the quantity times the price: 2.5 × 300 = 750.
        QCOMPARE(RowReader::real(lignes[0], u"montant"_s), 750.0);
        const QList<Row> j = db().query(u"SELECT * FROM mouvements_stock ORDER BY id"_s).rows;
        QCOMPARE(j.size(), 3);
        // Each journal row starts from the stock the previous row left: water 50 → 47.5, Castel
        // 100 → 96, then water 47.5 → 46.5.
        const QList<QList<double>> attendu{{50, 47.5}, {100, 96}, {47.5, 46.5}};
        for (int i = 0; i < 3; ++i) {
            // Every row refers to the folio as "F#" followed by its id.
            QCOMPARE(RowReader::text(j[i], u"reference"_s), u"F#"_s + QString::number(*id));
            QCOMPARE(RowReader::text(j[i], u"type_mouvement"_s), u"sortie"_s);
            QCOMPARE(RowReader::text(j[i], u"motif"_s), u"Vente"_s);
            QCOMPARE(RowReader::real(j[i], u"stock_avant"_s), attendu[i][0]);
            QCOMPARE(RowReader::real(j[i], u"stock_apres"_s), attendu[i][1]);
        }
    }

    // The product was renamed on another workstation after the screen read it, before the sale
    // or while it is stored (the change held under the product's lock until the sale waits on
    // it): the sale line carries the stored name, never the one the screen showed.
    void nomDeLigneStocke_data() {
        QTest::addColumn<bool>("pendant");
        QTest::newRow("renamed before the sale") << false;
        QTest::newRow("renamed while the sale is stored") << true;
    }
    void nomDeLigneStocke() {
        QFETCH(bool, pendant);
        const Monde m = monde(auth);
        // The name set on the other workstation, which the folio line must carry.
        const QString renommage = u"UPDATE tarifs SET nom = 'Castel Beer 65 cl' WHERE id = :id"_s;
        // In the first row the rename is already stored before the sale starts.
        if (!pendant)
            db().query(renommage, {{u"id"_s, m.castel}});
        // The line as the screen read it, under its old name.
        const NouvelleVente v = venteDe(m);
        QCOMPARE(v.lignes.first().produit.nom, u"Castel"_s);

        std::optional<int> id;
        // "SELECT 1" holds nothing, so both rows take the same path through ChangementTenu.
        ChangementTenu autre({pendant ? renommage : u"SELECT 1"_s}, {{u"id"_s, m.castel}});
        autre.pendant([&] { id = service.saveVente(v); });

        // On failure the service's last message is printed, to show why the sale was refused.
        QVERIFY2(id, qPrintable(service.dernierEchec().message));
        QCOMPARE(valeur(u"SELECT description FROM folio_lignes"_s).toString(),
                 u"Castel Beer 65 cl"_s);
    }

    // The split's modes as the stored settings take them when the sale is stored: a mode the
    // settings switched off after the screen read them refuses the sale, naming it, nothing
    // written; a mode switched off that carries nothing, or modes on, go through.
    void modesDesactives_data() {
        QTest::addColumn<QString>("coupes"); // the settings' switches turned off
        QTest::addColumn<double>("carte");
        QTest::addColumn<double>("cheque");
        QTest::addColumn<QString>("refus"); // empty: stored
        QTest::newRow("card off, part paid by card")
            << u"carte_actif = 0"_s << 4000.0 << 0.0
            << u"Le mode de paiement « Carte » est désactivé dans les paramètres de la cave : "
               "rechargez l'écran et choisissez un autre mode."_s;
        QTest::newRow("card and cheque off, both used")
            << u"carte_actif = 0, cheque_actif = 0"_s << 4000.0 << 1000.0
            << u"Les modes de paiement « Carte », « Chèque » sont désactivés dans les paramètres "
               "de la cave : rechargez l'écran et choisissez d'autres modes."_s;
        // The card is off but carries 0, so the sale goes through on cheque and cash.
        QTest::newRow("card off, nothing paid by card")
            << u"carte_actif = 0"_s << 0.0 << 1000.0 << QString();
        QTest::newRow("every mode on") << u"carte_actif = 1"_s << 4000.0 << 1000.0 << QString();
    }
    void modesDesactives() {
        QFETCH(QString, coupes);
        QFETCH(double, carte);
        QFETCH(double, cheque);
        QFETCH(QString, refus);
        const Monde m = monde(auth);
        // The switches are concatenated into the UPDATE, so each data row sets one or two of them.
        db().query(u"UPDATE caves SET "_s + coupes);
        NouvelleVente v = venteDe(m);
        v.montantCarte = carte;
        v.montantCheque = cheque;
        // Cash fills the rest, so the split always equals the 10 000 due.
        v.montantEspeces = 10000 - carte - cheque;
        const QString avant = traces();

        const std::optional<int> id = service.saveVente(v);

        QCOMPARE(service.dernierEchec().message, refus);
        QCOMPARE(id.has_value(), refus.isEmpty());
        if (id)
            QCOMPARE(reel(u"SELECT montant_carte + montant_cheque FROM folios"_s), carte + cheque);
        else
            QCOMPARE(traces(), avant);
    }

    // The customer brings back 2 empties of a type that another workstation removes while the
    // sale is stored (the removal held under the type's lock until the sale waits on it): the
    // sale is refused, nothing written, rather than empties entering a stock that no page
    // shows. The type still there, they enter the shop.
    void videsDUnTypeSupprime_data() {
        QTest::addColumn<bool>("supprime");
        QTest::newRow("type removed meanwhile") << true;
        QTest::newRow("type still there") << false;
    }
    void videsDUnTypeSupprime() {
        QFETCH(bool, supprime);
        const Monde m = monde(auth);
        const int pack = DonneesTest::emballage({.nom = u"Pack"_s});
        NouvelleVente v = venteDe(m);
        // The pack type is appended with none delivered and 2 returned, beside the crates of the
        // base sale.
        v.emballages << emballageVendu(pack, 0, 2);
        const QString avant = traces();

        std::optional<int> id;
        // Holds the removal from another connection during the sale; "SELECT 1" leaves the type in
        // place.
        ChangementTenu autre({supprime ? u"DELETE FROM emballages WHERE id = :e"_s : u"SELECT 1"_s},
                             {{u"e"_s, pack}});
        autre.pendant([&] { id = service.saveVente(v); });

        // Removing the type must refuse the sale; keeping it must let the sale through.
        QCOMPARE(id.has_value(), !supprime);
        if (id) {
            QCOMPARE(reel(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                          {{u"e"_s, pack}}),
                     2.0);
            return;
        }
        QCOMPARE(service.dernierEchec().message,
                 u"L'emballage n° "_s + QString::number(pack) +
                     u" n'existe plus : la vente en reprend 2, rechargez l'écran."_s);
        QCOMPARE(traces(), avant);
    }

    void caisseVerrouillee() {
        const Monde m = monde(auth);
        // The register is locked by the seller himself, and even so the sale is refused.
        db().query(u"UPDATE caisses SET verrouillee_par = :u WHERE id = :c"_s,
                   {{u"u"_s, m.vendeur}, {u"c"_s, m.caisse}});
        const QString avant = traces();
        NouvelleVente v = venteDe(m);
        v.montantEspeces = 99999; // the lock is reported before the split
        QString message;
        try {
            // Any other exception, or none at all, leaves the message empty, and the comparison
            // below fails.
            service.saveVente(v);
        } catch (const CaisseVerrouilleeException &e) {
            message = e.message();
        }
        // The message names the cashier who holds the lock.
        QCOMPARE(message, u"Cette caisse est en cours de clôture par Koffi, veuillez patienter."_s);
        // Nothing may be written, not even before the lock is checked.
        QCOMPARE(traces(), avant);
    }

    // A failure at the last write, or an account that no longer exists, rolls the whole
    // sale back: stock, journal, packaging, the customer and the partner.
    void echecAuMilieu_data() {
        QTest::addColumn<QString>("panne");
        QTest::newRow("payment refused") << u"paiement"_s;
        QTest::newRow("partner gone") << u"partenaire"_s;
        QTest::newRow("customer gone") << u"client"_s;
    }
    void echecAuMilieu() {
        QFETCH(QString, panne);
        const Monde m = monde(auth);
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = 100, .consigne = 0});
        const int bar = DonneesTest::affinite({.nom = u"Bar"_s, .solde = 100, .consigne = 0});
        NouvelleVente v = venteDe(m);
        v.mode = u"credit"_s;
        v.montantPaye = 1000;
        v.consignation = 1000;
        // Crates and a returned empty, so that packaging writes would show if they were not rolled
        // back.
        v.emballages = {emballageVendu(m.casier, 10, 1)};
        // An id 50 past the customer just created, which the test expects no customer row to
        // carry.
        v.clientId = panne == u"client"_s ? awa + 50 : awa;
        v.clientAffiniteId = panne == u"partenaire"_s ? bar + 50 : bar;
        if (panne == u"paiement"_s)
            TestDatabase::admin(u"CREATE TRIGGER panne BEFORE INSERT ON paiements FOR EACH ROW "
                                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'panne'"_s,
                                TestDatabase::base());
        const QString avant = traces();

        const std::optional<int> id = service.saveVente(v);
        // The trigger is dropped before any check, because a failed check ends the function early
        // and would leave the trigger for the next rows.
        if (panne == u"paiement"_s)
            TestDatabase::admin(u"DROP TRIGGER panne"_s, TestDatabase::base());

        QVERIFY(!id);
        // Stock, journal, packaging, the customer and the partner all come back to their state
        // before the sale.
        QCOMPARE(traces(), avant);
    }
};

// Builds a main() that runs the suite with no GUI application.
QTEST_GUILESS_MAIN(TestVenteService)
#include "test_vente_service.moc"
