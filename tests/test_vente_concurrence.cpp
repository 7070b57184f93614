// Two workstations sell the same product to the same account customer while a third
// locks and unlocks their register, as a closing does: stock, balances and packaging
// come out exact, the journal chains, and no sale is stored while the lock is held.
#include "models/caisse/caisse_verrouillee_exception.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "services/ventes/vente_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

struct Poste {
    int vendues = 0;
    int refusees = 0;
    QString erreur;
};

// One workstation's sales on its own connection, each in its own transaction, in the name
// of `vendeur`; a sale refused by the lock is tried again until `n` are stored.
void vendre(const NouvelleVente &vente, int vendeur, int n, Poste &poste) {
    try {
        auto cx = autrePoste();
        while (poste.vendues < n) {
            // Each sale gets its own transaction, so a refused attempt rolls back alone and leaves
            // the sales already committed on this connection in place.
            cx->query(u"START TRANSACTION"_s);
            try {
                VenteService::enregistrer(*cx, vente, vendeur);
                cx->query(u"COMMIT"_s);
                ++poste.vendues;
            } catch (const CaisseVerrouilleeException &) {
                // The rollback drops whatever the refused attempt wrote; vendues stays unchanged,
                // so the loop tries the same sale again after the short pause.
                cx->query(u"ROLLBACK"_s);
                ++poste.refusees;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    } catch (const std::exception &e) {
        // Any other exception ends this workstation's loop early; its text is kept so the main
        // thread's check for an empty erreur names it.
        poste.erreur = QString::fromUtf8(e.what());
    }
}

} // namespace

class TestVenteConcurrence : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestDatabase::preparer(u"vente_concurrence"_s); }

    void deuxPostesEtUnArret() {
        // Per workstation, so 2 × 200 = 400 sales are stored in all.
        const int n = 200;
        const int c = DonneesTest::caisse({.nom = u"Comptoir"_s});
        const int vendeur = DonneesTest::utilisateur({.nom = u"Koffi"_s});
        AuthService chef(TestDatabase::service());
        SessionTest::ouvrir(chef, {.nom = u"Chef"_s, .role = u"gerant"_s});
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        const int castel =
            DonneesTest::produit({.nom = u"Castel"_s, .stock = 10000, .emballageId = casier});
        const int eau = DonneesTest::produit({.nom = u"Eau"_s, .stock = 10000});
        const int awa = DonneesTest::client({.nom = u"Awa"_s});

        // On credit: 2 Castel and 1 water, 2 crates out and 1 back, 1 000 of deposit.
        NouvelleVente v;
        v.caisseId = c;
        v.clientId = awa;
        v.mode = u"credit"_s;
        v.consignation = 1000;
        v.lignes = {ligneVente(castel, u"Castel"_s, 2, 1000), ligneVente(eau, u"Eau"_s, 1, 300)};
        v.emballages = {emballageVendu(casier, 2, 1)};

        Poste a, b;
        std::atomic<bool> fini = false;
        std::thread ta([&] { vendre(v, vendeur, n, a); });
        std::thread tb([&] { vendre(v, vendeur, n, b); });
        // Joining both sellers on a third thread leaves the main thread free to keep locking and
        // unlocking until fini turns true.
        std::thread fin([&] {
            ta.join();
            tb.join();
            fini = true;
        });

        CaisseService caisses(TestDatabase::service(), chef);
        int arrets = 0;
        QStringList fautes;
        while (!fini) {
            // A lock that is not granted is simply skipped; the loop waits 3 ms and tries again.
            if (caisses.bloquerCaisse(c).success) {
                ++arrets;
                // The folio count is read twice, 5 ms apart, while the lock is held; any change
                // means a sale was stored under the lock, recorded as "before -> after".
                const int pendant = compter(u"folios"_s);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                const int apres = compter(u"folios"_s);
                if (pendant != apres)
                    fautes << QString(u"%1 -> %2"_s).arg(pendant).arg(apres);
                // Unlocking lets the sellers' retries through; the refused sales are only stored
                // once the register is free again.
                caisses.debloquerCaisse(c);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        fin.join();

        QCOMPARE(a.erreur, QString());
        QCOMPARE(b.erreur, QString());
        QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(u", "_s)));
        // At least one lock must have been taken during the run, or the folio checks above tested
        // nothing.
        QVERIFY(arrets > 0);
        const int ventes = 2 * n;
        QCOMPARE(compter(u"folios"_s), ventes);
        // Two Castel per sale: 10000 − 2 × 400 = 9200; water loses one per sale: 9600.
        QCOMPARE(reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, castel}}),
                 10000.0 - 2 * ventes);
        QCOMPARE(reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, eau}}),
                 10000.0 - ventes);
        // Per sale, 2 × 1000 + 300 of goods plus 1000 of deposit gives 3300, so 400 sales make 1
        // 320 000.
        QCOMPARE(reel(u"SELECT solde FROM clients WHERE id = :id"_s, {{u"id"_s, awa}}),
                 3300.0 * ventes);
        QCOMPARE(reel(u"SELECT consigne FROM clients WHERE id = :id"_s, {{u"id"_s, awa}}),
                 1000.0 * ventes);
        // Two crates out and one back leave one net crate per sale, so the customer's crates and
        // the shop's packaging quantity each come to 400.
        QCOMPARE(reel(u"SELECT quantite FROM client_emballages"_s), 1.0 * ventes);
        QCOMPARE(reel(u"SELECT qte_magasin FROM stock_emballages"_s), 1.0 * ventes);

        // Each journal row starts where the previous one of its product ended.
        for (const int p : {castel, eau}) {
            // Chaining from the initial stock of 10000 checks that no two sales read the same
            // stock of a product: a lost update would break the match between one row's
            // stock_apres and the next row's stock_avant.
            double attendu = 10000;
            const QList<Row> rows = TestDatabase::service()
                                        .query(u"SELECT stock_avant, stock_apres FROM "
                                               "mouvements_stock WHERE boisson_id = :p "
                                               "ORDER BY id"_s,
                                               {{u"p"_s, p}})
                                        .rows;
            // One journal row per product for each of the 400 sales.
            QCOMPARE(rows.size(), ventes);
            for (const Row &r : rows) {
                QCOMPARE(RowReader::real(r, u"stock_avant"_s), attendu);
                attendu = RowReader::real(r, u"stock_apres"_s);
            }
        }
        qInfo("%d locks taken, %d sales refused while locked", arrets, a.refusees + b.refusees);
    }
};

QTEST_GUILESS_MAIN(TestVenteConcurrence)
#include "test_vente_concurrence.moc"
