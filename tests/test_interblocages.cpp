// Four workstations, each on a connection of its own, sell packaging to one customer, take
// that customer's payments with crates brought back, and receive crates from a depot, all on
// one packaging type: row locks are taken in one order, and a transaction the server still
// rolls back on a deadlock is run again by the database layer, so no operation fails and
// the stock, the holdings and the balance come out exact. Two workstations on two accounts,
// one giving its account a holding while the other holds its own account's holdings, meet
// in that order too: the server never has to roll either back. An account's holdings are
// locked row by row by the account and the type, so that another account's sale, payment or
// dialog on the same type never waits on them.
#include "core/utils/mot_de_passe.h"
#include "services/acces/auth_service.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/clients_service.h"
#include "services/comptes/comptes_tiers.h"
#include "services/comptes/versement_client_service.h"
#include "services/parametres/parametres_service.h"
#include "services/transferts/transfert_service.h"
#include "services/ventes/historique_vente_service.h"
#include "services/ventes/retour_boisson_service.h"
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

// The deadlocks the server met on these workstations' connections, each rolled back and run
// again by the database layer.
quint64 interblocages(std::initializer_list<PosteDeTest *> postes) {
    quint64 n = 0;
    for (PosteDeTest *p : postes)
        n += p->db().transaction([](Connexion &cx) { return cx.nbInterblocages(); });
    return n;
}

double detenu(const QString &table, int compte, int emballage) {
    return DonneesComptoir::reel(u"SELECT quantite FROM "_s + table +
                                     u" WHERE client_id = :c AND emballage_id = :e"_s,
                                 {{u"c"_s, compte}, {u"e"_s, emballage}});
}

// The account holds `quantite` of that packaging type before the test begins.
void detenir(int compte, int emballage, double quantite) {
    TestDatabase::service().query(u"INSERT INTO client_emballages (client_id, emballage_id, "
                                  "quantite) VALUES (:c, :e, :q)"_s,
                                  {{u"c"_s, compte}, {u"e"_s, emballage}, {u"q"_s, quantite}});
}

// A sale on credit of `quantite` of a drink in crates, its crates all kept.
NouvelleVente venteACredit(int caisse, int client, int produit, const QString &nom, int casier,
                           double quantite) {
    NouvelleVente v;
    v.caisseId = caisse;
    v.clientId = client;
    v.mode = u"credit"_s;
    v.lignes = {DonneesComptoir::ligneVente(produit, nom, quantite, 1000)};
    v.emballages = {DonneesComptoir::emballageVendu(casier, quantite, 0)};
    return v;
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
        detenir(f.client, f.casier, 5000);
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

    // Two account dialogs save the same packaging type on two accounts: one save is held open
    // (run, not committed) while the other runs, and the other ends without waiting, whichever
    // account comes first and whether each held a row of the type before. Written through the
    // type's index, a save locked every account's row of that type; through a unique key
    // beside the primary one, it locked the gap before its row, where the previous account's
    // first row of the type goes.
    void deuxFichesDeComptes_data() {
        QTest::addColumn<bool>("partenaires");
        QTest::addColumn<bool>("awaTenue"); // Awa's save is the one held; else Bintou's
        QTest::addColumn<bool>("ligneTenue");
        QTest::addColumn<bool>("ligneEcrite");
        QTest::newRow("Awa tenue, Bintou fait sa première ligne") << false << true << true << false;
        QTest::newRow("Awa tenue, Bintou change la sienne") << false << true << true << true;
        QTest::newRow("Bintou tenu, Awa fait sa première ligne") << false << false << true << false;
        QTest::newRow("Bintou tenu sur sa première ligne, Awa aussi")
            << false << false << false << false;
        QTest::newRow("partenaires : Bintou tenu, Awa fait sa première ligne")
            << true << false << true << false;
    }

    void deuxFichesDeComptes() {
        QFETCH(bool, partenaires);
        QFETCH(bool, awaTenue);
        QFETCH(bool, ligneTenue);
        QFETCH(bool, ligneEcrite);
        const TypeCompte type = partenaires ? TypeCompte::Affinite : TypeCompte::Client;
        const QString table =
            partenaires ? u"client_affinite_emballages"_s : u"client_emballages"_s;
        const auto compte = [&](const QString &nom) {
            return partenaires ? DonneesTest::affinite({.nom = nom})
                               : DonneesTest::client({.nom = nom});
        };
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        const int awa = compte(u"Awa"_s);
        const int bintou = compte(u"Bintou"_s);
        QVERIFY(awa < bintou);
        const int tenu = awaTenue ? awa : bintou;
        const int autre = awaTenue ? bintou : awa;
        for (const auto &[id, ligne] : {std::pair{tenu, ligneTenue}, std::pair{autre, ligneEcrite}})
            if (ligne)
                TestDatabase::service().query(
                    u"INSERT INTO "_s + table +
                        u" (client_id, emballage_id, quantite) VALUES (:c, :e, 4)"_s,
                    {{u"c"_s, id}, {u"e"_s, casier}});
        PosteDeTest poste;
        ClientsService clients(poste.db(), poste.auth());
        AffiniteService affinites(poste.db(), poste.auth());
        const quint64 avant = interblocages({&poste});

        ChangementTenu ficheTenue([&](Connexion &cx) {
            ComptesTiers::modifierEmballages(cx, type, tenu,
                                             {{casier, {ligneTenue ? 4.0 : 0.0, 7.0}}});
        });
        std::atomic<bool> fini = false;
        bool finiAvantLaFin = false;
        Resultat r;
        ficheTenue.pendant(
            [&] {
                const QMap<int, ValeurModifiee> q{{casier, {ligneEcrite ? 4.0 : 0.0, 9.0}}};
                r = partenaires ? affinites.saveClientEmballages(autre, q)
                                : clients.saveClientEmballages(autre, q);
                fini = true;
            },
            [&](Connexion &) { finiAvantLaFin = fini; });

        QVERIFY2(r.success, qPrintable(r.message));
        QVERIFY2(finiAvantLaFin, "the dialog's save waited on the other account's held save");
        QCOMPARE(interblocages({&poste}), avant);
        QCOMPARE(detenu(table, tenu, casier), 7.0);
        QCOMPARE(detenu(table, autre, casier), 9.0);
    }

    // Awa's sale has made and locked her holding of crates and waits on a product another
    // workstation holds; Bintou, the next account, is meanwhile given his first holding of
    // crates, by a sale of another drink or by his account's dialog: his write ends without
    // waiting, whether Awa held crates before or her sale made her row. A read of Awa's
    // holdings as a range would lock the gap after her rows, where Bintou's first row goes.
    void premiereDetentionDuCompteSuivant_data() {
        QTest::addColumn<bool>("fiche");
        QTest::addColumn<bool>("awaDetient");
        QTest::newRow("vente de Bintou, Awa sans ligne") << false << false;
        QTest::newRow("vente de Bintou, Awa détient déjà") << false << true;
        QTest::newRow("fiche de Bintou, Awa sans ligne") << true << false;
        QTest::newRow("fiche de Bintou, Awa détient déjà") << true << true;
    }

    void premiereDetentionDuCompteSuivant() {
        QFETCH(bool, fiche);
        QFETCH(bool, awaDetient);
        const int caisse = DonneesTest::caisse();
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        const int bintou = DonneesTest::client({.nom = u"Bintou"_s});
        QVERIFY(awa < bintou);
        const int castel = DonneesTest::produit(
            {.nom = u"Castel"_s, .stock = 100, .pvStandard = 1000, .emballageId = casier});
        const int flag = DonneesTest::produit(
            {.nom = u"Flag"_s, .stock = 100, .pvStandard = 1000, .emballageId = casier});
        if (awaDetient)
            detenir(awa, casier, 5);
        PosteDeTest posteAwa({.role = u"admin"_s, .caisseId = caisse});
        PosteDeTest posteBintou({.role = u"admin"_s, .caisseId = caisse});
        VenteService ventesAwa(posteAwa.db(), posteAwa.auth());
        VenteService ventesBintou(posteBintou.db(), posteBintou.auth());
        ClientsService clientsBintou(posteBintou.db(), posteBintou.auth());
        const quint64 avant = interblocages({&posteAwa, &posteBintou});

        QString echecAwa = u"pas lancé"_s;
        QString echecBintou = u"pas lancé"_s;
        std::atomic<bool> finiAwa = false;
        std::atomic<bool> finiBintou = false;
        const auto operationAwa = [&] {
            echecAwa =
                ventesAwa.saveVente(venteACredit(caisse, awa, castel, u"Castel"_s, casier, 2))
                    ? QString()
                    : ventesAwa.dernierEchec().message;
            finiAwa = true;
        };
        const auto operationBintou = [&] {
            if (fiche) {
                const Resultat r = clientsBintou.saveClientEmballages(bintou, {{casier, {0, 3}}});
                echecBintou = r.success ? QString() : r.message;
            } else {
                echecBintou =
                    ventesBintou.saveVente(venteACredit(caisse, bintou, flag, u"Flag"_s, casier, 1))
                        ? QString()
                        : ventesBintou.dernierEchec().message;
            }
            finiBintou = true;
        };
        bool awaAttendait = false;
        bool bintouFini = false;
        ChangementTenu(QStringList{u"SELECT id FROM tarifs WHERE id = :id FOR UPDATE"_s},
                       {{u"id"_s, castel}})
            .pendant({operationAwa, operationBintou}, [&](Connexion &) {
                awaAttendait = !finiAwa;
                bintouFini = finiBintou;
            });

        QCOMPARE(echecAwa, QString());
        QCOMPARE(echecBintou, QString());
        QVERIFY2(awaAttendait, "Awa's sale did not wait on the product held");
        QVERIFY2(bintouFini, "Bintou's first holding waited on Awa's holdings");
        QCOMPARE(interblocages({&posteAwa, &posteBintou}), avant);
        QCOMPARE(detenu(u"client_emballages"_s, awa, casier), awaDetient ? 7.0 : 2.0);
        QCOMPARE(detenu(u"client_emballages"_s, bintou, casier), fiche ? 3.0 : 1.0);
    }

    // A drink return makes and locks its customer's holding before its products. Awa's return
    // waits on a product another workstation holds, her first holding of its crates made; the
    // crates' type is being deleted meanwhile, and the deletion waits on her new holding among
    // the type's. Once the product is free, the return ends and the deletion is refused (a
    // product names the type). Made after the products, her holding would wait on the
    // deletion's lock of the type's holdings while the deletion waits for her product.
    void retourAvantSesProduits() {
        const int caisse = DonneesTest::caisse();
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        const int castel = DonneesTest::produit(
            {.nom = u"Castel"_s, .stock = 10, .pvStandard = 1000, .emballageId = casier});
        PosteDeTest posteAwa({.role = u"admin"_s, .caisseId = caisse});
        PosteDeTest posteGerant;
        RetourBoissonService retours(posteAwa.db(), posteAwa.auth());
        ParametresService parametres(posteGerant.db(), posteGerant.auth());
        const quint64 avant = interblocages({&posteAwa, &posteGerant});

        NouveauRetour r;
        r.clientId = awa;
        r.jour = QDate::currentDate();
        r.lignes = {{StockProduit::fromJson(
                         TestDatabase::service()
                             .query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, castel}})
                             .first()),
                     2, 500}};
        r.montantCompte = 1000;
        QString echecRetour = u"pas lancé"_s;
        std::optional<bool> supprime;
        ChangementTenu(QStringList{u"SELECT id FROM tarifs WHERE id = :id FOR UPDATE"_s},
                       {{u"id"_s, castel}})
            .pendant({[&] {
                          echecRetour =
                              retours.saveRetour(r) ? QString() : retours.dernierEchec().message;
                      },
                      [&] { supprime = parametres.supprimerEmballage(casier); }});

        QCOMPARE(echecRetour, QString());
        QCOMPARE(supprime, std::optional<bool>(false));
        QVERIFY2(parametres.dernierEchec().message.contains(u"Castel"_s),
                 qPrintable(parametres.dernierEchec().message));
        QCOMPARE(interblocages({&posteAwa, &posteGerant}), avant);
        QCOMPARE(DonneesComptoir::reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s,
                                       {{u"id"_s, castel}}),
                 12.0);
        QCOMPARE(detenu(u"client_emballages"_s, awa, casier), 0.0);
    }

    // A sale makes and locks its customer's holding before its products, as a return does.
    // Awa's sale waits on a product another workstation holds, her holding of crates made (her
    // first row) or locked (the row she had); the crates' type is being deleted meanwhile, and
    // the deletion waits on her holding among the type's. Once the product is free, the sale
    // ends and the deletion is refused (Awa holds crates). With the products taken first, the
    // deletion would hold the gap or the row where her holding goes while it waits for her
    // product: a deadlock, one of the two rolled back and run again.
    void venteAvantSesProduits_data() {
        QTest::addColumn<bool>("awaDetient");
        QTest::newRow("première ligne de casiers d'Awa") << false;
        QTest::newRow("Awa détient déjà des casiers") << true;
    }

    void venteAvantSesProduits() {
        QFETCH(bool, awaDetient);
        const int caisse = DonneesTest::caisse();
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        const int castel = DonneesTest::produit(
            {.nom = u"Castel"_s, .stock = 10, .pvStandard = 1000, .emballageId = casier});
        if (awaDetient)
            detenir(awa, casier, 5);
        PosteDeTest posteAwa({.role = u"admin"_s, .caisseId = caisse});
        PosteDeTest posteGerant;
        VenteService ventes(posteAwa.db(), posteAwa.auth());
        ParametresService parametres(posteGerant.db(), posteGerant.auth());
        const quint64 avant = interblocages({&posteAwa, &posteGerant});

        QString echecVente = u"pas lancé"_s;
        std::optional<bool> supprime;
        ChangementTenu(QStringList{u"SELECT id FROM tarifs WHERE id = :id FOR UPDATE"_s},
                       {{u"id"_s, castel}})
            .pendant({[&] {
                          echecVente = ventes.saveVente(venteACredit(caisse, awa, castel,
                                                                     u"Castel"_s, casier, 2))
                                           ? QString()
                                           : ventes.dernierEchec().message;
                      },
                      [&] { supprime = parametres.supprimerEmballage(casier); }});

        QCOMPARE(echecVente, QString());
        QCOMPARE(interblocages({&posteAwa, &posteGerant}), avant);
        const double detient = awaDetient ? 7.0 : 2.0;
        QCOMPARE(supprime, std::optional<bool>(false));
        QVERIFY2(
            parametres.dernierEchec().message.contains(u"clients : "_s + QString::number(detient)),
            qPrintable(parametres.dernierEchec().message));
        QCOMPARE(DonneesComptoir::reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s,
                                       {{u"id"_s, castel}}),
                 8.0);
        QCOMPARE(detenu(u"client_emballages"_s, awa, casier), detient);
    }

    // A packaging note's cancellation takes the types (shared) before their stock, as the
    // type's deletion takes the type before the stock. The deletion, held on the type by another
    // workstation, waits there; the cancellation then waits behind it on the type, holding no
    // stock. Once the type is free, the deletion finds the crates the note brought in and is
    // refused, and the cancellation ends. With the stock taken first, the cancellation would
    // hold the row the deletion reads next while it waits for the type the deletion holds.
    void annulationDeTransfertEtSuppressionDuType() {
        DatabaseService &db = TestDatabase::service();
        db.query(u"INSERT INTO caves (nom) VALUES ('Cave de test')"_s);
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        Depot depot;
        depot.id = int(db.query(u"INSERT INTO depots (nom) VALUES ('Dépôt Nord')"_s).lastInsertId);
        depot.nom = u"Dépôt Nord"_s;
        PosteDeTest posteMagasin;
        PosteDeTest posteGerant;
        TransfertService transferts(posteMagasin.db(), posteMagasin.auth());
        ParametresService parametres(posteGerant.db(), posteGerant.auth());
        SaisieTransfert s;
        s.sens = u"reception"_s;
        s.nature = u"emballages"_s;
        s.depot = depot;
        s.date = QDate::currentDate();
        ArticleTransfert a;
        a.id = casier;
        a.nom = u"Casier"_s;
        s.lignes = {{a, 5}};
        const EnregistrementTransfert recu = transferts.enregistrer(s);
        QVERIFY2(recu.enregistre && recu.transfert, qPrintable(recu.message));
        const quint64 avant = interblocages({&posteMagasin, &posteGerant});

        std::optional<bool> supprime;
        Resultat annulation;
        ChangementTenu(QStringList{u"SELECT id FROM emballages WHERE id = :e FOR UPDATE"_s},
                       {{u"e"_s, casier}})
            .pendant({[&] { supprime = parametres.supprimerEmballage(casier); },
                      [&] { annulation = transferts.annuler(recu.transfert->id); }});

        QVERIFY2(annulation.success, qPrintable(annulation.message));
        QCOMPARE(supprime, std::optional<bool>(false));
        QVERIFY2(parametres.dernierEchec().message.contains(u"magasin : 5"_s),
                 qPrintable(parametres.dernierEchec().message));
        QCOMPARE(interblocages({&posteMagasin, &posteGerant}), avant);
        QCOMPARE(DonneesComptoir::reel(
                     u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                     {{u"e"_s, casier}}),
                 0.0);
    }
};

QTEST_GUILESS_MAIN(TestInterblocages)
#include "test_interblocages.moc"
