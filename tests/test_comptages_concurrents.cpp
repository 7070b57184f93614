// Counts taken on one workstation while the counter sells on another, each on its own
// connection and services: an inventory and a packaging correction move the stock by what
// the count found, so what was sold around the count stays sold, and the journal explains
// the stock; an inventory closed from two workstations at once closes once.
#include "core/utils/mot_de_passe.h"
#include "models/stock/stock_inventaire.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/stock/inventaire_emballages_service.h"
#include "services/stock/stock_service.h"
#include "services/ventes/vente_emballage_service.h"
#include "services/ventes/vente_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <algorithm>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using DonneesComptoir::reel;

namespace {

const QString kMotDePasse = u"secret1"_s;

// A signed-in workstation: its own connection and its own services.
class Poste {
public:
    explicit Poste(const QString &login) {
        _db.setParametres(TestDatabase::parametres());
        const Resultat r = _auth.connecter(login, kMotDePasse);
        _connexion = r.success ? QString() : u"connexion : "_s + r.message;
    }

    // Why the sign-in failed; empty once signed in.
    const QString &connexion() const { return _connexion; }

    DatabaseService &db() { return _db; }
    StockService &stock() { return _stock; }
    InventaireEmballagesService &inventaireEmballages() { return _inventaireEmballages; }

    // One counter sale of `quantite` units of a product, paid in cash; why it failed, or
    // nothing.
    QString vendre(int caisse, int produit, double quantite) {
        NouvelleVente v;
        v.caisseId = caisse;
        v.lignes = {DonneesComptoir::ligneVente(produit, u"Castel"_s, quantite, 1000)};
        v.montantPaye = v.montantEspeces = 1000 * quantite;
        return _ventes.saveVente(v) ? QString() : u"vente : "_s + _ventes.dernierEchec().message;
    }

    // One crate sold to an account customer, on credit; why it failed, or nothing.
    QString vendreCasier(int client, int casier) {
        NouvelleVenteEmballage v;
        v.clientId = client;
        v.lignes = {{casier, u"Casier"_s, 1000, 1}};
        v.mode = u"credit"_s;
        v.modeAvance = u"especes"_s;
        return _ventesEmballages.saveVente(v)
                   ? QString()
                   : u"vente d'emballage : "_s + _ventesEmballages.dernierEchec().message;
    }

private:
    QString _connexion;
    DatabaseService _db;
    AuthService _auth{_db};
    StockService _stock{_db, _auth};
    VenteService _ventes{_db, _auth};
    VenteEmballageService _ventesEmballages{_db, _auth};
    InventaireEmballagesService _inventaireEmballages{_db, _auth};
};

double stock(int produit) {
    return reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, produit}});
}

// The inventory's only line, as the stock screen reads it.
StockInventaireLigne ligne(Poste &poste) {
    return poste.stock().getData()->inventaires.first().lignes.first();
}

// Castel, 100 in stock, and an inventory opened on it from `poste`; all 0 when that failed.
struct InventaireOuvert {
    int produit = 0;
    int inventaire = 0;
    int ligne = 0;
};

InventaireOuvert ouvrirInventaire(Poste &poste) {
    const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 100});
    if (!poste.connexion().isEmpty())
        return {};
    const std::optional<int> inv = poste.stock().creerInventaire();
    return inv ? InventaireOuvert{castel, *inv, ligne(poste).id} : InventaireOuvert{};
}

} // namespace

class TestComptagesConcurrents : public QObject {
    Q_OBJECT

    const QString bureau = u"bureau"_s, comptoir = u"comptoir"_s, autreBureau = u"bureau2"_s;
    QString hash;
    int caisse = 0;

private slots:
    void initTestCase() {
        TestDatabase::preparer(u"comptages_concurrents"_s);
        hash = MotDePasse::hacher(kMotDePasse);
    }

    void init() {
        TestDatabase::vider();
        // Nobody signs in on a database whose shop was never set up.
        TestDatabase::service().query(u"INSERT INTO caves (nom) VALUES ('Cave de test')"_s);
        caisse = DonneesTest::caisse({.nom = u"Comptoir"_s});
        for (const QString &login : {bureau, comptoir, autreBureau})
            DonneesTest::utilisateur(
                {.login = login, .role = u"admin"_s, .hashMotDePasse = hash, .caisseId = caisse});
    }

    // The office opens an inventory of Castel (1 000), the counter sells 2 a sale before
    // the count, the office counts what is on the shelf less what is missing, the counter
    // sells again, the office closes.
    void venteAutourDuComptage_data() {
        QTest::addColumn<int>("ventesAvant");
        QTest::addColumn<double>("manquant"); // negative: found in surplus
        QTest::addColumn<int>("ventesApres");
        QTest::newRow("sales before the count") << 3 << 0.0 << 0;
        QTest::newRow("sales after a count with no gap") << 0 << 0.0 << 3;
        QTest::newRow("sales after a count with a gap") << 0 << 10.0 << 3;
        QTest::newRow("sales before and after a surplus") << 2 << -5.0 << 2;
    }
    void venteAutourDuComptage() {
        QFETCH(int, ventesAvant);
        QFETCH(double, manquant);
        QFETCH(int, ventesApres);
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 1000});
        Poste stockiste(bureau), vendeur(comptoir);
        QCOMPARE(stockiste.connexion() + vendeur.connexion(), QString());

        const std::optional<int> inv = stockiste.stock().creerInventaire();
        QVERIFY(inv);
        for (int i = 0; i < ventesAvant; ++i)
            QCOMPARE(vendeur.vendre(caisse, castel, 2), QString());
        const double rayon = 1000 - 2.0 * ventesAvant - manquant;
        QCOMPARE(stockiste.stock().majLigneInventaire(ligne(stockiste).id, rayon),
                 std::optional<double>(-manquant));
        for (int i = 0; i < ventesApres; ++i)
            QCOMPARE(vendeur.vendre(caisse, castel, 2), QString());
        QVERIFY(stockiste.stock().cloturerInventaire(*inv));

        // The stock is what is on the shelf.
        QCOMPARE(stock(castel), rayon - 2.0 * ventesApres);
        // The gap stored and shown is the real one; the opening's figure is still there.
        QCOMPARE(reel(u"SELECT ecart FROM lignes_inventaire"_s), -manquant);
        const StockInventaireLigne l = ligne(stockiste);
        QCOMPARE(l.stockTheorique, 1000.0);
        QCOMPARE(l.ecart(), std::optional<double>(-manquant));
        // The journal, from the opening stock, chains row to row and ends on the stock.
        double attendu = 1000;
        const QList<Row> rows = TestDatabase::service()
                                    .query(u"SELECT type_mouvement, stock_avant, stock_apres "
                                           "FROM mouvements_stock ORDER BY id"_s)
                                    .rows;
        for (const Row &r : rows) {
            QCOMPARE(RowReader::real(r, u"stock_avant"_s), attendu);
            attendu = RowReader::real(r, u"stock_apres"_s);
        }
        QCOMPARE(attendu, stock(castel));
        const qsizetype inventaire = std::count_if(rows.begin(), rows.end(), [](const Row &r) {
            return RowReader::text(r, u"type_mouvement"_s) == u"inventaire"_s;
        });
        QCOMPARE(inventaire, manquant == 0 ? 0 : 1);
    }

    // The office's page shows 500 crates, the count finds 490 and the counter sells while
    // the correction is typed: the crates sold stay sold.
    void correctionEmballagesPendantLesVentes_data() {
        QTest::addColumn<int>("vendus");
        QTest::newRow("nothing sold") << 0;
        QTest::newRow("3 crates sold") << 3;
    }
    void correctionEmballagesPendantLesVentes() {
        QFETCH(int, vendus);
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        const int client = DonneesTest::client({.nom = u"Awa"_s});
        TestDatabase::service().query(
            u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
            "VALUES (:e, 500, 0)"_s,
            {{u"e"_s, casier}});
        Poste stockiste(bureau), vendeur(comptoir);
        QCOMPARE(stockiste.connexion() + vendeur.connexion(), QString());

        const double affiche =
            stockiste.inventaireEmballages().getStockActuel()->first().qteMagasin;
        QCOMPARE(affiche, 500.0);
        for (int i = 0; i < vendus; ++i)
            QCOMPARE(vendeur.vendreCasier(client, casier), QString());
        QVERIFY(
            stockiste.inventaireEmballages().saveCorrection(casier, u"Comptage"_s, 490, affiche));

        QCOMPARE(reel(u"SELECT qte_magasin FROM stock_emballages"_s), 490.0 - vendus);
        const Row j =
            TestDatabase::service().query(u"SELECT * FROM inventaire_emballages"_s).first();
        QCOMPARE(RowReader::real(j, u"quantite_avant"_s), 500.0 - vendus);
        QCOMPARE(RowReader::real(j, u"quantite_apres"_s), 490.0 - vendus);
    }

    // Two offices close the same inventory while a third holds it: once the third lets
    // go, one close applies the gap and the other is refused, with nothing written.
    void clotureSimultanee() {
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 100});
        std::optional<int> inv;
        {
            Poste p(bureau);
            QCOMPARE(p.connexion(), QString());
            inv = p.stock().creerInventaire();
            QVERIFY(p.stock().majLigneInventaire(ligne(p).id, 90));
        }
        QVERIFY(inv);
        auto tiers = DonneesComptoir::autrePoste();
        tiers->query(u"START TRANSACTION"_s);
        tiers->query(u"SELECT id FROM inventaires WHERE id = :id FOR UPDATE"_s, {{u"id"_s, *inv}});

        bool clos[2] = {};
        QString refus[2], connexions[2];
        std::thread postes[2];
        const QString logins[2] = {bureau, autreBureau};
        for (int i = 0; i < 2; ++i)
            postes[i] = std::thread([&, i] {
                Poste p(logins[i]);
                connexions[i] = p.connexion();
                clos[i] = p.stock().cloturerInventaire(*inv);
                refus[i] = p.stock().dernierEchec().message;
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        tiers->query(u"COMMIT"_s);
        for (std::thread &t : postes)
            t.join();

        QCOMPARE(connexions[0] + connexions[1], QString());
        QCOMPARE(int(clos[0]) + int(clos[1]), 1);
        QCOMPARE(refus[clos[0] ? 1 : 0],
                 u"Cet inventaire n'est plus en cours (n° %1)."_s.arg(*inv));
        QCOMPARE(stock(castel), 90.0);
        QCOMPARE(DonneesComptoir::compter(u"mouvements_stock"_s), 1);
    }

    // Another office closes the inventory while a count is being stored: the count waits for
    // the inventory under its shared lock, then finds it closed and is refused, so no count is
    // ever stored on a closed inventory (nor left out of the stock).
    void comptagePendantUneCloture() {
        Poste stockiste(bureau);
        const InventaireOuvert o = ouvrirInventaire(stockiste);
        QVERIFY2(o.inventaire, qPrintable(stockiste.connexion()));

        ChangementTenu cloture({u"UPDATE inventaires SET statut = 'cloture', cloture_at = NOW() "
                                "WHERE id = :id"_s},
                               {{u"id"_s, o.inventaire}});
        std::optional<double> ecart;
        QString refus;
        cloture.pendant([&] {
            ecart = stockiste.stock().majLigneInventaire(o.ligne, 90);
            refus = stockiste.stock().dernierEchec().message;
        });

        QVERIFY(!ecart);
        QCOMPARE(refus, u"Cet inventaire n'est plus en cours (n° %1)."_s.arg(o.inventaire));
        QVERIFY(DonneesComptoir::valeur(u"SELECT stock_reel FROM lignes_inventaire "
                                        "WHERE id = :id"_s,
                                        {{u"id"_s, o.ligne}})
                    .isNull());
        QCOMPARE(stock(o.produit), 100.0);
    }

    // A count in flight when the close starts: the close waits for it and applies it.
    void clotureAttendUnComptageEnCours() {
        Poste stockiste(bureau);
        const InventaireOuvert o = ouvrirInventaire(stockiste);
        QVERIFY2(o.inventaire, qPrintable(stockiste.connexion()));

        // Another office's count, held open as a count holds it: the inventory shared, the
        // product, then the line.
        auto compteur = DonneesComptoir::autrePoste();
        compteur->query(u"START TRANSACTION"_s);
        compteur->query(u"SELECT statut FROM inventaires WHERE id = :id LOCK IN SHARE MODE"_s,
                        {{u"id"_s, o.inventaire}});
        compteur->query(u"SELECT stock_actuel FROM tarifs WHERE id = :id FOR UPDATE"_s,
                        {{u"id"_s, o.produit}});
        compteur->query(u"UPDATE lignes_inventaire SET stock_reel = 96, stock_au_comptage = 100, "
                        "ecart = -4 WHERE id = :id"_s,
                        {{u"id"_s, o.ligne}});
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            compteur->query(u"COMMIT"_s);
        });
        const bool clos = stockiste.stock().cloturerInventaire(o.inventaire);
        commit.join();

        QVERIFY(clos);
        QCOMPARE(stock(o.produit), 96.0);
    }
};

QTEST_GUILESS_MAIN(TestComptagesConcurrents)
#include "test_comptages_concurrents.moc"
