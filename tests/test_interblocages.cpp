// Four workstations, each on a connection of its own, sell packaging to one customer, take
// that customer's payments with crates brought back, and receive crates from a depot, all on
// one packaging type: row locks are taken in one order, and a transaction the server still
// rolls back on a deadlock is run again by the database layer, so no operation fails and
// the stock, the holdings and the balance come out exact.
#include "core/utils/mot_de_passe.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/comptes/versement_client_service.h"
#include "services/transferts/transfert_service.h"
#include "services/ventes/vente_emballage_service.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPostes = 4;
constexpr int kOperations = 300;
const QString kMotDePasse = u"secret1"_s;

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
        LigneVersementEmballage l;
        l.eid = _f.casier;
        l.nom = u"Casier"_s;
        l.valeur = 1000;
        l.quantite = 1;
        l.qteComplet = 1;
        v.lignes = {l};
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
};

QTEST_GUILESS_MAIN(TestInterblocages)
#include "test_interblocages.moc"
