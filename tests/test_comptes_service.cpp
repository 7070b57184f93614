// The customer and partner account stores against the real server: lists with their
// holdings, the edit with its optimistic balance, holdings replaced, removal refused
// while something is pending, and the partner operations of a walk-in sale.
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/clients_service.h"
#include "services/comptes/comptes_tiers.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QScopeGuard>
#include <QtTest>
#include <cmath>
#include <thread>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// Every helper below goes through the shared test database service, so each one reads and writes
// the same server the services under test use.
DatabaseService &db() {
    return TestDatabase::service();
}

// Writes a holding row straight into the given table and skips the services, so any quantity can
// be set up, including 0 or a negative one. The account id goes in client_id for both the customer
// and the partner holding tables.
void detenir(const QString &table, int compte, int emballageId, double quantite) {
    db().query(u"INSERT INTO "_s + table +
                   u" (client_id, emballage_id, quantite) VALUES (:c, :e, :q)"_s,
               {{u"c"_s, compte}, {u"e"_s, emballageId}, {u"q"_s, quantite}});
}

// The holdings come back as a map from packaging id to quantity. Comparing whole maps checks both
// which rows exist and their quantities, so a missing row and a row at 0 count as different.
QMap<int, double> detentions(const QString &table, int compte) {
    QMap<int, double> out;
    for (const Row &r :
         db().query(u"SELECT emballage_id, quantite FROM "_s + table + u" WHERE client_id = :c"_s,
                    {{u"c"_s, compte}})
             .rows)
        out.insert(r.value(u"emballage_id"_s).toInt(), RowReader::real(r, u"quantite"_s));
    return out;
}

// Reads every column of the row with that id, as the table stores it, so checks see what was
// written rather than what a service returned.
Row ligne(const QString &table, int id) {
    return db().query(u"SELECT * FROM "_s + table + u" WHERE id = :id"_s, {{u"id"_s, id}}).first();
}

// The partner's part of a sale, run in its own transaction as the sale runs it.
void apresVente(int id, const QMap<int, double> &emballages, double versCompte, double consignation,
                double resteCredit, double detteReglee, double avoir) {
    // All three steps run on the one connection cx inside a single transaction, so the account
    // lock taken first is still held while the holdings and the amounts are written.
    db().transaction([&](Connexion &cx) {
        // The account, then the holdings the sale moves, in the sale's order.
        ComptesTiers::verrouiller(cx, TypeCompte::Affinite, id);
        ComptesTiers::ajouterDetentions(cx, TypeCompte::Affinite, id, emballages);
        // The amounts step is a static call that takes the transaction's connection, so its writes
        // join the same transaction instead of opening another.
        AffiniteService::mettreAJourApresVente(cx, id, versCompte, consignation, resteCredit,
                                               detteReglee, avoir);
    });
}

} // namespace

// Registers the optional type so that QTest::addColumn and QFETCH can carry it through the
// saveClientSoldes data table.
Q_DECLARE_METATYPE(std::optional<MontantModifie>)

class TestComptesService : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    // Both services share the one AuthService, so the session opened by vider() applies to
    // customer and partner calls alike.
    ClientsService clients{TestDatabase::service(), auth};
    AffiniteService affinites{TestDatabase::service(), auth};

    // Emptying the database takes the signed-in account with it.
    void vider() {
        TestDatabase::vider();
        // The old session is dropped before a new one is opened, since the account it was signed
        // in with no longer exists in the emptied database.
        auth.deconnecter();
        SessionTest::connecter(auth);
    }

private slots:
    // Prepares the database named comptes_service once for the whole class. init() then empties it
    // before each test, so ids and counts start fresh every time.
    void initTestCase() { TestDatabase::preparer(u"comptes_service"_s); }
    void init() { vider(); }

    // ---- customers ----

    void getClients() {
        // The list starts empty. Dereferencing valeur assumes the call succeeded.
        QVERIFY(clients.getClients().valeur->isEmpty());
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int palette = DonneesTest::emballage({.nom = u"Palette"_s});
        const int ancien = DonneesTest::emballage({.nom = u"Ancien casier"_s});
        // Setting the type to palette straight in the table gives a holding that the customer list
        // must leave out.
        db().query(u"UPDATE emballages SET type = 'palette' WHERE id = :id"_s,
                   {{u"id"_s, palette}});
        db().query(u"UPDATE emballages SET actif = 0 WHERE id = :id"_s, {{u"id"_s, ancien}});
        // Awa is the only customer left active. Zoe is set inactive, and Bah gets NULL in actif
        // and type_client, to show how missing values are read.
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = 1500.5, .consigne = 300});
        const int inactif = DonneesTest::client({.nom = u"Zoe"_s});
        const int nul = DonneesTest::client({.nom = u"Bah"_s});
        db().query(u"UPDATE clients SET actif = 0 WHERE id = :id"_s, {{u"id"_s, inactif}});
        db().query(u"UPDATE clients SET actif = NULL, type_client = NULL WHERE id = :id"_s,
                   {{u"id"_s, nul}});
        db().query(u"UPDATE clients SET prenom = 'Kone', telephone = '0700', adresse = 'Abobo', "
                   "type_client = 'ps2' WHERE id = :id"_s,
                   {{u"id"_s, awa}});
        // Awa holds 4 of each of the three types, so the filtered list and the unfiltered holdings
        // query give different counts: 1 against 3.
        for (int e : {casier, palette, ancien})
            detenir(u"client_emballages"_s, awa, e, 4);

        const QList<Client> actifs = *clients.getClients().valeur;
        QCOMPARE(actifs.size(), 1);
        QCOMPARE(actifs[0].id, awa);
        QCOMPARE(actifs[0].solde, 1500.5);
        QCOMPARE(actifs[0].consigne, 300.0);
        QCOMPARE(actifs[0].prenom, u"Kone"_s);
        QCOMPARE(actifs[0].telephone, u"0700"_s);
        QCOMPARE(actifs[0].adresse, u"Abobo"_s);
        QCOMPARE(actifs[0].typeClient, u"ps2"_s);
        QCOMPARE(actifs[0].emballages.size(), 1); // pallets and inactive types left out
        QCOMPARE(actifs[0].emballages[0].emballageId, casier);
        // The per-account query returns the pallet and the inactive type too, unlike the holdings
        // carried by the list.
        QCOMPARE(clients.getClientEmballages(awa)->size(), 3);

        // With true, inactive accounts are listed too. The order is by name: Awa, Bah, Zoe.
        const QList<Client> tous = *clients.getClients(true).valeur;
        QCOMPARE(tous.size(), 3);
        QCOMPARE(tous[0].nom, u"Awa"_s);
        QCOMPARE(tous[1].nom, u"Bah"_s);
        QVERIFY(tous[1].actif); // NULL reads as active
        // A NULL client type reads back as "standard", and an address never set comes back as a
        // null QString.
        QCOMPARE(tous[1].typeClient, u"standard"_s);
        QCOMPARE(tous[1].adresse, QString());
        QVERIFY(!tous[2].actif);
    }

    void saveClientNouveau() {
        // Passing nullopt as the id creates a new account. The text fields are trimmed before
        // storage. The balance goes from 0 to 250, and the deposit, given as nullopt, stays at 0.
        const ResultatValeur<Client> r =
            clients.saveClient(std::nullopt, u"  Awa Kone "_s, u" 0700 "_s, u" Abobo "_s, u"ps1"_s,
                               MontantModifie{0, 250}, std::nullopt);
        QVERIFY(r.success());
        const Row row = ligne(u"clients"_s, r.valeur->id);
        QCOMPARE(RowReader::text(row, u"nom"_s), u"Awa Kone"_s);
        QCOMPARE(RowReader::text(row, u"telephone"_s), u"0700"_s);
        QCOMPARE(RowReader::text(row, u"adresse"_s), u"Abobo"_s);
        QCOMPARE(RowReader::text(row, u"type_client"_s), u"ps1"_s);
        QCOMPARE(RowReader::real(row, u"solde"_s), 250.0);
        QCOMPARE(RowReader::real(row, u"consigne"_s), 0.0);
        // actif is stored as 1, read here as text.
        QCOMPARE(RowReader::text(row, u"actif"_s), u"1"_s);
        QVERIFY(r.valeur->actif);
        QVERIFY(r.valeur->emballages.isEmpty());
    }

    // An edit writes the identity always, the amounts only when the dialog changed them
    // and no other workstation moved them meanwhile.
    void saveClientSoldes_data() {
        // nullopt means the dialog left the amount untouched. A MontantModifie holds the figure as
        // loaded, then the figure typed.
        QTest::addColumn<std::optional<MontantModifie>>("solde");
        QTest::addColumn<double>("ailleurs"); // balance moved by another workstation first
        QTest::addColumn<bool>("succes");
        QTest::addColumn<double>("soldeFinal");
        QTest::newRow("unchanged keeps the exact value")
            << std::optional<MontantModifie>() << 0.0 << true << 1234.56;
        // Typing back the loaded figure succeeds, and the exact stored value 1234.56 stays.
        QTest::newRow("same value typed back")
            << std::optional(MontantModifie{1234.56, 1234.56}) << 0.0 << true << 1234.56;
        QTest::newRow("changed") << std::optional(MontantModifie{1234.56, 1000}) << 0.0 << true
                                 << 1000.0;
        // Another station adds 500 first, so the balance is 1734.56 while the dialog still expects
        // 1234.56. The edit is refused and the balance stays at 1734.56.
        QTest::newRow("changed while a sale moved it")
            << std::optional(MontantModifie{1234.56, 1000}) << 500.0 << false << 1734.56;
        // With no amount sent, nothing is compared, so the 500 moved elsewhere does not block the
        // identity edit.
        QTest::newRow("unchanged while a sale moved it")
            << std::optional<MontantModifie>() << 500.0 << true << 1734.56;
    }
    void saveClientSoldes() {
        QFETCH(std::optional<MontantModifie>, solde);
        QFETCH(double, ailleurs);
        QFETCH(bool, succes);
        QFETCH(double, soldeFinal);
        const int id = DonneesTest::client({.nom = u"Awa"_s, .solde = 1234.56, .consigne = 200});
        // One statement sets the first name and shifts the balance by ailleurs. With ailleurs at
        // 0, only the first name changes.
        db().query(u"UPDATE clients SET prenom = 'Mme', solde = solde + :d WHERE id = :id"_s,
                   {{u"d"_s, ailleurs}, {u"id"_s, id}});

        const ResultatValeur<Client> r = clients.saveClient(id, u"Awa Kone"_s, u"07"_s, u""_s,
                                                            u"standard"_s, solde, std::nullopt);

        QCOMPARE(r.success(), succes);
        const Row row = ligne(u"clients"_s, id);
        QCOMPARE(RowReader::real(row, u"solde"_s), soldeFinal);
        // The deposit is passed as nullopt, so every row expects it to stay at 200.
        QCOMPARE(RowReader::real(row, u"consigne"_s), 200.0);
        if (succes) {
            QCOMPARE(r.valeur->solde, soldeFinal);
            QCOMPARE(RowReader::text(row, u"nom"_s), u"Awa Kone"_s);
            // saveClient takes no first name, and a successful edit leaves it empty. The 'Mme' set
            // above does not survive.
            QCOMPARE(RowReader::text(row, u"prenom"_s), u""_s);
            QVERIFY(!RowReader::isNull(row, u"updated_at"_s));
        } else {
            QCOMPARE(r.message, u"Le solde ou la consigne de ce compte a changé sur un autre "
                                "poste pendant la modification. Fermez la fiche, rechargez la "
                                "liste et recommencez."_s);
            QCOMPARE(RowReader::text(row, u"nom"_s), u"Awa"_s); // nothing written
        }
    }

    void saveClientEmballages() {
        const int id = DonneesTest::client({.nom = u"Awa"_s});
        const int a = DonneesTest::emballage({.nom = u"A"_s});
        const int b = DonneesTest::emballage({.nom = u"B"_s});
        const int c = DonneesTest::emballage({.nom = u"C"_s});
        // Packaging id 7 is not among the ids the save call sends.
        detenir(u"client_emballages"_s, id, 7, 9);
        // An entry left as loaded, even of a type gone meanwhile, writes nothing and is let
        // through; a holding the dialog did not send stays.
        QVERIFY(
            clients.saveClientEmballages(id, {{a, {0, 3}}, {b, {0, 0}}, {c, {0, -1}}, {99, {0, 0}}})
                .success);
        // Expected result: a goes 0→3, c goes 0→-1, and 7 keeps 9. b and 99, both left at 0→0,
        // leave no row, and the unknown id 99 does not fail the save.
        QCOMPARE(detentions(u"client_emballages"_s, id),
                 (QMap<int, double>{{7, 9}, {a, 3}, {c, -1}}));
    }

    void supprimer_data() {
        QTest::addColumn<double>("solde");
        QTest::addColumn<double>("consigne");
        QTest::addColumn<double>("detenu");
        QTest::addColumn<bool>("supprime");
        // A holding row that exists at 0 does not block removal. Only nonzero figures do.
        QTest::newRow("settled, a zero holding row") << 0.0 << 0.0 << 0.0 << true;
        QTest::newRow("owes") << 10.0 << 0.0 << 0.0 << false;
        // A credit of -0.5 blocks as surely as a debt: any nonzero balance counts.
        QTest::newRow("credit") << -0.5 << 0.0 << 0.0 << false;
        QTest::newRow("deposit") << 0.0 << 300.0 << 0.0 << false;
        QTest::newRow("holds packaging") << 0.0 << 0.0 << 2.0 << false;
        QTest::newRow("negative holding") << 0.0 << 0.0 << -1.0 << false;
    }
    void supprimer() {
        QFETCH(double, solde);
        QFETCH(double, consigne);
        QFETCH(double, detenu);
        QFETCH(bool, supprime);
        // Each data row runs for both account kinds, and vider() between them resets the database
        // and the session.
        for (const bool partenaire : {false, true}) {
            vider();
            const QString table = partenaire ? u"clients_affinite"_s : u"clients"_s;
            const QString tableEmb =
                partenaire ? u"client_affinite_emballages"_s : u"client_emballages"_s;
            const int id =
                partenaire
                    ? DonneesTest::affinite({.nom = u"Bar"_s, .solde = solde, .consigne = consigne})
                    : DonneesTest::client({.nom = u"Awa"_s, .solde = solde, .consigne = consigne});
            // A holding row is always inserted, even at 0, so a successful removal must take that
            // row too.
            detenir(tableEmb, id, 1, detenu);
            // A folio names the account. The count that follows expects it to stay whether or not
            // the account is removed.
            db().query(u"INSERT INTO folios (client_id) VALUES (:id)"_s, {{u"id"_s, id}});

            const Resultat r =
                partenaire ? affinites.supprimerClient(id) : clients.supprimerClient(id);

            QCOMPARE(r.success, supprime);
            // A refused removal keeps both the account row and its holding row.
            QCOMPARE(compter(table), supprime ? 0 : 1);
            QCOMPARE(compter(tableEmb), supprime ? 0 : 1);
            QCOMPARE(compter(u"folios"_s), 1);
            if (!supprime)
                QCOMPARE(r.message, u"Suppression impossible : le solde, la consigne et les "
                                    "emballages de ce compte doivent être à zéro."_s);
        }
    }

    // ---- partners ----

    void affiniteListeEtEdition() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int bar =
            DonneesTest::affinite({.nom = u"Bar Chez Awa"_s, .solde = -200, .consigne = 0});
        detenir(u"client_affinite_emballages"_s, bar, casier, 5);
        DonneesTest::affinite({.nom = u"Alpha"_s});

        const QList<ClientAffinite> liste = *affinites.getClients().valeur;
        QCOMPARE(liste.size(), 2);
        // Alpha comes before Bar Chez Awa, so liste[1] is the account with the -200 balance.
        QCOMPARE(liste[0].nom, u"Alpha"_s);
        QCOMPARE(liste[1].solde, -200.0);
        QCOMPARE(liste[1].emballages.size(), 1);
        QCOMPARE(liste[1].emballages[0].quantite, 5.0);

        // The balance is sent as nullopt and the deposit goes 0→600. The stored deposit was 0, so
        // the edit goes through, and only the deposit changes while the name is trimmed.
        const ResultatValeur<ClientAffinite> r = affinites.saveClient(
            bar, u" Bar chez Awa "_s, u"01"_s, u"Yop"_s, std::nullopt, MontantModifie{0, 600});
        QVERIFY(r.success());
        const Row row = ligne(u"clients_affinite"_s, bar);
        QCOMPARE(RowReader::text(row, u"nom"_s), u"Bar chez Awa"_s);
        QCOMPARE(RowReader::real(row, u"solde"_s), -200.0);
        QCOMPARE(RowReader::real(row, u"consigne"_s), 600.0);

        // The crate holding goes 5→2. casier+1 at 0→0 writes nothing, so the map keeps only casier
        // at 2.
        QVERIFY(
            affinites.saveClientEmballages(bar, {{casier, {5, 2}}, {casier + 1, {0, 0}}}).success);
        QCOMPARE(detentions(u"client_affinite_emballages"_s, bar),
                 (QMap<int, double>{{casier, 2}}));
    }

    void nomExisteEtCreation() {
        // The lookup reports false before any account exists.
        QCOMPARE(affinites.nomExiste(u"Bar Chez Awa"_s).valeur, false);
        // The name is trimmed. A phone of blanks is stored as an empty string, and the new account
        // starts at balance 0.
        const std::optional<int> id = affinites.creerClientVente(u" Bar Chez Awa "_s, u"  "_s);
        QVERIFY(id);
        const Row row = ligne(u"clients_affinite"_s, *id);
        QCOMPARE(RowReader::text(row, u"nom"_s), u"Bar Chez Awa"_s);
        QCOMPARE(RowReader::text(row, u"telephone"_s), u""_s);
        QCOMPARE(RowReader::real(row, u"solde"_s), 0.0);
        // Leading blanks and a different case still find the name.
        QCOMPARE(affinites.nomExiste(u"  Bar Chez Awa"_s).valeur, true);
        QCOMPARE(affinites.nomExiste(u"bar chez awa"_s).valeur, true);
        // A '%' in the name is not treated as a wildcard, so "Bar%" does not match "Bar Chez Awa".
        QCOMPARE(affinites.nomExiste(u"Bar%"_s).valeur, false);
    }

    // A walk-in account's name is judged where the account is created, under a lock that
    // every such creation takes: an account of that name that another workstation is
    // creating meanwhile is waited for and found, and the name is refused; a name stored
    // twice before is refused as one stored once.
    void creationDUnNomPris_data() {
        QTest::addColumn<QStringList>("stockes");
        // An empty name here means no other station writes anything.
        QTest::addColumn<QString>("autre"); // the name another workstation is creating
        QTest::addColumn<bool>("cree");
        QTest::addColumn<int>("fatou"); // the accounts that bear the name afterwards
        QTest::newRow("the same name, meanwhile") << QStringList() << u"Fatou"_s << false << 1;
        // "FÂTOU" differs in case and accent yet still blocks "Fatou". The count of 1 shows the
        // server's comparison treats it as Fatou.
        QTest::newRow("in other letters, meanwhile") << QStringList() << u"FÂTOU"_s << false << 1;
        // Two matching names are already stored, so the refusal must not depend on finding exactly
        // one. Both are counted afterwards, with no new one.
        QTest::newRow("stored twice before")
            << QStringList{u"Fatou"_s, u"fatou"_s} << QString() << false << 2;
        // A different name being created meanwhile does not block Fatou, which is then the one
        // account counted.
        QTest::newRow("another name, meanwhile") << QStringList() << u"Fanta"_s << true << 1;
        // A stored name that only begins with Fatou is no match, so Fatou is created.
        QTest::newRow("a free name") << QStringList{u"Fatoumata"_s} << QString() << true << 1;
    }

    void creationDUnNomPris() {
        QFETCH(QStringList, stockes);
        QFETCH(QString, autre);
        QFETCH(bool, cree);
        QFETCH(int, fatou);
        for (const QString &nom : stockes)
            DonneesTest::affinite({.nom = nom});

        std::optional<int> id;
        // With no other name, the statement list is empty and the held change carries nothing. The
        // name parameter is passed either way.
        ChangementTenu autrePoste(
            autre.isEmpty() ? QStringList()
                            : QStringList{u"INSERT INTO clients_affinite (nom) VALUES (:nom)"_s},
            {{u"nom"_s, autre}});
        // The creation runs inside pendant(), while the other station's insert is held.
        autrePoste.pendant([&] { id = affinites.creerClientVente(u" Fatou "_s, u""_s); });

        QCOMPARE(id.has_value(), cree);
        QCOMPARE(valeur(u"SELECT COUNT(*) FROM clients_affinite WHERE nom = 'Fatou'"_s).toInt(),
                 fatou);
        if (!cree)
            QCOMPARE(affinites.dernierEchec().message,
                     u"Un client \"Fatou\" existe déjà — choisissez un autre nom"_s);
    }

    // Two workstations create the same names at the same moment, whatever isolation level
    // their server runs: each name ends with one account and the other workstation is told it
    // exists (when both write before either reads, the server sets one back, a deadlock run
    // again).
    void creationsSimultanees_data() {
        QTest::addColumn<QString>("isolation");
        QTest::newRow("server default") << u"REPEATABLE READ"_s;
        QTest::newRow("read committed") << u"READ COMMITTED"_s;
    }

    void creationsSimultanees() {
        QFETCH(QString, isolation);
        // A second DatabaseService with the same parameters and its own signed-in AuthService
        // stands in for another workstation with its own connection.
        DatabaseService autreDb;
        autreDb.setParametres(TestDatabase::parametres());
        AuthService autreAuth(autreDb);
        SessionTest::connecter(autreAuth);
        AffiniteService autre(autreDb, autreAuth);
        const QString niveau = u"SET SESSION TRANSACTION ISOLATION LEVEL "_s;
        // The guard puts the shared connection back to REPEATABLE READ when the test leaves, even
        // through a failed check, so later tests run at the server default.
        const auto retour = qScopeGuard([&] { db().query(niveau + u"REPEATABLE READ"_s); });
        for (DatabaseService *base : {&db(), &autreDb}) {
            base->query(niveau + isolation);
            // @@tx_isolation reports the level with hyphens, so "READ COMMITTED" is expected back
            // as "READ-COMMITTED".
            QCOMPARE(base->query(u"SELECT @@tx_isolation AS n"_s).first().value(u"n"_s).toString(),
                     QString(isolation).replace(u' ', u'-'));
        }
        const QString refus = u" existe déjà — choisissez un autre nom"_s;
        // Twenty distinct names give twenty races. Each round uses a fresh name, so earlier rounds
        // do not decide later ones.
        for (int i = 0; i < 20; ++i) {
            const QString nom = u"Bar "_s + QString::number(i);
            std::optional<int> ici, la;
            // The other station creates the name on a thread while this one creates it here.
            // join() comes before la is read, so the thread's write is visible.
            std::thread t([&] { la = autre.creerClientVente(nom, QString()); });
            ici = affinites.creerClientVente(nom, QString());
            t.join();
            // Exactly one of the two creations returns an id.
            QCOMPARE(int(ici.has_value()) + int(la.has_value()), 1);
            // The station that got no id is the one whose last failure carries the refusal: if ici
            // has an id, the other service failed.
            QVERIFY((ici ? autre : affinites).dernierEchec().message.endsWith(refus));
        }
        QCOMPARE(compter(u"clients_affinite"_s), 20);
    }

    // A name that cannot be looked up is not taken for free: the lookup says it failed, and
    // the creation creates nothing.
    void nomIllisible() {
        // Everything is gathered while the server is cut and checked only once it is back, so a
        // failing check, which leaves the test early, cannot leave the server down.
        TestDatabase::couperServeur();
        const Reponse<bool> existe = affinites.nomExiste(u"Fatou"_s);
        const std::optional<int> id = affinites.creerClientVente(u"Fatou"_s, u""_s);
        const QString pourquoi = affinites.dernierEchec().message;
        TestDatabase::retablirServeur();
        QVERIFY(!existe.ok());
        QVERIFY(!existe.message.isEmpty());
        QVERIFY(!id);
        QVERIFY(!pourquoi.isEmpty());
        QCOMPARE(compter(u"clients_affinite"_s), 0);
    }

    void mettreAJourApresVente_data() {
        QTest::addColumn<double>("versCompte");
        QTest::addColumn<double>("consignation");
        QTest::addColumn<double>("resteCredit");
        QTest::addColumn<double>("detteReglee");
        QTest::addColumn<double>("avoir");
        QTest::addColumn<double>("solde");
        QTest::addColumn<double>("consigne");
        // Starting from balance 1000, deposit 100.
        QTest::newRow("nothing") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 1000.0 << 100.0;
        QTest::newRow("credit left") << 0.0 << 0.0 << 2500.0 << 0.0 << 0.0 << 3500.0 << 100.0;
        QTest::newRow("deposit") << 0.0 << 600.0 << 0.0 << 0.0 << 0.0 << 1000.0 << 700.0;
        // Change kept on the account lowers the balance: 1000 - 300 = 700.
        QTest::newRow("change kept") << 300.0 << 0.0 << 0.0 << 0.0 << 0.0 << 700.0 << 100.0;
        QTest::newRow("credit used") << 0.0 << 0.0 << 0.0 << 0.0 << 400.0 << 1400.0 << 100.0;
        // A settled debt is taken off the balance: 1000 - 1000 = 0.
        QTest::newRow("debt settled") << 0.0 << 0.0 << 0.0 << 1000.0 << 0.0 << 0.0 << 100.0;
        QTest::newRow("all at once")
            << 50.0 << 600.0 << 2500.0 << 1000.0 << 400.0 << 2850.0 << 700.0;
        // Every figure below 0 is skipped, so balance and deposit stay at 1000 and 100.
        QTest::newRow("negatives ignored")
            << -50.0 << -600.0 << -2500.0 << -1000.0 << -400.0 << 1000.0 << 100.0;
    }
    void mettreAJourApresVente() {
        QFETCH(double, versCompte);
        QFETCH(double, consignation);
        QFETCH(double, resteCredit);
        QFETCH(double, detteReglee);
        QFETCH(double, avoir);
        QFETCH(double, solde);
        QFETCH(double, consigne);
        const int bar = DonneesTest::affinite({.nom = u"Bar"_s, .solde = 1000, .consigne = 100});
        // An empty holdings map moves only the amounts.
        apresVente(bar, {}, versCompte, consignation, resteCredit, detteReglee, avoir);
        const Row row = ligne(u"clients_affinite"_s, bar);
        QCOMPARE(RowReader::real(row, u"solde"_s), solde);
        QCOMPARE(RowReader::real(row, u"consigne"_s), consigne);
    }

    // Held packaging adds up over sales; more returned than delivered lowers it.
    void mettreAJourApresVenteEmballages() {
        const int bar = DonneesTest::affinite({.nom = u"Bar"_s});
        // Trace for type 1: 3, then +2 = 5, then -4 = 1. Type 3 gets -1 and is kept. Type 2
        // receives only 0 and ends with no row.
        apresVente(bar, {{1, 3}, {2, 0}}, 0, 0, 0, 0, 0);
        apresVente(bar, {{1, 2}, {3, -1}}, 0, 0, 0, 0, 0);
        apresVente(bar, {{1, -4}}, 0, 0, 0, 0, 0);
        QCOMPARE(detentions(u"client_affinite_emballages"_s, bar),
                 (QMap<int, double>{{1, 1}, {3, -1}}));
        QCOMPARE(compter(u"clients_affinite"_s), 1); // never removed here
    }

    // A holding is added to only on the row its account's step made and locked: for a row
    // never made, the writer throws and makes none (made this late in the lock order, under
    // the products its caller holds, the row would wait on the gap beside another account's).
    void ajouterEmballageSansLigne_data() {
        QTest::addColumn<bool>("ligneFaite");
        QTest::addColumn<double>("delta");
        QTest::newRow("no row, 2 crates") << false << 2.0;
        QTest::newRow("no row, nothing to add") << false << 0.0;
        QTest::newRow("row made, 2 crates") << true << 2.0;
        QTest::newRow("row made, 2 crates back") << true << -2.0;
    }
    void ajouterEmballageSansLigne() {
        QFETCH(bool, ligneFaite);
        QFETCH(double, delta);
        // The customer kind is used here, through the same shared holdings code as partners.
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        bool rejete = false;
        try {
            // The exception leaves the transaction lambda and is caught outside it. Afterwards no
            // holding row remains for the account.
            db().transaction([&](Connexion &cx) {
                ComptesTiers::verrouiller(cx, TypeCompte::Client, awa);
                if (ligneFaite)
                    ComptesTiers::detentionsVerrouillees(cx, TypeCompte::Client, awa, {casier});
                // With no row made, even a delta of 0 throws. Nothing is skipped just because the
                // addition would change nothing.
                ComptesTiers::ajouterEmballage(cx, TypeCompte::Client, awa, casier, delta);
            });
        } catch (const std::logic_error &) {
            rejete = true;
        }
        // The writer must throw exactly when no row was made.
        QCOMPARE(rejete, !ligneFaite);
        const QMap<int, double> attendues =
            ligneFaite ? QMap<int, double>{{casier, delta}} : QMap<int, double>();
        QCOMPARE(detentions(u"client_emballages"_s, awa), attendues);
    }

    // Only an account whose balance, deposit and every holding are exactly 0 goes, its holding
    // rows (at 0) with it: none is left pointing at no account. A figure below 0 (a deposit of
    // -3 000, 2 crates owed) stays with its account, as does one above 0.
    void nettoyerSoldes_data() {
        QTest::addColumn<double>("solde");
        QTest::addColumn<double>("consigne");
        // A holding row of that quantity; 0: no row, -0: a row at 0.
        QTest::addColumn<double>("detenu");
        QTest::addColumn<QString>("reference"); // table that names the account, if any
        QTest::addColumn<bool>("garde");
        QTest::newRow("settled, never used") << 0.0 << 0.0 << 0.0 << u""_s << false;
        // -0.0 compares equal to 0.0, but its sign bit marks "insert a row at 0".
        QTest::newRow("settled, a holding row at 0") << 0.0 << 0.0 << -0.0 << u""_s << false;
        // Figures below 0 keep the account just as figures above 0 do.
        QTest::newRow("negative deposit") << 0.0 << -3000.0 << 0.0 << u""_s << true;
        QTest::newRow("negative holding") << 0.0 << 0.0 << -2.0 << u""_s << true;
        QTest::newRow("owes") << 100.0 << 0.0 << 0.0 << u""_s << true;
        QTest::newRow("holds a credit") << -100.0 << 0.0 << 0.0 << u""_s << true;
        QTest::newRow("deposit held") << 0.0 << 50.0 << 0.0 << u""_s << true;
        QTest::newRow("packaging held") << 0.0 << 0.0 << 1.0 << u""_s << true;
        // An account named by a sale, a payment or a packaging sale is kept even when every figure
        // is 0.
        QTest::newRow("named by a sale") << 0.0 << 0.0 << 0.0 << u"folios"_s << true;
        QTest::newRow("named by a payment")
            << 0.0 << 0.0 << 0.0 << u"versements_affinite"_s << true;
        QTest::newRow("named by a packaging sale")
            << 0.0 << 0.0 << 0.0 << u"ventes_emballages"_s << true;
    }
    void nettoyerSoldes() {
        QFETCH(double, solde);
        QFETCH(double, consigne);
        QFETCH(double, detenu);
        QFETCH(QString, reference);
        QFETCH(bool, garde);
        const int bar =
            DonneesTest::affinite({.nom = u"Bar"_s, .solde = solde, .consigne = consigne});
        // Autre has a balance of 10 and a zero holding row. It must survive, with that row,
        // whatever happens to Bar.
        const int autre = DonneesTest::affinite({.nom = u"Autre"_s, .solde = 10, .consigne = 0});
        // signbit separates -0.0 from 0.0, which compare equal: 0.0 gives no row, while -0.0 and
        // any nonzero figure give one.
        const bool ligne = detenu != 0.0 || std::signbit(detenu);
        if (ligne)
            detenir(u"client_affinite_emballages"_s, bar, 1, detenu);
        detenir(u"client_affinite_emballages"_s, autre, 1, 0);
        // Sales and packaging sales name a partner through client_affinite_id, while a payment
        // names it through client_id.
        if (reference == u"folios"_s || reference == u"ventes_emballages"_s)
            db().query(u"INSERT INTO "_s + reference + u" (client_affinite_id) VALUES (:id)"_s,
                       {{u"id"_s, bar}});
        else if (!reference.isEmpty())
            db().query(u"INSERT INTO "_s + reference + u" (client_id) VALUES (:id)"_s,
                       {{u"id"_s, bar}});

        // The cleanup is static and runs over the whole database, not over one account.
        AffiniteService::nettoyerSoldes(db());

        QCOMPARE(valeur(u"SELECT COUNT(*) FROM clients_affinite WHERE id = :id"_s, {{u"id"_s, bar}})
                     .toInt(),
                 garde ? 1 : 0);
        QCOMPARE(
            valeur(u"SELECT COUNT(*) FROM clients_affinite WHERE id = :id"_s, {{u"id"_s, autre}})
                .toInt(),
            1);
        // Bar keeps a holding row only when the account itself is kept and a row was made. A
        // removed account takes its zero row with it.
        QCOMPARE(detentions(u"client_affinite_emballages"_s, bar).size(), garde && ligne ? 1 : 0);
        QCOMPARE(detentions(u"client_affinite_emballages"_s, autre).size(), 1);
        if (garde) {
            QCOMPARE(
                valeur(u"SELECT consigne FROM clients_affinite WHERE id = :id"_s, {{u"id"_s, bar}})
                    .toDouble(),
                consigne);
            // value(1) gives 0.0 when no row exists, which is what a kept account without a
            // holding expects.
            QCOMPARE(detentions(u"client_affinite_emballages"_s, bar).value(1),
                     ligne ? detenu : 0.0);
        }
    }

    // A holding typed in the account dialog for a packaging type that another workstation
    // removes meanwhile (its removal held under the type's lock until the save waits on it) is
    // refused, nothing written; the type left alone, the holding is stored.
    void emballagesDUnTypeSupprime_data() {
        QTest::addColumn<bool>("partenaire");
        QTest::addColumn<bool>("supprime");
        QTest::newRow("customer, type removed") << false << true;
        QTest::newRow("partner, type removed") << true << true;
        // The partner case with the type kept is not run; only the customer kind checks it.
        QTest::newRow("customer, type kept") << false << false;
    }
    void emballagesDUnTypeSupprime() {
        QFETCH(bool, partenaire);
        QFETCH(bool, supprime);
        const QString table = partenaire ? u"client_affinite_emballages"_s : u"client_emballages"_s;
        const int compte = partenaire ? DonneesTest::affinite({.nom = u"Bar"_s})
                                      : DonneesTest::client({.nom = u"Awa"_s});
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        // When the type is removed, its DELETE is held while the save runs. When the type is kept,
        // nothing is held.
        ChangementTenu suppression(supprime ? QStringList{u"DELETE FROM emballages WHERE id = :e"_s}
                                            : QStringList(),
                                   {{u"e"_s, casier}});
        Resultat r;
        suppression.pendant([&] {
            // The save sends a holding going 0→3 for that type, through the service of the
            // account's kind.
            r = partenaire ? affinites.saveClientEmballages(compte, {{casier, {0, 3}}})
                           : clients.saveClientEmballages(compte, {{casier, {0, 3}}});
        });
        // The refusal names the packaging id. On success the message stays a null QString.
        QCOMPARE(r.message,
                 supprime ? u"Type d'emballage introuvable (n° %1)."_s.arg(casier) : QString());
        QCOMPARE(r.success, !supprime);
        const QMap<int, double> attendues =
            supprime ? QMap<int, double>() : QMap<int, double>{{casier, 3}};
        // A refused save leaves no holding row at all. A save that goes through stores the 3
        // crates.
        QCOMPARE(detentions(table, compte), attendues);
    }
};

QTEST_GUILESS_MAIN(TestComptesService)
#include "test_comptes_service.moc"
