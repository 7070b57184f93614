// Four workstations, each on a connection of its own, sell packaging to one customer, take
// that customer's payments with crates brought back, and receive crates from a depot, all on
// one packaging type: row locks are taken in one order, and a transaction the server still
// rolls back on a deadlock is run again by the database layer, so no operation fails and
// the stock, the holdings and the balance come out exact. Two workstations on two accounts,
// one giving its account a holding while the other holds its own account's holdings, meet
// in that order too: the server never has to roll either back.
#include "core/utils/mot_de_passe.h"
#include "services/acces/auth_service.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/comptes/versement_client_service.h"
#include "services/transferts/transfert_service.h"
#include "services/ventes/historique_vente_service.h"
#include "services/ventes/vente_emballage_service.h"
#include "services/ventes/vente_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/poste_de_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPostes = 4;
constexpr int kOperations = 300;
const QString kMotDePasse = u"secret1"_s;

// A payment's line handing back `quantite` crates of a type, `complets` of them full.
LigneVersementEmballage casiersRendus(int emballageId, const QString &nom, double valeur,
                                      double quantite, double complets) {
    LigneVersementEmballage l;
    l.eid = emballageId;
    l.nom = nom;
    l.valeur = valeur;
    l.quantite = quantite;
    l.qteComplet = complets;
    return l;
}

struct Fixture {
    int caisse = 0;
    int client = 0;
    int casier = 0;
    Depot depot;
};

struct Etat {
    double stock = 0;
    double detenu = 0;
    double solde = 0;

    static Etat lire(const Fixture &f) {
        DatabaseService &db = TestDatabase::service();
        const auto valeur = [&](const QString &sql) {
            const QueryResult r = db.query(sql, {{u"c"_s, f.client}, {u"e"_s, f.casier}});
            return r.isEmpty() ? 0.0 : r.first().value(u"v"_s).toDouble();
        };
        return {valeur(u"SELECT qte_magasin AS v FROM stock_emballages WHERE emballage_id = :e"_s),
                valeur(u"SELECT quantite AS v FROM client_emballages WHERE client_id = :c AND "
                       "emballage_id = :e"_s),
                valeur(u"SELECT solde AS v FROM clients WHERE id = :c"_s)};
    }
};

// One workstation's services, on its own connection, in the name of its own user.
class Poste {
public:
    Poste(const Fixture &f, const QString &login) : _f(f), _auth(_db) {
        _db.setParametres(TestDatabase::parametres());
        const Resultat r = _auth.connecter(login, kMotDePasse);
        if (!r.success)
            throw std::runtime_error(r.message.toStdString());
    }

    QString vendre() {
        NouvelleVenteEmballage v;
        v.clientId = _f.client;
        v.lignes = {{_f.casier, u"Casier"_s, 1000, 1}};
        v.mode = u"credit"_s;
        v.modeAvance = u"especes"_s;
        return _ventes.saveVente(v) ? QString() : u"vente : "_s + _ventes.dernierEchec().message;
    }

    QString verser() {
        NouveauVersement v;
        v.compteId = _f.client;
        v.lignes = {casiersRendus(_f.casier, u"Casier"_s, 1000, 1, 1)};
        v.montant = 500;
        v.especes = 500;
        const Resultat r = _versements.saveVersement(v);
        return r.success ? QString() : u"versement : "_s + r.message;
    }

    QString recevoir() {
        SaisieTransfert s;
        s.sens = u"reception"_s;
        s.nature = u"emballages"_s;
        s.depot = _f.depot;
        s.date = QDate::currentDate();
        ArticleTransfert a;
        a.id = _f.casier;
        a.nom = u"Casier"_s;
        s.lignes = {{a, 1}};
        const EnregistrementTransfert r = _transferts.enregistrer(s);
        return r.enregistre && r.message.isEmpty() ? QString() : u"transfert : "_s + r.message;
    }

    QString operation(int i) {
        switch (i % 3) {
        case 0:
            return vendre();
        case 1:
            return verser();
        default:
            return recevoir();
        }
    }

private:
    const Fixture &_f;
    DatabaseService _db;
    AuthService _auth;
    VenteEmballageService _ventes{_db, _auth};
    VersementClientService _versements{_db, _auth};
    TransfertService _transferts{_db, _auth};
};

} // namespace

class TestInterblocages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestDatabase::preparer(u"interblocages"_s); }
    void init() { TestDatabase::vider(); }

    void quatrePostesSansEchec() {
        Fixture f;
        DatabaseService &db = TestDatabase::service();
        db.query(u"INSERT INTO caves (nom) VALUES ('Cave de test')"_s);
        f.caisse = DonneesTest::caisse();
        f.casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        f.client = DonneesTest::client({.nom = u"Awa"_s});
        db.query(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) "
                 "VALUES (:c, :e, 5000)"_s,
                 {{u"c"_s, f.client}, {u"e"_s, f.casier}});
        db.query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
                 "VALUES (:e, 5000, 0)"_s,
                 {{u"e"_s, f.casier}});
        f.depot.id =
            int(db.query(u"INSERT INTO depots (nom) VALUES ('Dépôt Nord')"_s).lastInsertId);
        f.depot.nom = u"Dépôt Nord"_s;
        const QString hash = MotDePasse::hacher(kMotDePasse);
        QStringList logins;
        for (int p = 0; p < kPostes; ++p) {
            logins << u"poste%1"_s.arg(p);
            DonneesTest::utilisateur({.login = logins.last(),
                                      .role = u"admin"_s,
                                      .hashMotDePasse = hash,
                                      .caisseId = f.caisse});
        }

        // One operation of each kind alone gives what each one moves.
        const Etat debut = Etat::lire(f);
        Poste seul(f, logins.first());
        QCOMPARE(seul.vendre(), QString());
        const Etat apresVente = Etat::lire(f);
        QCOMPARE(seul.verser(), QString());
        const Etat apresVersement = Etat::lire(f);
        QCOMPARE(seul.recevoir(), QString());
        const Etat apresReception = Etat::lire(f);

        QList<QStringList> echecs(kPostes);
        std::vector<std::thread> threads;
        for (int p = 0; p < kPostes; ++p)
            threads.emplace_back([&, p] {
                try {
                    Poste poste(f, logins.at(p));
                    for (int i = 0; i < kOperations; ++i)
                        if (const QString e = poste.operation(i + p); !e.isEmpty())
                            echecs[p] << e;
                } catch (const std::exception &e) {
                    echecs[p] << QString::fromUtf8(e.what());
                }
            });
        for (std::thread &t : threads)
            t.join();
        for (const QStringList &e : std::as_const(echecs))
            QVERIFY2(e.isEmpty(), qPrintable(e.mid(0, 5).join(u" | "_s)));

        // Each kind ran kPostes × kOperations / 3 times, plus the one of each above.
        const double n = kPostes * kOperations / 3 + 1;
        const Etat fin = Etat::lire(f);
        const auto attendu = [&](double Etat::*champ) {
            return debut.*champ + n * ((apresVente.*champ - debut.*champ) +
                                       (apresVersement.*champ - apresVente.*champ) +
                                       (apresReception.*champ - apresVersement.*champ));
        };
        QCOMPARE(fin.stock, attendu(&Etat::stock));
        QCOMPARE(fin.detenu, attendu(&Etat::detenu));
        QCOMPARE(fin.solde, attendu(&Etat::solde));
    }

    // Bintou's workstation takes her holdings, then waits on a lock another workstation
    // holds (a packaging type her payment returns, a product of the sale it cancels). Awa's
    // sale meanwhile gives Awa a holding of the same type; Awa's id comes first, so that her
    // new row goes into the gap before Bintou's rows. Once the lock goes, Bintou's operation
    // goes on to the packaging stock or the product Awa's sale holds.
    void deuxComptesSansInterblocage_data() {
        QTest::addColumn<bool>("annulation");
        QTest::newRow("paiement avec emballages rendus") << false;
        QTest::newRow("annulation d'une vente") << true;
    }

    void deuxComptesSansInterblocage() {
        using namespace DonneesComptoir;
        QFETCH(bool, annulation);
        DatabaseService &db = TestDatabase::service();
        const int caisse = DonneesTest::caisse();
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        const int pack = DonneesTest::emballage({.nom = u"Pack"_s, .valeur = 500});
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        const int bintou = DonneesTest::client({.nom = u"Bintou"_s});
        const int eau = DonneesTest::produit({.nom = u"Eau"_s, .stock = 100, .pvStandard = 300});
        const int castel = DonneesTest::produit(
            {.nom = u"Castel"_s, .stock = 100, .pvStandard = 1000, .emballageId = casier});
        QVERIFY(awa < bintou && eau < castel);
        for (const int e : {casier, pack})
            db.query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
                     "VALUES (:e, 50, 0)"_s,
                     {{u"e"_s, e}});
        PosteDeTest posteAwa({.role = u"admin"_s, .caisseId = caisse});
        PosteDeTest posteBintou({.role = u"admin"_s, .caisseId = caisse});

        // Awa: two Castel on credit, their two crates out and one empty back into the shop.
        NouvelleVente venteAwa;
        venteAwa.caisseId = caisse;
        venteAwa.clientId = awa;
        venteAwa.mode = u"credit"_s;
        venteAwa.lignes = {ligneVente(castel, u"Castel"_s, 2, 1000)};
        venteAwa.emballages = {emballageVendu(casier, 2, 1)};

        VenteService ventesAwa(posteAwa.db(), posteAwa.auth());
        VenteService ventesBintou(posteBintou.db(), posteBintou.auth());
        HistoriqueVenteService historique(posteBintou.db(), posteBintou.auth());
        VersementClientService versements(posteBintou.db(), posteBintou.auth());
        std::optional<int> venteBintou;
        QString verrou;
        QVariantMap cle;
        if (annulation) {
            // Water and two Castel, with their two crates, to be cancelled.
            NouvelleVente v;
            v.caisseId = caisse;
            v.clientId = bintou;
            v.mode = u"credit"_s;
            v.lignes = {ligneVente(eau, u"Eau"_s, 1, 300),
                        ligneVente(castel, u"Castel"_s, 2, 1000)};
            v.emballages = {emballageVendu(casier, 2, 0)};
            venteBintou = ventesBintou.saveVente(v);
            QVERIFY2(venteBintou, qPrintable(ventesBintou.dernierEchec().message));
            verrou = u"SELECT id FROM tarifs WHERE id = :id FOR UPDATE"_s;
            cle = {{u"id"_s, eau}};
        } else {
            db.query(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) "
                     "VALUES (:c, :e1, 10), (:c, :e2, 10)"_s,
                     {{u"c"_s, bintou}, {u"e1"_s, casier}, {u"e2"_s, pack}});
            verrou = u"SELECT id FROM emballages WHERE id = :id FOR UPDATE"_s;
            cle = {{u"id"_s, pack}};
        }

        const auto interblocages = [&] {
            quint64 n = 0;
            for (PosteDeTest *p : {&posteAwa, &posteBintou})
                n += p->db().transaction([](Connexion &cx) { return cx.nbInterblocages(); });
            return n;
        };
        const quint64 avant = interblocages();
        QString echecBintou = u"pas lancé"_s;
        QString echecAwa = u"pas lancé"_s;
        const auto operationBintou = [&] {
            if (annulation) {
                const ResultatAnnulation r = historique.annulerVente(*venteBintou);
                echecBintou = r.succes ? QString() : r.message;
                return;
            }
            NouveauVersement v;
            v.compteId = bintou;
            for (const auto &[id, nom, valeur] :
                 {std::tuple{casier, u"Casier"_s, 1000.0}, std::tuple{pack, u"Pack"_s, 500.0}}) {
                v.lignes << casiersRendus(id, nom, valeur, 10, 1);
            }
            const Resultat r = versements.saveVersement(v);
            echecBintou = r.success ? QString() : r.message;
        };
        const auto operationAwa = [&] {
            echecAwa = ventesAwa.saveVente(venteAwa) ? QString() : ventesAwa.dernierEchec().message;
        };
        ChangementTenu(QStringList{verrou}, cle).pendant({operationBintou, operationAwa});

        QCOMPARE(echecBintou, QString());
        QCOMPARE(echecAwa, QString());
        QCOMPARE(interblocages(), avant);

        const auto detenu = [](int client, int emballage) {
            return reel(u"SELECT quantite FROM client_emballages WHERE client_id = :c AND "
                        "emballage_id = :e"_s,
                        {{u"c"_s, client}, {u"e"_s, emballage}});
        };
        const auto magasin = [](int emballage) {
            return reel(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                        {{u"e"_s, emballage}});
        };
        const auto stock = [](int produit) {
            return reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, produit}});
        };
        QCOMPARE(detenu(awa, casier), 1.0);
        if (annulation) {
            QCOMPARE(detenu(bintou, casier), 0.0);
            QCOMPARE(magasin(casier), 51.0);
            QCOMPARE(stock(eau), 100.0);
            QCOMPARE(stock(castel), 98.0);
            QCOMPARE(
                valeur(u"SELECT statut FROM folios WHERE id = :id"_s, {{u"id"_s, *venteBintou}})
                    .toString(),
                u"annule"_s);
        } else {
            QCOMPARE(detenu(bintou, casier), 9.0);
            QCOMPARE(detenu(bintou, pack), 9.0);
            QCOMPARE(magasin(casier), 52.0);
            QCOMPARE(magasin(pack), 51.0);
            QCOMPARE(stock(castel), 98.0);
        }
    }

    // Bintou's holding of crates is held by another workstation while Awa's sale gives Awa
    // crates, or Awa's payment hands crates back: Awa's write touches Awa's row alone and ends
    // without waiting on Bintou's, whatever plan the server picks for it.
    void detentionDUnAutreCompte_data() {
        QTest::addColumn<bool>("versement");
        QTest::newRow("vente à crédit avec casiers") << false;
        QTest::newRow("versement avec casiers rendus") << true;
    }

    void detentionDUnAutreCompte() {
        using namespace DonneesComptoir;
        QFETCH(bool, versement);
        DatabaseService &db = TestDatabase::service();
        const int caisse = DonneesTest::caisse();
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        const int bintou = DonneesTest::client({.nom = u"Bintou"_s});
        const int castel = DonneesTest::produit(
            {.nom = u"Castel"_s, .stock = 100, .pvStandard = 1000, .emballageId = casier});
        db.query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
                 "VALUES (:e, 50, 0)"_s,
                 {{u"e"_s, casier}});
        db.query(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) "
                 "VALUES (:a, :e, 5), (:b, :e, 5)"_s,
                 {{u"a"_s, awa}, {u"b"_s, bintou}, {u"e"_s, casier}});
        PosteDeTest poste({.role = u"admin"_s, .caisseId = caisse});
        VenteService ventes(poste.db(), poste.auth());
        VersementClientService versements(poste.db(), poste.auth());

        std::atomic<bool> fini = false;
        QString echec = u"pas lancé"_s;
        const auto operationAwa = [&] {
            if (versement) {
                NouveauVersement v;
                v.compteId = awa;
                v.lignes = {casiersRendus(casier, u"Casier"_s, 1000, 2, 2)};
                const Resultat r = versements.saveVersement(v);
                echec = r.success ? QString() : r.message;
            } else {
                NouvelleVente v;
                v.caisseId = caisse;
                v.clientId = awa;
                v.mode = u"credit"_s;
                v.lignes = {ligneVente(castel, u"Castel"_s, 2, 1000)};
                v.emballages = {emballageVendu(casier, 2, 0)};
                echec = ventes.saveVente(v) ? QString() : ventes.dernierEchec().message;
            }
            fini = true;
        };
        bool finiAvantLaFin = false;
        ChangementTenu(QStringList{u"SELECT quantite FROM client_emballages WHERE client_id = :b "
                                   "AND emballage_id = :e FOR UPDATE"_s},
                       {{u"b"_s, bintou}, {u"e"_s, casier}})
            .pendant(operationAwa, [&](Connexion &) { finiAvantLaFin = fini; });

        QCOMPARE(echec, QString());
        QVERIFY2(finiAvantLaFin, "Awa's write waited on Bintou's holding");
        QCOMPARE(reel(u"SELECT quantite FROM client_emballages WHERE client_id = :c AND "
                      "emballage_id = :e"_s,
                      {{u"c"_s, awa}, {u"e"_s, casier}}),
                 versement ? 3.0 : 7.0);
        QCOMPARE(reel(u"SELECT quantite FROM client_emballages WHERE client_id = :c AND "
                      "emballage_id = :e"_s,
                      {{u"c"_s, bintou}, {u"e"_s, casier}}),
                 5.0);
    }
};

QTEST_GUILESS_MAIN(TestInterblocages)
#include "test_interblocages.moc"
