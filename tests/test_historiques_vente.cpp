// The customer movement history, the sales-state reports and the drink-returns journal
// against the real server, over one small shop: a cancelled sale, a credit sale with an
// advance, a walk-in, returns of several lines; and the return cancellation, exact and once.
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/comptes/historique_mouvements_service.h"
#include "services/ventes/etats_vente_service.h"
#include "services/ventes/historique_retour_service.h"
#include "services/ventes/retour_boisson_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
#include "support/session_test.h"
#include "support/test_database.h"
#include "support/type_supprime.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// Every helper and every service in this test goes through this one shared database service, so
// rows written by the helpers are the rows the services read.
DatabaseService &db() {
    return TestDatabase::service();
}

// Runs one insert with bound values and narrows the new row id to int, which is how fixtures get
// the ids they later link to or compare.
int inserer(const QString &sql, const QVariantMap &valeurs) {
    return static_cast<int>(db().query(sql, valeurs).lastInsertId);
}

// One row of the folios table. By default it is a closed cash sale with no customer, that is a
// walk-in, with every amount at zero. Tests set only the fields they need, by designated
// initializers.
struct VenteFixture {
    QString quand;
    std::optional<int> client = std::nullopt;
    QString mode = u"especes"_s;
    double total = 0;
    double paye = 0;
    double especes = 0;
    double mobile = 0;
    double versCompte = 0;
    QString statut = u"ferme"_s;
};

// An absent client is bound as a null QVariant, so a walk-in sale gets a NULL client_id.
// created_at takes quand as written, so each test picks the day and time that the period filters
// must keep or drop.
int vente(const VenteFixture &v) {
    return inserer(u"INSERT INTO folios (client_id, statut, montant_total, montant_paye, "
                   "mode_paiement, vers_compte, montant_especes, montant_mobile, created_at) "
                   "VALUES (:c, :s, :t, :p, :m, :vc, :esp, :mob, :q)"_s,
                   {{u"c"_s, v.client ? QVariant(*v.client) : QVariant()},
                    {u"s"_s, v.statut},
                    {u"t"_s, v.total},
                    {u"p"_s, v.paye},
                    {u"m"_s, v.mode},
                    {u"vc"_s, v.versCompte},
                    {u"esp"_s, v.especes},
                    {u"mob"_s, v.mobile},
                    {u"q"_s, v.quand}});
}

// Loads the product's tarifs row and builds a StockProduit from it, to fill the lines of a
// NouveauRetour. It reads first() of the result, so the id must exist.
StockProduit produit(int id) {
    return StockProduit::fromJson(
        db().query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, id}}).first());
}

// COALESCE makes a customer with no row for that packaging read as 0 rather than NULL. That lets
// the tests compare holdings that were never created or were emptied.
double detenu(int client, int emballage) {
    return reel(u"SELECT COALESCE(SUM(quantite), 0) FROM client_emballages WHERE client_id = :c "
                "AND emballage_id = :e"_s,
                {{u"c"_s, client}, {u"e"_s, emballage}});
}

double stock(int produitId) {
    return reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, produitId}});
}

double solde(int client) {
    return reel(u"SELECT solde FROM clients WHERE id = :id"_s, {{u"id"_s, client}});
}

// The one day used as the report period in most tests. Rows at 23:59:59 that day must fall inside
// it, while rows at midnight of the next day, or at the last second of the day before, must fall
// outside.
const QString kJour = u"2026-03-10"_s;

} // namespace

// Drives the history, report and returns services against a real database that is emptied before
// each test. Each test builds only the rows it needs, then checks what the service lists or writes
// back.
class TestHistoriquesVente : public QObject {
    Q_OBJECT

    HistoriqueMouvementsService mouvements{TestDatabase::service()};
    // Both services below share the same AuthService. When connecter switches the signed-in user,
    // the next annulerRetour call is checked against that new user.
    EtatsVenteService etats{TestDatabase::service()};
    AuthService auth{TestDatabase::service()};
    // The returns service gets auth because cancellation rights and register locks depend on who
    // is signed in.
    HistoriqueRetourService retours{TestDatabase::service(), auth};

    // A user who may record returns and open their journal signs in; answers their id.
    int connecter(const QString &nom, const QString &role, std::optional<int> caisse = {}) {
        // Signing out first lets a second call in one test replace the session. cancellationRights
        // relies on this to move from the return's author to another user.
        auth.deconnecter();
        return SessionTest::ouvrir(
            auth,
            {.nom = nom, .role = role, .permissions = u"[1, 104, 113]"_s, .caisseId = caisse});
    }
    // Parsed from kJour so that the QDate handed to the services matches the timestamps written in
    // SQL.
    const QDate jour = QDate::fromString(kJour, u"yyyy-MM-dd"_s);

    // Cancels the return of one unit of a product stocked at 4: cancelled and the unit out of
    // stock when permitted, else the return and the stock as they were.
    void annuler(int retourId, int produitId, bool permis) {
        // The helper checks all three effects together, so a refusal must leave the stock and the
        // status untouched, not just return false.
        QCOMPARE(retours.annulerRetour(retourId), permis);
        QCOMPARE(stock(produitId), permis ? 3.0 : 4.0);
        QCOMPARE(
            valeur(u"SELECT statut FROM retour_boisson WHERE id = :id"_s, {{u"id"_s, retourId}})
                .toString(),
            permis ? u"annule"_s : u"actif"_s);
    }

private slots:
    // The database is prepared once for the whole class.
    void initTestCase() { TestDatabase::preparer(u"historiques_vente"_s); }
    // QtTest calls init before every test function and every data row, so each row starts from
    // empty tables.
    void init() { TestDatabase::vider(); }

    // ---- customer movement history ----

    void clientsSearch_data() {
        // The expected lists are in name order while the customers are created in reverse. The
        // inactive customer "Ancien" never appears, not even for a blank search.
        QTest::addColumn<QString>("recherche");
        QTest::addColumn<QStringList>("noms");
        QTest::newRow("blanks list every active customer")
            << u"   "_s << QStringList{u"Awa"_s, u"N'Guessan"_s, u"Yao_2"_s};
        QTest::newRow("apostrophe") << u"N'G"_s << QStringList{u"N'Guessan"_s};
        QTest::newRow("phone") << u"0707"_s << QStringList{u"Awa"_s};
        // A LIKE wildcard must match itself only. "_" finds just "Yao_2" rather than every name,
        // and "%" finds nothing because no name or phone holds it.
        QTest::newRow("underscore is a plain character") << u"_"_s << QStringList{u"Yao_2"_s};
        QTest::newRow("percent is a plain character") << u"%"_s << QStringList{};
    }
    void clientsSearch() {
        QFETCH(QString, recherche);
        QFETCH(QStringList, noms);
        // Created out of order, so a result that merely followed insertion order would fail the
        // comparison.
        DonneesTest::client({.nom = u"Yao_2"_s});
        DonneesTest::client({.nom = u"N'Guessan"_s, .solde = 500});
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = -200, .consigne = 3000});
        // The phone is set after creation; the "0707" row checks that the search also looks at
        // telephone.
        db().query(u"UPDATE clients SET telephone = '0707' WHERE id = :id"_s, {{u"id"_s, awa}});
        const int parti = DonneesTest::client({.nom = u"Ancien"_s, .solde = 9000});
        db().query(u"UPDATE clients SET actif = 0 WHERE id = :id"_s, {{u"id"_s, parti}});

        QStringList trouves;
        const QList<ClientSolde> clients = *mouvements.getClients(recherche);
        for (const ClientSolde &c : clients)
            trouves << c.nom;
        QCOMPARE(trouves, noms);
    }

    // The two sums check what each filter counts. For "tous", commande is the sale's 12000 and
    // verse is 1000 (the sale's surplus to the account), plus the 5000 payment, plus the two
    // return lines of 1500 and 600, giving 8100. The cancelled 8000 payment adds nothing.
    void movementsOfOneCustomer_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<double>("commande");
        QTest::addColumn<double>("verse");
        // %1 is replaced by the invoice id once it is known, in the test itself. The two spaces
        // around "|" are part of the expected text.
        const QString vente = u"Facture %1  |  Especes"_s;
        QTest::newRow("tous") << u"tous"_s
                              << QStringList{vente, u"Versement compte (Facture %1)"_s,
                                             u"Versement + consigne 2000 FCFA + 2 Casier rendu(s), "
                                             "1.50 Casier rendu(s) plastique"_s,
                                             u"Retour boisson"_s, u"Retour boisson"_s}
                              << 12000.0 << 1000.0 + 5000.0 + 1500.0 + 600.0;
        // A filter keeps only its own kind of entry, so each row's sums are the share of "tous"
        // that belongs to it.
        QTest::newRow("vente") << u"vente"_s << QStringList{vente} << 12000.0 << 0.0;
        QTest::newRow("versement")
            << u"versement"_s
            << QStringList{u"Versement compte (Facture %1)"_s,
                           u"Versement + consigne 2000 FCFA + 2 Casier rendu(s), 1.50 Casier "
                           "rendu(s) plastique"_s}
            << 0.0 << 6000.0;
        QTest::newRow("retour") << u"retour"_s
                                << QStringList{u"Retour boisson"_s, u"Retour boisson"_s} << 0.0
                                << 2100.0;
        // An unrecognised type gives an empty list rather than every movement.
        QTest::newRow("unknown type") << u"autre"_s << QStringList{} << 0.0 << 0.0;
    }
    void movementsOfOneCustomer() {
        QFETCH(QString, type);
        QFETCH(QStringList, descriptions);
        QFETCH(double, commande);
        QFETCH(double, verse);
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        const int autre = DonneesTest::client({.nom = u"Autre"_s});
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int castel = DonneesTest::produit({.nom = u"Castel"_s});
        // A payment of 13000 in cash on a 12000 sale puts 1000 on the account. It shows as a
        // separate "Versement compte" entry that carries that 1000 as verse.
        const int facture = vente({.quand = kJour + u" 08:00:00"_s,
                                   .client = awa,
                                   .total = 12000,
                                   .paye = 13000,
                                   .especes = 13000,
                                   .versCompte = 1000});
        // Left out: cancelled, another customer, the day after the period.
        vente({.quand = kJour + u" 09:00:00"_s,
               .client = awa,
               .total = 99,
               .versCompte = 99,
               .statut = u"annule"_s});
        vente({.quand = kJour + u" 09:00:00"_s, .client = autre, .total = 77});
        vente({.quand = u"2026-03-11 00:00:00"_s, .client = awa, .total = 55});
        // A payment of 5000 that also settles 2000 of deposit. Its description must name that
        // deposit and the packaging returned with it.
        const int v = inserer(
            u"INSERT INTO versements_client (client_id, montant, "
            "consigne_rendue, created_at, date_operation) VALUES (:c, 5000, 2000, :q, :q)"_s,
            {{u"c"_s, awa}, {u"q"_s, kJour + u" 10:00:00"_s}});
        // A whole count prints as "2", while a fractional one prints with two decimals as "1.50"
        // and carries its return type as a suffix.
        for (const auto &[q, t] :
             QList<std::pair<double, QString>>{{2, u"complet"_s}, {1.5, u"plastique"_s}})
            inserer(u"INSERT INTO versement_emballages (versement_id, emballage_id, quantite, "
                    "type_retour) VALUES (:v, :e, :q, :t)"_s,
                    {{u"v"_s, v}, {u"e"_s, casier}, {u"q"_s, q}, {u"t"_s, t}});
        // Cancelled payments must not count. The 8000 appears in no expected total.
        inserer(u"INSERT INTO versements_client (client_id, montant, statut, created_at, "
                u"date_operation) VALUES "
                "(:c, 8000, 'annule', :q, :q)"_s,
                {{u"c"_s, awa}, {u"q"_s, kJour + u" 10:30:00"_s}});
        // A return of two lines gives two entries.
        const int tete =
            inserer(u"INSERT INTO retour_boisson (client_id, boisson_id, montant, "
                    "created_at, date_operation) VALUES (:c, :b, 1500, :q, :q)"_s,
                    {{u"c"_s, awa}, {u"b"_s, castel}, {u"q"_s, kJour + u" 23:59:59"_s}});
        // The second line points at the first through retour_id. Both must still be listed one per
        // line, each with its own amount.
        inserer(
            u"INSERT INTO retour_boisson (client_id, boisson_id, montant, retour_id, "
            "created_at, date_operation) VALUES (:c, :b, 600, :t, :q, :q)"_s,
            {{u"c"_s, awa}, {u"b"_s, castel}, {u"t"_s, tete}, {u"q"_s, kJour + u" 23:59:59"_s}});

        const QList<MouvementClient> liste = *mouvements.getMouvements(awa, jour, jour, type);
        QStringList lues;
        double c = 0, ve = 0;
        for (const MouvementClient &m : liste) {
            lues << m.description;
            c += m.commande;
            ve += m.verse;
        }
        // The expected descriptions are completed with the real invoice id before comparing.
        for (QString &d : descriptions)
            d.replace(u"%1"_s, QString::number(facture));
        QCOMPARE(lues, descriptions);
        QCOMPARE(c, commande);
        QCOMPARE(ve, verse);
        // Entries must come in non-decreasing created_at order, whatever table they come from.
        for (int i = 1; i < liste.size(); ++i)
            QVERIFY(liste[i - 1].createdAt <= liste[i].createdAt);
        // A period whose start is after its end yields nothing rather than an error.
        QVERIFY(mouvements.getMouvements(awa, jour.addDays(1), jour, u"tous"_s)->isEmpty());
    }

    // Only positive holdings are owed. The -2 bottles are left out, the palette type is kept, and
    // the list runs Casier then Palette.
    void packagingOwed() {
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int palette = DonneesTest::emballage({.nom = u"Palette"_s, .type = u"palette"_s});
        const int bouteille = DonneesTest::emballage({.nom = u"Bouteille"_s});
        for (const auto &[e, q] :
             QList<std::pair<int, double>>{{casier, 4}, {palette, 1}, {bouteille, -2}})
            inserer(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) VALUES "
                    "(:c, :e, :q)"_s,
                    {{u"c"_s, awa}, {u"e"_s, e}, {u"q"_s, q}});
        const QList<EmballageDuClient> dus = *mouvements.getEmballagesDus(awa);
        QCOMPARE(dus.size(), 2);
        QCOMPARE(dus[0].nom, u"Casier"_s);
        QCOMPARE(dus[0].quantite, 4.0);
        QCOMPARE(dus[1].nom, u"Palette"_s);
        // An id with no holdings gives an empty list.
        QVERIFY(mouvements.getEmballagesDus(awa + 1)->isEmpty());
    }

    // ---- sales-state reports ----

    void salesByMode() {
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        const QString h = kJour + u" 12:00:00"_s;
        vente({.quand = h, .client = awa, .total = 10000, .paye = 10000, .especes = 10000});
        vente({.quand = h,
               .client = awa,
               .total = 8000,
               .paye = 8000,
               .especes = 4000,
               .mobile = 4000});
        // Cancelled: left out of every line.
        vente({.quand = h,
               .client = awa,
               .mode = u"credit"_s,
               .total = 50000,
               .paye = 50000,
               .especes = 50000,
               .statut = u"annule"_s});
        // Credit with an advance of 3 000 in cash: the advance counts once, in cash.
        vente({.quand = h,
               .client = awa,
               .mode = u"credit"_s,
               .total = 10000,
               .paye = 3000,
               .especes = 3000});
        // Walk-in.
        vente({.quand = kJour + u" 23:59:59"_s,
               .mode = u"mobile"_s,
               .total = 2000,
               .paye = 2000,
               .mobile = 2000});
        // Outside the period.
        vente({.quand = u"2026-03-11 00:00:00"_s, .total = 700, .paye = 700, .especes = 700});

        const QList<EtatVenteLigne> lignes = *etats.getEtatVentes(jour, jour);
        // Three lines come back in the order cash, credit, mobile. The cancelled sale and the sale
        // on the next day add to none of them.
        QCOMPARE(lignes.size(), 3);
        QCOMPARE(lignes[0].mode, u"especes"_s);
        QCOMPARE(lignes[0].nb, 3);
        QCOMPARE(lignes[0].montant, 17000.0);
        QCOMPARE(lignes[0].encaisse, 17000.0);
        QCOMPARE(lignes[1].mode, u"credit"_s);
        QCOMPARE(lignes[1].nb, 1);
        QCOMPARE(lignes[1].montant, 7000.0);
        QCOMPARE(lignes[1].encaisse, 0.0);
        QCOMPARE(lignes[2].mode, u"mobile"_s);
        QCOMPARE(lignes[2].nb, 2);
        QCOMPARE(lignes[2].montant, 6000.0);
        // Every sale's total once, and the money collected once.
        double montant = 0, encaisse = 0;
        for (const EtatVenteLigne &l : lignes) {
            montant += l.montant;
            encaisse += l.encaisse;
        }
        QCOMPARE(montant, 10000.0 + 8000 + 10000 + 2000);
        QCOMPARE(encaisse, 10000.0 + 8000 + 3000 + 2000);

        QVERIFY(etats.getEtatVentes(jour.addDays(5), jour.addDays(6))->isEmpty());
        // Both a period with no sales and a reversed period give empty results.
        QVERIFY(etats.getEtatVentes(jour.addDays(1), jour.addDays(-1))->isEmpty());
    }

    // Only active customers with a positive balance are receivables. "Paye" at 0 and the inactive
    // "Parti" with 20000 are left out.
    void receivables() {
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = 5000});
        DonneesTest::client({.nom = u"Bile"_s, .solde = 9000});
        DonneesTest::client({.nom = u"Paye"_s, .solde = 0});
        const int parti = DonneesTest::client({.nom = u"Parti"_s, .solde = 20000});
        db().query(u"UPDATE clients SET actif = 0 WHERE id = :id"_s, {{u"id"_s, parti}});
        vente({.quand = kJour + u" 08:00:00"_s, .client = awa, .total = 1});
        vente({.quand = kJour + u" 18:30:00"_s, .client = awa, .total = 1});

        // The larger balance comes first, Bile's 9000 before Awa's 5000. A customer with no sale
        // has no last purchase date, and Awa's latest sale time, 18:30 rather than 08:00, is the
        // one reported.
        const QList<EtatCreance> creances = *etats.getEtatCreances();
        QCOMPARE(creances.size(), 2);
        QCOMPARE(creances[0].nom, u"Bile"_s);
        QVERIFY(!creances[0].dernierAchat);
        QCOMPARE(creances[1].solde, 5000.0);
        QCOMPARE(creances[1].dernierAchat->toString(u"yyyy-MM-dd HH:mm"_s), kJour + u" 18:30"_s);
    }

    // The date column is far before the period while created_at is inside it, so the report must
    // filter on created_at.
    void expensesByCategory() {
        const auto depense = [](const QVariant &categorie, const QString &type, double montant,
                                const QString &quand) {
            inserer(u"INSERT INTO depenses (date, categorie, type, montant, created_at) VALUES "
                    "('2020-01-01', :c, :t, :m, :q)"_s,
                    {{u"c"_s, categorie}, {u"t"_s, type}, {u"m"_s, montant}, {u"q"_s, quand}});
        };
        const QString h = kJour + u" 10:00:00"_s;
        depense(u"Transport"_s, u"caisse"_s, 1000, h);
        depense(u"Transport"_s, u"comptable"_s, 2500, h);
        depense(u"Transport"_s, u"autre"_s, 999, h);
        // Expenses with no category are grouped under "Non defini": 300 + 200 = 500 over 2
        // operations.
        depense(QVariant(), u"caisse"_s, 300, h);
        depense(QVariant(), u"caisse"_s, 200, h);
        // One second before the period starts, so this rent is left out and no "Loyer" line
        // appears.
        depense(u"Loyer"_s, u"caisse"_s, 50000, u"2026-03-09 23:59:59"_s);

        const QList<EtatDepenseLigne> lignes = *etats.getEtatDepenses(jour, jour);
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(lignes[0].categorie, u"Non defini"_s);
        QCOMPARE(lignes[0].nbOperations, 2);
        QCOMPARE(lignes[0].totalCaisse, 500.0);
        QCOMPARE(lignes[1].categorie, u"Transport"_s);
        // The "autre" expense counts as an operation but goes into neither total: 3 operations,
        // 1000 from the till and 2500 from accounting.
        QCOMPARE(lignes[1].nbOperations, 3);
        QCOMPARE(lignes[1].totalCaisse, 1000.0);
        QCOMPARE(lignes[1].totalComptable, 2500.0);
    }

    // getEmballages must list only the active, non-palette type. totalEmballages values a
    // customer's holdings over that list alone, here 2.5 crates × 1500 = 3750 for Awa.
    void packagingHeld() {
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1500});
        const int palette =
            DonneesTest::emballage({.nom = u"Palette"_s, .type = u"palette"_s, .valeur = 9000});
        DonneesTest::emballage({.nom = u"Vieux"_s, .actif = false});
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .consigne = 3000});
        const int bile = DonneesTest::client({.nom = u"Bile"_s});
        const int rien = DonneesTest::client({.nom = u"Rien"_s});
        const int partenaire = DonneesTest::affinite({.nom = u"Maquis"_s});
        const auto tenir = [](const QString &table, int c, int e, double q) {
            inserer(u"INSERT INTO "_s + table +
                        u" (client_id, emballage_id, quantite) VALUES (:c, :e, :q)"_s,
                    {{u"c"_s, c}, {u"e"_s, e}, {u"q"_s, q}});
        };
        tenir(u"client_emballages"_s, awa, casier, 2.5);
        tenir(u"client_emballages"_s, bile, palette, 1);
        // A zero holding does not put the customer in the list, so "Rien" is missing and only two
        // accounts come back.
        tenir(u"client_emballages"_s, rien, casier, 0);
        tenir(u"client_affinite_emballages"_s, partenaire, casier, 4);

        const QList<EmballageInfo> types = *etats.getEmballages();
        QCOMPARE(types.size(), 1);
        QCOMPARE(types[0].id, casier);
        const QList<EtatEmballageClient> comptes = *etats.getEtatEmballagesCompte();
        QCOMPARE(comptes.size(), 2);
        QCOMPARE(comptes[0].nom, u"Awa"_s);
        QCOMPARE(comptes[0].consigne, 3000.0);
        QCOMPARE(comptes[0].totalEmballages(types), 3750.0);
        QCOMPARE(comptes[1].nom, u"Bile"_s);
        // Bile holds only a palette, which is absent from types. The total is 0, yet the holding
        // is still in the map.
        QCOMPARE(comptes[1].totalEmballages(types), 0.0);
        QCOMPARE(comptes[1].emballages.value(palette), 1.0);
        // Partner holdings from client_affinite_emballages are reported apart from customer
        // accounts.
        const QList<EtatEmballageClient> partenaires = *etats.getEtatEmballagesAffinite();
        QCOMPARE(partenaires.size(), 1);
        QCOMPARE(partenaires[0].emballages.value(casier), 4.0);
    }

    // ---- drink-returns journal and cancellation ----

    void returnsJournal() {
        const int caissier = DonneesTest::utilisateur({.nom = u"Kone"_s, .prenom = u"Ali"_s});
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        const int castel = DonneesTest::produit({.nom = u"Castel"_s});
        const int flag = DonneesTest::produit({.nom = u"Flag"_s});
        // Inserts one line of a return, made by the cashier. A null tete makes it a head; an id
        // makes it a line of that head. An absent client is stored as NULL.
        const auto ligne = [&](std::optional<int> client, int produit, double montant,
                               const QVariant &tete, const QString &quand, const QString &statut) {
            return inserer(
                u"INSERT INTO retour_boisson (client_id, boisson_id, montant, "
                "cree_par, retour_id, statut, created_at, date_operation) VALUES (:c, :b, :m, :u, "
                ":t, :s, :q, :q)"_s,
                {{u"c"_s, client ? QVariant(*client) : QVariant()},
                 {u"b"_s, produit},
                 {u"m"_s, montant},
                 {u"u"_s, caissier},
                 {u"t"_s, tete},
                 {u"s"_s, statut},
                 {u"q"_s, quand}});
        };
        // Head and line share a time and an author. Together they must form one return of 1000 +
        // 500 = 1500.
        const int ancien = ligne(awa, castel, 1000, QVariant(), kJour + u" 08:00:00"_s, u"actif"_s);
        ligne(awa, flag, 500, ancien, kJour + u" 08:00:00"_s, u"actif"_s);
        const int passage =
            ligne(std::nullopt, flag, 700, QVariant(), kJour + u" 09:00:00"_s, u"annule"_s);
        // Midnight of the next day, so outside the period.
        ligne(awa, castel, 1, QVariant(), u"2026-03-11 00:00:00"_s, u"actif"_s);
        // The product of the second line is deleted. Its line must still be listed, with an empty
        // product name.
        db().query(u"DELETE FROM tarifs WHERE id = :id"_s, {{u"id"_s, flag}});

        // Newest head first: the 09:00 walk-in before the 08:00 return. The walk-in is labelled
        // "Client de passage", and the author is shown as first name then last name.
        const QList<RetourHistorique> tous = *retours.getRetours(jour, jour, u"tous"_s);
        QCOMPARE(tous.size(), 2);
        QCOMPARE(tous[0].id, passage);
        QCOMPARE(tous[0].clientNom, u"Client de passage"_s);
        QVERIFY(tous[0].estAnnule());
        QCOMPARE(tous[1].id, ancien);
        QCOMPARE(tous[1].clientNom, u"Awa"_s);
        QCOMPARE(tous[1].userNom, u"Ali Kone"_s);
        QCOMPARE(tous[1].lignes.size(), 2);
        QCOMPARE(tous[1].lignes[0].produitNom, QString()); // product deleted, newest line first
        QCOMPARE(tous[1].montantTotal(), 1500.0);
        // The status filter works on heads: one cancelled, one active.
        QCOMPARE(retours.getRetours(jour, jour, u"annule"_s)->size(), 1);
        QCOMPARE(retours.getRetours(jour, jour, u"actif"_s)->size(), 1);
        QVERIFY(retours.getRetours(jour.addDays(1), jour, u"tous"_s)->isEmpty());
    }

    // A return recorded now for a day picked in the past is listed on that day and dated
    // with it, head and lines alike, not with the moment it was recorded.
    void backDatedReturnOnItsPickedDay() {
        // The cashier is tied to a register, as the recording of a return needs a signed-in user.
        connecter(u"Koffi"_s, u"caissier"_s, DonneesTest::caisse());
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = 5000});
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 4});
        const int eau = DonneesTest::produit({.nom = u"Eau"_s, .stock = 2});
        const QDate choisi = QDate::currentDate().addDays(-2);
        NouveauRetour r;
        r.clientId = awa;
        r.jour = choisi;
        // 2 × 500 + 1 × 300 = 1300, all credited to the account.
        r.lignes = {{produit(castel), 2, 500}, {produit(eau), 1, 300}};
        r.montantCompte = 1300;
        RetourBoissonService saisie(db(), auth);
        QVERIFY2(saisie.saveRetour(r), qPrintable(saisie.dernierEchec().message));

        // The picked day at midnight. left(19) drops anything after the seconds before comparing
        // head and lines.
        const QString attendu = choisi.toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s;
        const QList<RetourHistorique> liste = *retours.getRetours(choisi, choisi, u"tous"_s);
        QCOMPARE(liste.size(), 1);
        QCOMPARE(liste[0].createdAt.left(19), attendu);
        QCOMPARE(liste[0].lignes.size(), 2);
        for (const LigneRetourBoisson &l : liste[0].lignes)
            QCOMPARE(l.createdAt.left(19), attendu);
        const QDate aujourdhui = QDate::currentDate();
        // Nothing is listed on the day the return was actually entered.
        QVERIFY(retours.getRetours(aujourdhui, aujourdhui, u"tous"_s)->isEmpty());
    }

    void grouping() {
        LigneRetourBoisson a, b, c;
        a.id = 12;
        a.retourId = 10;
        a.statut = u"annule"_s;
        b.id = 10;
        b.statut = u"actif"_s;
        b.createdAt = u"tete"_s;
        c.id = 11;
        const QList<RetourHistorique> g = RetourHistorique::grouper({a, c, b});
        QCOMPARE(g.size(), 2);
        QCOMPARE(g[0].id, 10);
        QCOMPARE(g[0].statut, u"actif"_s); // the head line's, not the first met
        QCOMPARE(g[0].createdAt, u"tete"_s);
        QCOMPARE(g[0].lignes.size(), 2);
        QCOMPARE(g[1].id, 11);
    }

    // Traces one return of 5 crated beers at 1000 and 1 water at 500, total 5500, paid as 4000 to
    // the account and 1500 in cash. The balance goes from 10000 to 6000, and cancelling must undo
    // each effect once.
    void cancellationGivesBackExactlyOnce() {
        const int caisse = DonneesTest::caisse();
        connecter(u"Koffi"_s, u"caissier"_s, caisse);
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int pack = DonneesTest::emballage({.nom = u"Pack"_s});
        const int castel =
            DonneesTest::produit({.nom = u"Castel"_s, .stock = 10, .emballageId = casier});
        const int eau = DonneesTest::produit({.nom = u"Eau"_s, .stock = 2});
        const int awa = DonneesTest::client({.nom = u"Awa"_s, .solde = 10000});
        inserer(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) VALUES "
                "(:c, :e, 3)"_s,
                {{u"c"_s, awa}, {u"e"_s, casier}});

        NouveauRetour r;
        r.clientId = awa;
        r.jour = QDate::currentDate();
        r.lignes = {{produit(castel), 5, 1000}, {produit(eau), 1, 500}};
        r.montantCompte = 4000;
        r.montantEspeces = 1500;
        RetourBoissonService saisie(db(), auth);
        QVERIFY(saisie.saveRetour(r));
        // The holding was held at 0: only 3 of the 5 crates left it.
        QCOMPARE(detenu(awa, casier), 0.0);
        QCOMPARE(solde(awa), 6000.0);
        QCOMPARE(stock(castel), 15.0);
        // Tables were emptied and the head was written first, so the smallest id is taken as the
        // head.
        const int retourId =
            static_cast<int>(valeur(u"SELECT MIN(id) FROM retour_boisson"_s).toInt());
        // The product's packaging changes after the return: the recorded one gets it back.
        db().query(u"UPDATE tarifs SET emballage_id = :p WHERE id = :id"_s,
                   {{u"p"_s, pack}, {u"id"_s, castel}});

        // Only the 3 crates actually taken come back, not 5, and to Casier rather than the
        // product's new Pack. Balance and both stocks return to their starting values, and both
        // lines are marked cancelled.
        QVERIFY(retours.annulerRetour(retourId));
        QCOMPARE(detenu(awa, casier), 3.0);
        QCOMPARE(detenu(awa, pack), 0.0);
        QCOMPARE(solde(awa), 10000.0);
        QCOMPARE(stock(castel), 10.0);
        QCOMPARE(stock(eau), 2.0);
        QCOMPARE(reel(u"SELECT COUNT(*) FROM retour_boisson WHERE statut = 'annule'"_s), 2.0);

        // Once only: a second cancellation, or an id of no return, changes nothing.
        QVERIFY(!retours.annulerRetour(retourId));
        QVERIFY(!retours.annulerRetour(retourId + 1));
        QVERIFY(!retours.annulerRetour(999999));
        QCOMPARE(detenu(awa, casier), 3.0);
        QCOMPARE(solde(awa), 10000.0);
        QCOMPARE(stock(castel), 10.0);
    }

    // The author may cancel their own return, and gerant, admin and super_admin may cancel
    // anyone's. Another cashier or an accountant may not.
    void cancellationRights_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("auteur");
        QTest::addColumn<bool>("permis");
        QTest::newRow("author") << u"caissier"_s << true << true;
        QTest::newRow("another cashier") << u"caissier"_s << false << false;
        QTest::newRow("accountant") << u"comptable"_s << false << false;
        QTest::newRow("gerant") << u"gerant"_s << false << true;
        QTest::newRow("admin") << u"admin"_s << false << true;
        QTest::newRow("super_admin") << u"super_admin"_s << false << true;
    }
    void cancellationRights() {
        QFETCH(QString, role);
        QFETCH(bool, auteur);
        QFETCH(bool, permis);
        // The author signs in first and is kept as cree_par. For the non-author rows a second user
        // replaces the session.
        const int createur = connecter(u"Auteur"_s, u"caissier"_s);
        if (!auteur)
            connecter(u"Autre"_s, role);
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 4});
        // No money column is set, so no register lock can interfere and only rights decide.
        const int id = inserer(u"INSERT INTO retour_boisson (boisson_id, quantite, montant, "
                               "cree_par) VALUES (:b, 1, 900, :u)"_s,
                               {{u"b"_s, castel}, {u"u"_s, createur}});

        annuler(id, castel, permis);
        if (!permis)
            QCOMPARE(retours.dernierEchec().message,
                     u"Seul l'auteur du retour ou un gérant peut l'annuler"_s);
    }

    // Money a return gave back from the till returns to it on cancellation: refused while
    // another user closes that register, whose totals count the return; a return refunded on
    // the account alone goes through.
    void cancellationWhileTheRegisterCloses_data() {
        // The column named by the row gets the 900 refunded. Cash and mobile come out of the till,
        // while the account does not.
        QTest::addColumn<QString>("colonne");
        QTest::addColumn<bool>("permis");
        QTest::newRow("cash") << u"montant_especes"_s << false;
        QTest::newRow("mobile") << u"montant_mobile"_s << false;
        QTest::newRow("account only") << u"montant_compte"_s << true;
    }
    void cancellationWhileTheRegisterCloses() {
        QFETCH(QString, colonne);
        QFETCH(bool, permis);
        const int caisse = DonneesTest::caisse({.nom = u"Comptoir"_s});
        const int awa = DonneesTest::utilisateur({.nom = u"Awa"_s});
        connecter(u"Chef"_s, u"gerant"_s);
        // Marks the register as being closed by another user, Awa. The signed-in gerant has the
        // rights, so only the lock can refuse.
        db().query(u"UPDATE caisses SET verrouillee_par = :u WHERE id = :c"_s,
                   {{u"u"_s, awa}, {u"c"_s, caisse}});
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 4});
        const int id = inserer(u"INSERT INTO retour_boisson (boisson_id, quantite, montant, "_s +
                                   colonne + u", caisse_id) VALUES (:b, 1, 900, 900, :c)"_s,
                               {{u"b"_s, castel}, {u"c"_s, caisse}});

        annuler(id, castel, permis);
        if (!permis)
            QVERIFY2(retours.dernierEchec().message.contains(u"Awa"_s),
                     qPrintable(retours.dernierEchec().message));
    }

    // A line stored before the packaging taken was kept gives the quantity back to the
    // product's packaging, and only to a holding the customer has.
    void cancellationOfALegacyLineUsesTheProductsPackaging() {
        // The inserts give no packaging for the lines, so cancellation falls back to each
        // product's current packaging.
        connecter(u"Chef"_s, u"gerant"_s);
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int pack = DonneesTest::emballage({.nom = u"Pack"_s});
        const int castel =
            DonneesTest::produit({.nom = u"Castel"_s, .stock = 4, .emballageId = casier});
        const int eau = DonneesTest::produit({.nom = u"Eau"_s, .stock = 5, .emballageId = pack});
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        // Awa holds 1 Casier. The head takes back 2 Castel, so cancelling brings the holding to 1
        // + 2 = 3.
        inserer(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) VALUES "
                "(:c, :e, 1)"_s,
                {{u"c"_s, awa}, {u"e"_s, casier}});
        const int id = inserer(u"INSERT INTO retour_boisson (client_id, boisson_id, quantite, "
                               "montant) VALUES (:c, :b, 2, 900)"_s,
                               {{u"c"_s, awa}, {u"b"_s, castel}});
        // Eau's packaging is Pack, which Awa does not hold. Its 5 leave stock (5 → 0), but no Pack
        // holding is created.
        inserer(u"INSERT INTO retour_boisson (client_id, boisson_id, quantite, montant, "
                "retour_id) VALUES (:c, :b, 5, 500, :r)"_s,
                {{u"c"_s, awa}, {u"b"_s, eau}, {u"r"_s, id}});
        QVERIFY(retours.annulerRetour(id));
        QCOMPARE(detenu(awa, casier), 3.0);
        QCOMPARE(compter(u"client_emballages"_s), 1); // no holding of packs made up
        QCOMPARE(stock(eau), 0.0);
        QCOMPARE(solde(awa), 0.0); // nothing was credited to the account
    }

    // The crates a return took off the customer's holding go back to it, to a packaging type
    // removed since (before the cancellation, or on another workstation while it runs):
    // refused, nothing written, rather than a holding of a type that no longer exists. The type
    // still there, the holding comes back.
    void cancellationOfARemovedType_data() { lignesTypeSupprime(); }
    void cancellationOfARemovedType() {
        QFETCH(bool, avant);
        QFETCH(bool, pendant);
        connecter(u"Chef"_s, u"gerant"_s);
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int castel =
            DonneesTest::produit({.nom = u"Castel"_s, .stock = 10, .emballageId = casier});
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        inserer(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) VALUES "
                "(:c, :e, 3)"_s,
                {{u"c"_s, awa}, {u"e"_s, casier}});
        NouveauRetour r;
        r.clientId = awa;
        r.jour = QDate::currentDate();
        r.lignes = {{produit(castel), 3, 1000}};
        r.montantEspeces = 3000;
        // Awa's 3 crates are all taken by the return, so the holding drops to 0 and a successful
        // cancellation must bring back 3.
        QVERIFY(RetourBoissonService(db(), auth).saveRetour(r));
        QCOMPARE(detenu(awa, casier), 0.0);
        const int id = valeur(u"SELECT MIN(id) FROM retour_boisson"_s).toInt();
        const QString suppression = u"DELETE FROM emballages WHERE id = :e"_s;
        if (avant)
            db().query(suppression, {{u"e"_s, casier}});
        // Fingerprint of statuses, stocks and holdings. After a refusal it must match the state
        // taken just before the attempt.
        const auto empreinte = [] {
            return EtatBase::empreinte({u"SELECT id, statut FROM retour_boisson"_s,
                                        u"SELECT id, stock_actuel FROM tarifs"_s,
                                        u"SELECT client_id, emballage_id, quantite "
                                        "FROM client_emballages"_s});
        };
        const QString etatAvant = empreinte();

        bool annule = false;
        // When pendant is set, the delete is the change run during the cancellation. Otherwise
        // only SELECT 1 is passed, which changes nothing.
        ChangementTenu autre({pendant ? suppression : u"SELECT 1"_s}, {{u"e"_s, casier}});
        autre.pendant([&] { annule = retours.annulerRetour(id); });

        // Cancellation goes through only if the type survived both before and during the call.
        QCOMPARE(annule, !avant && !pendant);
        if (annule) {
            QCOMPARE(detenu(awa, casier), 3.0);
            return;
        }
        // The message names the removed type's id.
        QCOMPARE(retours.dernierEchec().message,
                 u"Annulation impossible : le type d'emballage n° "_s + QString::number(casier) +
                     u" repris au client a été supprimé depuis le retour."_s);
        QCOMPARE(empreinte(), etatAvant);
    }

    // The 5 drinks a return brought back have been sold since, before its cancellation or
    // while it runs on another workstation: refused naming the product and its stock, nothing
    // written, rather than a stock below zero. While they are there it goes through, and a
    // product that may be sold short goes below zero as its sale would.
    void cancellationTakesBackOnlyWhatIsInStock_data() {
        // stockAvant is Castel's stock before cancelling and vendusPendant what is sold during the
        // call. stockApres is the stock expected afterwards.
        QTest::addColumn<double>("stockAvant");
        QTest::addColumn<double>("vendusPendant");
        QTest::addColumn<bool>("aDecouvert");
        QTest::addColumn<double>("stockApres");
        QTest::addColumn<QString>("refus"); // empty: cancelled
        const QString reste3 =
            u"Annulation impossible : il ne reste que 3 « Castel » en stock (5 retourné(s))."_s;
        // 20 − 5 = 15, and 5 − 5 = 0 is allowed. With 3 left, taking back 5 is refused and the
        // stock stays at 3.
        QTest::newRow("still in stock") << 20.0 << 0.0 << false << 15.0 << QString();
        QTest::newRow("exactly what came back") << 5.0 << 0.0 << false << 0.0 << QString();
        QTest::newRow("sold since") << 3.0 << 0.0 << false << 3.0 << reste3;
        // 20 − 17 sold during the call leaves 3, which is under the 5 to take back, so it is
        // refused just like the row above.
        QTest::newRow("sold meanwhile on another workstation")
            << 20.0 << 17.0 << false << 3.0 << reste3;
        // Short selling allowed: 3 − 5 = −2 is accepted.
        QTest::newRow("may be sold short") << 3.0 << 0.0 << true << -2.0 << QString();
    }
    void cancellationTakesBackOnlyWhatIsInStock() {
        QFETCH(double, stockAvant);
        QFETCH(double, vendusPendant);
        QFETCH(bool, aDecouvert);
        QFETCH(double, stockApres);
        QFETCH(QString, refus);
        connecter(u"Chef"_s, u"gerant"_s);
        const int castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = stockAvant});
        // Sets the flag on every product, which here is Castel alone.
        db().query(u"UPDATE tarifs SET vente_a_decouvert = :d"_s, {{u"d"_s, aDecouvert ? 1 : 0}});
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        const int id = inserer(u"INSERT INTO retour_boisson (client_id, boisson_id, quantite, "
                               "montant, montant_compte) VALUES (:c, :b, 5, 4500, 4500)"_s,
                               {{u"c"_s, awa}, {u"b"_s, castel}});
        // The balance is set to reflect the 4500 credited by the return, so a cancellation must
        // bring it back to 0.
        db().query(u"UPDATE clients SET solde = -4500"_s);
        // Also counts stock movements, so a refusal must write no movement row.
        const auto empreinte = [] {
            return EtatBase::empreinte({u"SELECT id, statut FROM retour_boisson"_s,
                                        u"SELECT id, solde FROM clients"_s,
                                        u"SELECT COUNT(*) FROM mouvements_stock"_s});
        };
        const QString avant = empreinte();

        bool annule = false;
        // Named vente, this ChangementTenu hides the vente() helper inside this function. Its
        // update lowers Castel by vendusPendant while the cancellation runs.
        ChangementTenu vente(
            {u"UPDATE tarifs SET stock_actuel = stock_actuel - :q WHERE id = :b"_s},
            {{u"q"_s, vendusPendant}, {u"b"_s, castel}});
        vente.pendant([&] { annule = retours.annulerRetour(id); });

        // Checked in both outcomes: on refusal the stock is what the sale left, untouched by the
        // cancellation.
        QCOMPARE(stock(castel), stockApres);
        QCOMPARE(annule, refus.isEmpty());
        if (annule) {
            QCOMPARE(solde(awa), 0.0);
            return;
        }
        QCOMPARE(retours.dernierEchec().message, refus);
        QCOMPARE(empreinte(), avant);
    }
};

// The tests need no GUI, only an event loop for the services.
QTEST_GUILESS_MAIN(TestHistoriquesVente)
#include "test_historiques_vente.moc"
