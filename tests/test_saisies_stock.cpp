// What the stock writes refuse before they write: unknown rows, blank or oversized texts,
// values outside their known set, and the stock correction kept for the super
// administrator. Each refusal names its field, and the stock tables stay as they were.
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/stock/stock_service.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The helpers and the fixture's raw insert all use the one connection the test database helper
// keeps.
DatabaseService &db() {
    return TestDatabase::service();
}

// These queries are read before and after each refused write, and their combined fingerprint must
// come out identical. A write that altered prices, stock movements, inventories or inventory lines
// before refusing would therefore fail the row.
const QStringList kTables{u"SELECT * FROM tarifs"_s, u"SELECT * FROM mouvements_stock"_s,
                          u"SELECT * FROM inventaires"_s, u"SELECT * FROM lignes_inventaire"_s};

// The rows every case may point at.
struct Fixture {
    // Id of the product that preparer creates with a stock of 10. The category, unit, packaging,
    // movement, withdrawal and correction rows all aim at it.
    int produit = 0;
    // Id of an inventory inserted directly with status 'cloture'. It is known only after the
    // insert, so the data rows reach it through the value 0 and the %1 placeholder.
    int inventaireClos = 0;
};

} // namespace

class TestSaisiesStock : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    // Built on the same database and AuthService, so the session opened in auth decides which
    // rights the writes see. That session comes from init, or from the correction rows.
    StockService service{TestDatabase::service(), auth};

    // Runs inside refus after init has emptied the database, so each row gets fresh ids. The ids
    // are returned rather than fixed because the database assigns them.
    Fixture preparer() {
        Fixture f;
        f.produit = DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
        f.inventaireClos = static_cast<int>(
            db().query(u"INSERT INTO inventaires (statut, notes) VALUES ('cloture', '')"_s)
                .lastInsertId);
        return f;
    }

    // Runs one write with its hostile value; answers whether it succeeded.
    bool ecrire(const QString &operation, const QVariant &v, const Fixture &f) {
        // With an id, the stored product is loaded so saveProduit treats the call as an edit of
        // that row; without one it is a creation. Only the tested field changes from row to row;
        // every other argument is the same in each call.
        const auto produit = [&](std::optional<int> id, const QString &nom, const QString &cat,
                                 const QString &unite, std::optional<int> emb) {
            const std::optional<StockProduit> charge =
                id ? std::optional(DonneesTest::produitCharge(*id)) : std::nullopt;
            return service.saveProduit(charge, nom, cat, unite, emb, 0, 500, 0, 0, 0).has_value();
        };
        // The operation key picks which write runs and which of its arguments receives the row's
        // value. The other arguments come from the fixture or are written here.
        if (operation == u"produit.nom"_s)
            return produit(std::nullopt, v.toString(), u"biere"_s, u"unité"_s, std::nullopt);
        if (operation == u"produit.categorie"_s)
            return produit(f.produit, u"Castel"_s, v.toString(), u"unité"_s, std::nullopt);
        if (operation == u"produit.unite"_s)
            return produit(f.produit, u"Castel"_s, u"biere"_s, v.toString(), std::nullopt);
        if (operation == u"produit.emballage"_s)
            return produit(f.produit, u"Castel"_s, u"biere"_s, u"unité"_s, v.toInt());
        if (operation == u"produit.id"_s)
            return produit(v.toInt(), u"Castel"_s, u"biere"_s, u"unité"_s, std::nullopt);
        if (operation == u"mouvement.type"_s)
            return service.saveMouvement(u"Casse"_s, f.produit, v.toString(), 1).has_value();
        if (operation == u"mouvement.motif"_s)
            return service.saveMouvement(v.toString(), f.produit, u"defectueux"_s, 1).has_value();
        if (operation == u"retrait.motif"_s)
            return service.saveRetraitDefectueux({{f.produit, 1, 500, v.toString()}});
        if (operation == u"decouvert.produit"_s)
            return service.setVenteADecouvert(v.toInt(), true);
        if (operation == u"suppression.produit"_s)
            return service.supprimerProduit(v.toInt());
        if (operation == u"retrait.annuler"_s)
            return service.annulerRetrait(v.toInt());
        if (operation == u"inventaire.ligne"_s)
            return service.majLigneInventaire(v.toInt(), 3).has_value();
        // A value of 0 means the fixture's closed inventory, whose id the data function cannot
        // know. 9999 passes through unchanged and meets no inventory.
        if (operation == u"inventaire.annuler"_s)
            return service.annulerInventaire(v.toInt() ? v.toInt() : f.inventaireClos);
        if (operation == u"correction.role"_s) {
            // Every right, but not the super administrator's role.
            SessionTest::ouvrir(auth, {.role = v.toString()});
            // The target stock of 1000 is never reached in these rows, because both roles are
            // refused. As their expected messages show, the administrator stops at the
            // super-administrator rule and the cashier already at the product-edit right.
            return service.ajusterStockDirect(f.produit, 1000);
        }
        // An operation key missing from this chain aborts the whole run instead of letting a
        // misspelt row fall through.
        qFatal("unknown operation");
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"saisies_stock"_s); }
    // Each row starts on an empty database with a super-administrator session, so a refusal comes
    // from the value and not from a missing right. The correction rows then swap the role inside
    // ecrire.
    void init() {
        TestDatabase::vider();
        SessionTest::ouvrir(auth, {.role = u"super_admin"_s});
    }

    void refus_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QVariant>("valeur");
        // "%1": the id of the fixture's row.
        QTest::addColumn<QString>("message");
        // Ten thousand characters, far past every limit the messages name (150 and 255).
        const QString long10k(10000, u'x');
        QTest::newRow("blank product name")
            << u"produit.nom"_s << QVariant(u"   "_s) << u"Désignation requise."_s;
        QTest::newRow("10,000-character product name")
            << u"produit.nom"_s << QVariant(long10k)
            << u"Désignation : texte trop long (150 caractères au plus)."_s;
        // 31 characters, one past the 30-character limit, so the boundary itself is tested; the
        // unit row below does the same.
        QTest::newRow("category beyond its column")
            << u"produit.categorie"_s << QVariant(QString(31, u'c'))
            << u"Catégorie : texte trop long (30 caractères au plus)."_s;
        QTest::newRow("unit longer than its column")
            << u"produit.unite"_s << QVariant(QString(31, u'u'))
            << u"Unité : texte trop long (30 caractères au plus)."_s;
        QTest::newRow("unknown packaging type") << u"produit.emballage"_s << QVariant(9999)
                                                << u"Type d'emballage introuvable (n° 9999)."_s;
        QTest::newRow("edit of an unknown product")
            << u"produit.id"_s << QVariant(9999) << u"Produit introuvable (n° 9999)."_s;
        QTest::newRow("movement of an unwritable type")
            << u"mouvement.type"_s << QVariant(u"inventaire"_s)
            << u"Type de mouvement : valeur « inventaire » inconnue."_s;
        QTest::newRow("withdrawal without a reason")
            << u"mouvement.motif"_s << QVariant(u" "_s) << u"Motif requis."_s;
        QTest::newRow("10,000-character basket reason")
            << u"retrait.motif"_s << QVariant(long10k)
            << u"Motif : texte trop long (255 caractères au plus)."_s;
        QTest::newRow("sell short on an unknown product")
            << u"decouvert.produit"_s << QVariant(9999) << u"Produit introuvable (n° 9999)."_s;
        QTest::newRow("deletion of an unknown product")
            << u"suppression.produit"_s << QVariant(9999) << u"Produit introuvable (n° 9999)."_s;
        QTest::newRow("cancellation of an unknown withdrawal")
            << u"retrait.annuler"_s << QVariant(9999) << u"Retrait introuvable (n° 9999)."_s;
        QTest::newRow("count of an unknown line") << u"inventaire.ligne"_s << QVariant(9999)
                                                  << u"Ligne d'inventaire introuvable (n° 9999)."_s;
        QTest::newRow("cancellation of an unknown inventory")
            << u"inventaire.annuler"_s << QVariant(9999) << u"Inventaire introuvable (n° 9999)."_s;
        // The value 0 makes ecrire target the fixture's closed inventory, and refus fills %1 with
        // that inventory's id.
        QTest::newRow("cancellation of a closed inventory")
            << u"inventaire.annuler"_s << QVariant(0)
            << u"Cet inventaire n'est plus en cours (n° %1)."_s;
        QTest::newRow("direct correction by an administrator")
            << u"correction.role"_s << QVariant(u"admin"_s)
            << u"Droit refusé : correction du stock (super administrateur)"_s;
        QTest::newRow("direct correction by a cashier")
            << u"correction.role"_s << QVariant(u"caissier"_s)
            << u"Droit refusé : Modifier produit"_s;
    }
    void refus() {
        QFETCH(QString, operation);
        QFETCH(QVariant, valeur);
        QFETCH(QString, message);
        // Built before the fingerprint is taken, so the fixture's own rows belong to the state
        // that must not move.
        const Fixture f = preparer();
        const QString avant = empreinteTables(kTables);

        QVERIFY(!ecrire(operation, valeur, f));

        // The placeholder is filled only in messages that hold it; every other row compares its
        // text as written.
        QCOMPARE(service.dernierEchec().message,
                 message.contains(u"%1"_s) ? message.arg(f.inventaireClos) : message);
        // Shows the refusal came before any write: all four tables read back exactly as they did
        // before the call.
        QCOMPARE(empreinteTables(kTables), avant);
    }
};

QTEST_GUILESS_MAIN(TestSaisiesStock)
#include "test_saisies_stock.moc"
