// Drink returns against the real server: one row per line linked to the head, each part of
// the refund spread in proportion, stock back through the journal, the customer's held
// packaging and balance lowered, the register lock, the validation and the chosen day.
#include "models/caisse/caisse_verrouillee_exception.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/ventes/retour_boisson_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// Every helper and test goes through this one shared service, so the checks read the very rows
// that the service under test wrote.
DatabaseService &db() {
    return TestDatabase::service();
}

// Filled by monde(). The tests' numbers rest on the starting values noted beside the fields. Each
// id stays 0 until monde() sets it.
struct Monde {
    int caisse = 0;
    int caissier = 0;
    int casier = 0;
    StockProduit castel; // stock 10, in crates
    StockProduit flag;   // stock 4, in crates
    StockProduit eau;    // stock 0, no packaging
    int client = 0;      // owes 1 000, holds 3 crates
};

// Reads the product back from tarifs, so each return line carries the stored stock and packaging
// link. first() assumes the id exists, which holds for ids that DonneesTest::produit has just
// returned.
StockProduit produit(int id) {
    return StockProduit::fromJson(
        db().query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, id}}).first());
}

// The cashier is signed in on `auth`.
Monde monde(AuthService &auth) {
    // The order matters: the register comes before the session that is opened on it, and the
    // packaging comes before the two products that point at it through emballageId.
    Monde m;
    m.caisse = DonneesTest::caisse();
    // The id that comes back is the signed-in user's. The tests later expect it in cree_par and
    // created_by, so the service records the session's user.
    m.caissier =
        SessionTest::ouvrir(auth, {.nom = u"Koffi"_s, .role = u"caissier"_s, .caisseId = m.caisse});
    // Valued at 1 000, so the crate holding has a price. castel and flag are returned in this
    // packaging. eau has none, so its lines never touch client_emballages.
    m.casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
    m.castel =
        produit(DonneesTest::produit({.nom = u"Castel"_s, .stock = 10, .emballageId = m.casier}));
    m.flag = produit(DonneesTest::produit({.nom = u"Flag"_s, .stock = 4, .emballageId = m.casier}));
    m.eau = produit(DonneesTest::produit({.nom = u"Eau"_s}));
    m.client = DonneesTest::client({.nom = u"Awa"_s, .solde = 1000});
    // The crates the client holds are written straight into client_emballages, with no sale behind
    // them, so a return can bring back more crates than are held.
    db().query(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) VALUES "
               "(:c, :e, 3)"_s,
               {{u"c"_s, m.client}, {u"e"_s, m.casier}});
    return m;
}

// Only the client and today's date are set. Each test adds its own lines and refund parts, which
// all start at 0.
NouveauRetour retour(const Monde &m) {
    NouveauRetour r;
    r.clientId = m.client;
    r.jour = QDate::currentDate();
    return r;
}

// Reads stock_actuel as a double, so a check against 12.0 compares the stored value and not the
// snapshot held in Monde.
double stock(int produitId) {
    return reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, produitId}});
}

} // namespace

class TestRetourBoissonService : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    // The service shares `auth`, so it sees the session that monde() opens. That is where
    // caisse_id and cree_par come from in threeLinesSharedInProportion.
    RetourBoissonService service{TestDatabase::service(), auth};

private slots:
    void initTestCase() { TestDatabase::preparer(u"retour_boisson"_s); }
    // Runs before each test. Every test rebuilds its world on empty tables, so counts start at 0,
    // the client is the only one, and there is a single crate holding.
    void init() { TestDatabase::vider(); }

    void modeOfTheRefund_data() {
        QTest::addColumn<QList<double>>(
            "parts"); // compte, especes, mobile, carte, virement, cheque
        QTest::addColumn<QString>("mode");
        QTest::newRow("none") << QList<double>{0, 0, 0, 0, 0, 0} << u"especes"_s;
        QTest::newRow("account") << QList<double>{5, 0, 0, 0, 0, 0} << u"compte"_s;
        QTest::newRow("cheque") << QList<double>{0, 0, 0, 0, 0, 5} << u"cheque"_s;
        QTest::newRow("two") << QList<double>{5, 0, 1, 0, 0, 0} << u"mixte"_s;
    }
    // The mode depends only on which parts are non-zero: none gives especes, exactly one gives
    // that part's name, and two or more give mixte. For example, compte 5 with mobile 1 gives
    // mixte.
    void modeOfTheRefund() {
        QFETCH(QList<double>, parts);
        QFETCH(QString, mode);
        NouveauRetour r;
        r.montantCompte = parts[0];
        r.montantEspeces = parts[1];
        r.montantMobile = parts[2];
        r.montantCarte = parts[3];
        r.montantVirement = parts[4];
        r.montantCheque = parts[5];
        QCOMPARE(r.modeRemboursement(), mode);
    }

    // 2 × 1 000, 3 × 2 000 and 1 × 0 (total 8 000), 4 000 on the account, 1 000 by mobile and
    // the rest in cash.
    void threeLinesSharedInProportion() {
        const Monde m = monde(auth);
        NouveauRetour r = retour(m);
        // The total is 2×1000 + 3×2000 + 1×0 = 8 000, so the lines weigh 1/4, 3/4 and 0. The
        // account part of 4 000 then splits into 1 000, 3 000 and 0; the cash part of 3 000 into
        // 750, 2 250 and 0; and the mobile part of 1 000 into 250, 750 and 0.
        r.lignes = {{m.castel, 2, 1000}, {m.flag, 3, 2000}, {m.eau, 1, 0}};
        r.montantCompte = 4000;
        r.montantMobile = 1000;
        r.montantEspeces = 3000;
        QVERIFY(service.saveRetour(r));

        // Sorting by id puts the head first, since it is the row the other lines link to through
        // retour_id, and the lines then follow in their input order.
        const QList<Row> rows = db().query(u"SELECT * FROM retour_boisson ORDER BY id"_s).rows;
        QCOMPARE(rows.size(), 3);
        const int tete = rows.at(0).value(u"id"_s).toInt();
        QVERIFY(rows.at(0).value(u"retour_id"_s).isNull());
        QCOMPARE(rows.at(1).value(u"retour_id"_s).toInt(), tete);
        QCOMPARE(rows.at(2).value(u"retour_id"_s).toInt(), tete);
        QCOMPARE(RowReader::real(rows.at(0), u"montant_compte"_s), 1000.0);
        QCOMPARE(RowReader::real(rows.at(0), u"montant_especes"_s), 750.0);
        QCOMPARE(RowReader::real(rows.at(0), u"montant_mobile"_s), 250.0);
        QCOMPARE(RowReader::real(rows.at(1), u"montant_compte"_s), 3000.0);
        QCOMPARE(RowReader::real(rows.at(1), u"montant"_s), 6000.0);
        QCOMPARE(RowReader::real(rows.at(2), u"montant_compte"_s), 0.0);
        for (const Row &row : rows) {
            QCOMPARE(row.value(u"mode_remboursement"_s).toString(), u"mixte"_s);
            QCOMPARE(row.value(u"statut"_s).toString(), u"actif"_s);
            QCOMPARE(row.value(u"caisse_id"_s).toInt(), m.caisse);
            QCOMPARE(row.value(u"cree_par"_s).toInt(), m.caissier);
        }
        // The cash shares add back up to exactly the 3 000 that was given, so the proportional
        // split loses nothing here.
        QCOMPARE(reel(u"SELECT SUM(montant_especes) FROM retour_boisson"_s), 3000.0);

        // Stock back in, one journal row per line under its own row's reference.
        QCOMPARE(stock(m.castel.id), 12.0);
        QCOMPARE(stock(m.flag.id), 7.0);
        QCOMPARE(stock(m.eau.id), 1.0);
        const QList<Row> journal = db().query(u"SELECT * FROM mouvements_stock ORDER BY id"_s).rows;
        QCOMPARE(journal.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(journal.at(i).value(u"reference"_s).toString(),
                     u"RET-"_s + rows.at(i).value(u"id"_s).toString());
            QCOMPARE(journal.at(i).value(u"type_mouvement"_s).toString(), u"entree"_s);
            QCOMPARE(journal.at(i).value(u"motif"_s).toString(), u"Retour client"_s);
            QCOMPARE(journal.at(i).value(u"created_by"_s).toInt(), m.caissier);
        }
        // Journal row 1 is flag's line. Its before and after values, 4 and 7, show that the
        // journal records the stock that was read at the moment of the write.
        QCOMPARE(RowReader::real(journal.at(1), u"stock_avant"_s), 4.0);
        QCOMPARE(RowReader::real(journal.at(1), u"stock_apres"_s), 7.0);

        // 5 crates came back against 3 held: the holding ends at 0; the balance goes below 0.
        QCOMPARE(reel(u"SELECT quantite FROM client_emballages"_s), 0.0);
        QCOMPARE(reel(u"SELECT solde FROM clients"_s), -3000.0);
    }

    // The whole value on the account takes no money from the till: a locked register lets
    // it through; a cash part is refused and nothing is written.
    void registerLockOnlyForTillMoney() {
        const Monde m = monde(auth);
        // The register is locked in the cashier's own name, and that is still enough to refuse a
        // refund that takes money from the till.
        db().query(u"UPDATE caisses SET verrouillee_par = :u WHERE id = :c"_s,
                   {{u"u"_s, m.caissier}, {u"c"_s, m.caisse}});
        NouveauRetour r = retour(m);
        r.lignes = {{m.castel, 1, 500}};
        r.montantEspeces = 500;
        QVERIFY_THROWS_EXCEPTION(CaisseVerrouilleeException, service.saveRetour(r));
        // After the exception, neither a row nor the stock has changed, so the refusal comes
        // before any write.
        QCOMPARE(compter(u"retour_boisson"_s), 0);
        QCOMPARE(stock(m.castel.id), 10.0);
        r.montantEspeces = 0;
        r.montantCompte = 500;
        // This is the same line with the whole value on the account. It goes through despite the
        // lock, and the balance drops from 1 000 to 500.
        QVERIFY(service.saveRetour(r));
        QCOMPARE(valeur(u"SELECT mode_remboursement FROM retour_boisson"_s).toString(),
                 u"compte"_s);
        QCOMPARE(reel(u"SELECT solde FROM clients"_s), 500.0);
    }

    void refusalsWriteNothing_data() {
        QTest::addColumn<int>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("split above total")
            << 0 << u"La répartition dépasse le total à rembourser (1 000 FCFA)."_s;
        QTest::newRow("negative part") << 1 << u"Mobile : valeur négative refusée."_s;
        QTest::newRow("negative price")
            << 2 << u"Prix unitaire de Castel : valeur négative refusée."_s;
        QTest::newRow("no lines") << 3 << u"Retour vide : ajoutez au moins un produit."_s;
    }
    void refusalsWriteNothing() {
        QFETCH(int, cas);
        QFETCH(QString, message);
        const Monde m = monde(auth);
        NouveauRetour r = retour(m);
        r.lignes = {{m.castel, 1, 1000}};
        r.montantEspeces = 1000;
        // Case 0 makes 1000 cash + 1.02 account = 1 001.02, which is over the 1 000 total by more
        // than a cent. Compare splitWithinACentIsAccepted, where 1 000.01 is accepted.
        if (cas == 0)
            r.montantCompte = 1.02;
        if (cas == 1)
            r.montantMobile = -1;
        if (cas == 2)
            r.lignes.first().prixUnitaire = -5;
        if (cas == 3)
            r.lignes.clear();
        QVERIFY(!service.saveRetour(r));
        // The amount in the message may be formatted with a narrow or ordinary no-break space as
        // the thousands separator. Both are turned into a plain space so that "1 000" compares
        // equal.
        QCOMPARE(QString(service.dernierEchec().message)
                     .replace(QChar(0x202F), u' ')
                     .replace(QChar(0xA0), u' '),
                 message);
        QCOMPARE(compter(u"retour_boisson"_s), 0);
        QCOMPARE(stock(m.castel.id), 10.0);
        QCOMPARE(reel(u"SELECT solde FROM clients"_s), 1000.0);
    }

    // A refund part paid in a mode the stored settings switched off after the page read them
    // is refused, naming the mode, nothing written; the account part is no payment mode, and
    // a mode switched off that carries nothing goes through.
    void paymentModeSwitchedOff_data() {
        QTest::addColumn<double>("virement");
        QTest::addColumn<double>("compte");
        QTest::addColumn<QString>("refus"); // empty: recorded
        QTest::newRow("transfer part")
            << 400.0 << 0.0
            << u"Le mode de paiement « Virement » est désactivé dans les paramètres de la cave : "
               "rechargez l'écran et choisissez un autre mode."_s;
        QTest::newRow("account and cash only") << 0.0 << 400.0 << QString();
    }
    void paymentModeSwitchedOff() {
        QFETCH(double, virement);
        QFETCH(double, compte);
        QFETCH(QString, refus);
        const Monde m = monde(auth);
        // Transfers are switched off in the stored settings only after the world is built. The
        // return carries no settings, so the refusal has to come from the settings the service
        // reads when it saves.
        db().query(u"UPDATE caves SET virement_actif = 0"_s);
        NouveauRetour r = retour(m);
        r.lignes = {{m.castel, 1, 1000}};
        r.montantVirement = virement;
        r.montantCompte = compte;
        // Cash takes whatever is left, so each row totals 1 000: either 400 transfer + 600 cash,
        // or 400 account + 600 cash.
        r.montantEspeces = 1000 - virement - compte;
        QCOMPARE(service.saveRetour(r), refus.isEmpty());
        // The expected message is empty for the recorded row, so a successful save leaves
        // dernierEchec's message empty.
        QCOMPARE(service.dernierEchec().message, refus);
        QCOMPARE(compter(u"retour_boisson"_s), refus.isEmpty() ? 1 : 0);
        QCOMPARE(stock(m.castel.id), refus.isEmpty() ? 11.0 : 10.0);
        // A refused row leaves the balance at 1 000. The recorded row takes its 400 account part
        // off, leaving 600.
        QCOMPARE(reel(u"SELECT solde FROM clients"_s), 1000.0 - compte);
    }

    void splitWithinACentIsAccepted() {
        const Monde m = monde(auth);
        NouveauRetour r = retour(m);
        r.lignes = {{m.castel, 1, 1000}};
        // The account part is one cent over the 1 000 total, with nothing else, and it is
        // accepted. Compare the 1.02 over that refusalsWriteNothing refuses.
        r.montantCompte = 1000.01;
        QVERIFY(service.saveRetour(r));
    }

    // Today takes the server's present time; a day picked in the past is stored as that day
    // for the account, while the return is recorded, and counted by the till, now.
    void chosenDay() {
        const Monde m = monde(auth);
        NouveauRetour r = retour(m);
        r.lignes = {{m.castel, 1, 100}};
        r.montantEspeces = 100;
        QVERIFY(service.saveRetour(r));
        // When the day is today, date_operation comes from the server clock and must be within 60
        // seconds of NOW(6).
        QVERIFY(valeur(u"SELECT ABS(TIMESTAMPDIFF(SECOND, date_operation, NOW(6))) < 60 FROM "
                       "retour_boisson"_s)
                    .toBool());
        // The table is emptied so the next SELECT reads only the row for the past day.
        db().query(u"DELETE FROM retour_boisson"_s);
        r.jour = QDate(2025, 2, 3);
        QVERIFY(service.saveRetour(r));
        // The past day is stored at midnight, while created_at still follows the server's present
        // time.
        QCOMPARE(valeur(u"SELECT DATE_FORMAT(date_operation, '%Y-%m-%d %H:%i:%s') FROM "
                        "retour_boisson"_s)
                     .toString(),
                 u"2025-02-03 00:00:00"_s);
        QVERIFY(valeur(u"SELECT ABS(TIMESTAMPDIFF(SECOND, created_at, NOW(6))) < 60 FROM "
                       "retour_boisson"_s)
                    .toBool());
    }

    void listsForThePage() {
        const Monde m = monde(auth);
        // An inactive product is added on top of the world's three. getProduits still returns 3,
        // so inactive products are left out.
        DonneesTest::produit({.nom = u"Retiré"_s, .actif = false});
        const QList<StockProduit> p = *service.getProduits().valeur;
        QCOMPARE(p.size(), 3);
        QCOMPARE(p.first().nom, u"Castel"_s);
        // `valeur` is dereferenced without a check, so this relies on getClients succeeding
        // against the test database.
        const QList<Client> c = *service.getClients().valeur;
        QCOMPARE(c.size(), 1);
        QCOMPARE(c.first().solde, 1000.0);
    }
};

QTEST_GUILESS_MAIN(TestRetourBoissonService)
#include "test_retour_boisson_service.moc"
