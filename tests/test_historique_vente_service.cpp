// The sales history against the real server: the list with its filters, amounts and
// packaging, the detail and the reprinted receipt, and the cancellation that gives back
// exactly what a sale did, once, to those allowed.
#include "core/utils/formatters.h"
#include "models/base/exception_message.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/comptes/versement_client_service.h"
#include "services/ventes/historique_vente_service.h"
#include "services/ventes/vente_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
#include "support/session_test.h"
#include "support/test_database.h"
#include "support/type_supprime.h"

#include <QtTest>
#include <atomic>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// Every helper and test below reaches the test database through this one shared service.
DatabaseService &db() {
    return TestDatabase::service();
}

// This workstation's session: sales and cancellations are made in its user's name.
AuthService &auth() {
    // Built on first call and kept for the whole run, so each service below sees whichever session
    // monde() or connecter() opened last.
    static AuthService a(TestDatabase::service());
    return a;
}

// Another user signs in; answers their id.
int connecter(const QString &role) {
    // Signing out first makes the new session replace the seller's, so later cancellations are
    // made in the new user's name and checked against their role.
    auth().deconnecter();
    return SessionTest::ouvrir(auth(), {.nom = u"Autre"_s, .role = role});
}

// Ids of the rows monde() creates; a field left at zero means monde() did not create that row.
struct Monde {
    int caisse = 0;
    int vendeur = 0;
    int autre = 0;
    int gerant = 0;
    int casier = 0;      // deposit 1 000
    int castel = 0;      // stock 100, in crates
    int client = 0;      // owes 5 000, deposit 2 000, holds 3 crates
    int clientAvoir = 0; // a credit of 3 000
    int partenaire = 0;
};

// Builds the shared fixture after init() has emptied the tables, so every id here is fresh for
// each test.
Monde monde() {
    Monde m;
    m.caisse = DonneesTest::caisse({.nom = u"Comptoir"_s});
    // The seller is the user signed in.
    m.vendeur = SessionTest::ouvrir(
        auth(), {.nom = u"Koffi"_s, .prenom = u"Jean"_s, .role = u"caissier"_s});
    // Another user, never signed in, used as someone other than the seller in the rights checks.
    m.autre = DonneesTest::utilisateur({.nom = u"Ama"_s});
    m.gerant = DonneesTest::utilisateur({.nom = u"Chef"_s, .role = u"gerant"_s});
    m.casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
    m.castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 100, .emballageId = m.casier});
    m.client = DonneesTest::client({.nom = u"Awa l'épicière"_s, .solde = 5000, .consigne = 2000});
    // Gives the customer the 3 crates they already hold, the starting holding that cancellations
    // must restore.
    db().query(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) "
               "VALUES (:c, :e, 3)"_s,
               {{u"c"_s, m.client}, {u"e"_s, m.casier}});
    // A negative balance is how the credit of 3 000 is stored.
    m.clientAvoir = DonneesTest::client({.nom = u"Bar du Port"_s, .solde = -3000});
    m.partenaire = DonneesTest::affinite({.nom = u"Boutique Bio"_s});
    return m;
}

// 10 Castel at 1 000, their 10 crates swapped for 10 empties, paid exactly in cash, to
// nobody. As on the sale screens, drinks sold in crates always store their packaging row.
NouvelleVente base(const Monde &m) {
    // The base sale's figures: 10 × 1 000 = 10 000 due and 10 000 paid in cash. Recettes change
    // only the fields a case needs.
    NouvelleVente v;
    v.caisseId = m.caisse;
    v.lignes = {ligneVente(m.castel, u"Castel"_s, 10, 1000)};
    // The second and third arguments are crates delivered and crates returned, as
    // getEmballagesDetail later reports them in listeEtFiltres.
    v.emballages = {emballageVendu(m.casier, 10, 10)};
    v.montantPaye = 10000;
    v.montantEspeces = 10000;
    return v;
}

// Saves the sale in the signed-in user's name. A failed save stops the whole run, so no test goes
// on with a missing id.
int vendre(const NouvelleVente &v) {
    const std::optional<int> id = VenteService(db(), auth()).saveVente(v);
    if (!id)
        qFatal("vente non enregistrée");
    return *id;
}

using Recette = std::function<void(const Monde &, NouvelleVente &)>;

// Everything a cancellation must give back, read as one text.
QString etat(const Monde &m) {
    // Joins six figures with " | ": Castel's stock, the empties in the shop, each customer's
    // balance/deposit in id order, the partner's balance/deposit, and the crates held by customers
    // and by partners. One string comparison then catches any field a cancellation left changed.
    QStringList n;
    n << valeur(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, m.castel}})
             .toString();
    n << QString::number(reel(u"SELECT COALESCE(SUM(qte_magasin), 0) FROM stock_emballages"_s));
    n << valeur(u"SELECT GROUP_CONCAT(CONCAT(solde, '/', consigne) ORDER BY id) FROM clients"_s)
             .toString();
    // No filter is used here; the query relies on monde() creating exactly one partner account.
    n << valeur(u"SELECT CONCAT(solde, '/', consigne) FROM clients_affinite"_s).toString();
    n << QString::number(reel(u"SELECT COALESCE(SUM(quantite), 0) FROM client_emballages"_s));
    n << QString::number(
        reel(u"SELECT COALESCE(SUM(quantite), 0) FROM client_affinite_emballages"_s));
    return n.join(u" | "_s);
}

// Answers a default-built line when the id is absent, so a missing sale fails the later
// comparisons instead of crashing.
LigneHistorique ligneDe(const QList<LigneHistorique> &liste, int id) {
    for (const LigneHistorique &l : liste)
        if (l.id == id)
            return l;
    return {};
}

// From now to now, with no other filter. Tests use it because getVentes widens the bounds to whole
// days, as listeEtFiltres checks.
FiltreHistoriqueVente aujourdhui() {
    return {QString(), QDateTime::currentDateTime(), QDateTime::currentDateTime()};
}

// Overwrites a sale's creation time so that it falls on a chosen day for the date filters.
void dater(int id, const QString &quand) {
    db().query(u"UPDATE folios SET created_at = :q WHERE id = :id"_s,
               {{u"q"_s, quand}, {u"id"_s, id}});
}

} // namespace

// Lets Recette be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(Recette)

class TestHistoriqueVenteService : public QObject {
    Q_OBJECT

private slots:
    // The database is prepared once for the test case; init() then empties it before each test.
    void initTestCase() { TestDatabase::preparer(u"historique_vente_service"_s); }
    void init() { TestDatabase::vider(); }

    // Each row gives a recette applied to the base sale, the client name the list shows, and the
    // expected net to settle and amount left to pay.
    void montants_data() {
        QTest::addColumn<Recette>("recette");
        QTest::addColumn<QString>("client");
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("reste");
        // An empty Recette leaves the base sale unchanged, because montants() calls the recette
        // only when it is set.
        QTest::newRow("comptant de passage")
            << Recette() << u"Client de passage"_s << 10000.0 << 0.0;
        // 10 000 due on credit with 4 000 paid up front: net 10 000, and 10 000 − 4 000 = 6 000
        // still owed.
        QTest::newRow("credit avec avance") << Recette([](const Monde &m, NouvelleVente &v) {
            v.clientId = m.client;
            v.mode = u"credit"_s;
            v.montantPaye = 4000;
            v.montantEspeces = 4000;
        }) << u"Awa l'épicière"_s << 10000.0 << 6000.0;
        // 2 000 of the 3 000 credit is used: net 10 000 − 2 000 = 8 000, and 8 000 − 5 000 paid =
        // 3 000 left to pay.
        QTest::newRow("avoir utilise") << Recette([](const Monde &m, NouvelleVente &v) {
            v.clientId = m.clientAvoir;
            v.soldeUtilise = 2000;
            v.soldeCompteLu = -3000;
            v.montantPaye = 5000;
            v.montantEspeces = 5000;
        }) << u"Bar du Port"_s << 8000.0
                                       << 3000.0;
        // Settling 3 000 of the 5 000 debt raises the net to 10 000 + 3 000 = 13 000, which is
        // paid in full.
        QTest::newRow("dette reglee") << Recette([](const Monde &m, NouvelleVente &v) {
            v.clientId = m.client;
            v.detteReglee = 3000;
            v.soldeCompteLu = 5000;
            v.montantPaye = 13000;
            v.montantEspeces = 13000;
        }) << u"Awa l'épicière"_s << 13000.0
                                      << 0.0;
        // Of the 12 000 handed over, 1 500 is kept on the account. The net stays 10 000 with
        // nothing left to pay.
        QTest::newRow("monnaie gardee") << Recette([](const Monde &m, NouvelleVente &v) {
            v.clientId = m.client;
            v.montantPaye = 12000;
            v.montantEspeces = 10000;
            v.versCompte = 1500;
        }) << u"Awa l'épicière"_s << 10000.0
                                        << 0.0;
        QTest::newRow("partenaire")
            << Recette([](const Monde &m, NouvelleVente &v) { v.clientAffiniteId = m.partenaire; })
            << u"Boutique Bio"_s << 10000.0 << 0.0;
        // A walk-in name given at the sale is the name the list shows.
        QTest::newRow("nom de passage")
            << Recette([](const Monde &, NouvelleVente &v) { v.clientNomCache = u"Moussa"_s; })
            << u"Moussa"_s << 10000.0 << 0.0;
    }

    // Each row makes exactly one sale today, so the list must hold exactly that sale, still
    // closed.
    void montants() {
        QFETCH(Recette, recette);
        const Monde m = monde();
        NouvelleVente v = base(m);
        if (recette)
            recette(m, v);
        const int id = vendre(v);
        const QList<LigneHistorique> liste =
            *HistoriqueVenteService(db(), auth()).getVentes(aujourdhui());
        QCOMPARE(liste.size(), 1);
        const LigneHistorique &l = liste.first();
        QCOMPARE(l.id, id);
        // QTEST compares against the current row's data column of that name.
        QTEST(l.clientNom, "client");
        QTEST(l.netARegler(), "net");
        QTEST(l.resteAPayer(), "reste");
        QCOMPARE(l.statut, u"ferme"_s);
    }

    // Whole days at both ends, the filters, a search taken literally, newest first, and the
    // packaging of two types of one name summed.
    void listeEtFiltres() {
        const Monde m = monde();
        // A second packaging type with the same name, "Casier", but another deposit value. The
        // list merges the two by name.
        const int autreCasier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 500});
        const int flag =
            DonneesTest::produit({.nom = u"Flag"_s, .stock = 10, .emballageId = autreCasier});
        NouvelleVente a = base(m);
        a.lignes << ligneVente(flag, u"Flag"_s, 2, 0);
        a.clientId = m.client;
        a.emballages = {emballageVendu(m.casier, 10, 4), emballageVendu(autreCasier, 2, 0)};
        // Deposit for the 6 crates of the first type kept (10 delivered − 4 returned) at 1 000
        // each. Total paid: 10 000 + 0 + 6 000 = 16 000.
        a.consignation = 6000;
        a.montantPaye = 16000;
        a.montantEspeces = 16000;
        const int va = vendre(a);
        const int vb = vendre(base(m));
        NouvelleVente c = base(m);
        c.mode = u"credit"_s;
        c.clientId = m.client;
        const int vc = vendre(c);
        const int vd = vendre(base(m));
        // The bounds set below cover 1 May 17:45 to 31 May 08:00 and are widened to whole days. So
        // va (31 May, 23:59:30) and vc (1 May, 00:00) are in, while vb (1 June, 00:00) and vd (30
        // April, 23:59:59) are out.
        dater(va, u"2025-05-31 23:59:30"_s);
        dater(vb, u"2025-06-01 00:00:00"_s);
        dater(vc, u"2025-05-01 00:00:00"_s);
        dater(vd, u"2025-04-30 23:59:59"_s);
        // Marks vc cancelled directly, without reversing anything, only so that the status filter
        // has a cancelled sale to tell apart.
        db().query(u"UPDATE folios SET statut = 'annule' WHERE id = :id"_s, {{u"id"_s, vc}});

        HistoriqueVenteService s(db(), auth());
        // The lambda always sets the same bounds, so each call below changes only the mode, status
        // or search.
        const auto ids = [&](FiltreHistoriqueVente f) {
            f.debut = QDateTime(QDate(2025, 5, 1), QTime(17, 45));
            f.fin = QDateTime(QDate(2025, 5, 31), QTime(8, 0));
            QList<int> out;
            const QList<LigneHistorique> ventes = *s.getVentes(f);
            for (const LigneHistorique &l : ventes)
                out << l.id;
            return out;
        };
        // Newest first: va is on 31 May, vc on 1 May.
        QCOMPARE(ids({}), (QList<int>{va, vc}));
        QCOMPARE(ids({.mode = u"credit"_s}), QList<int>{vc});
        QCOMPARE(ids({.mode = u"mobile"_s}), QList<int>());
        QCOMPARE(ids({.statut = u"ferme"_s}), QList<int>{va});
        // The search is trimmed and matched against the customer's name "Awa l'épicière", which
        // both va and vc carry.
        QCOMPARE(ids({.recherche = u"  l'épi "_s}), (QList<int>{va, vc}));
        // "%" finds nothing, so it is taken as a plain character and not as an SQL wildcard.
        QCOMPARE(ids({.recherche = u"%"_s}), QList<int>());
        // A search of blanks only is ignored and filters nothing out.
        QCOMPARE(ids({.recherche = u"   "_s}), (QList<int>{va, vc}));

        // Midnight to midnight on 31 May still takes in the sale at 23:59:30 once the day is
        // widened.
        FiltreHistoriqueVente f{QString(), QDateTime(QDate(2025, 5, 31), QTime()),
                                QDateTime(QDate(2025, 5, 31), QTime())};
        const LigneHistorique l = ligneDe(*s.getVentes(f), va);
        // The time shows hours and minutes only; the seconds are dropped.
        QCOMPARE(l.heure, u"23:59"_s);
        QCOMPARE(l.emballages, (QMap<QString, double>{{u"Casier"_s, 12.0}}));
        // The detail merges the two same-named types into one row: 12 delivered and 4 returned.
        const QList<EmballageDetailVente> emb = s.getEmballagesDetail(va);
        QCOMPARE(emb.size(), 1);
        QCOMPARE(emb.first().qteLivree, 12.0);
        QCOMPARE(emb.first().qteRendue, 4.0);
    }

    // The walk-in name is shown in the list (see the "nom de passage" row), yet searching it finds
    // nothing, while "de passage" finds the sale.
    void rechercheDePassage() {
        const Monde m = monde();
        NouvelleVente v = base(m);
        v.clientNomCache = u"Moussa"_s;
        vendre(v);
        HistoriqueVenteService s(db(), auth());
        FiltreHistoriqueVente f = aujourdhui();
        f.recherche = u"Moussa"_s;
        QVERIFY(s.getVentes(f)->isEmpty());
        f.recherche = u"de passage"_s;
        QCOMPARE(s.getVentes(f)->size(), 1);
    }

    void detailEtRecu() {
        const Monde m = monde();
        NouvelleVente v = base(m);
        v.clientId = m.client;
        // Lines: 10 × 1 000 + 2 × 500 = 11 000 due. Of the 15 000 handed over, 1 000 goes to the
        // account and 3 000 is change.
        v.lignes << ligneVente(m.castel, u"Castel"_s, 2, 500);
        v.emballages = {emballageVendu(m.casier, 12, 12)};
        v.montantPaye = 15000;
        v.montantEspeces = 11000;
        v.versCompte = 1000;
        const int id = vendre(v);
        // Renaming the product shows that the detail reads the product's current name while it
        // still exists.
        db().query(u"UPDATE tarifs SET nom = 'Castel 65cl'"_s);
        HistoriqueVenteService s(db(), auth());
        const QList<LigneDetail> d = *s.getDetail(id);
        QCOMPARE(d.size(), 2);
        QCOMPARE(d.first().description, u"Castel 65cl"_s);
        // The second line's amount is 2 × 500 = 1 000.
        QCOMPARE(d.last().montant, 1000.0);

        // The last argument is the cashier name used when the seller can't be found. Here the
        // seller exists, so the receipt shows their first name then last name.
        std::optional<RecuVenteData> r = s.getRecuPourReimpression(id, ConfigCave::vide(), u"X"_s);
        QVERIFY(r);
        QCOMPARE(r->netAPayer, 11000.0);
        // Change: 15 000 − 11 000 − 1 000 kept on the account = 3 000.
        QCOMPARE(r->montantRendu, 3000.0);
        QCOMPARE(r->caissier, u"Jean Koffi"_s);
        QCOMPARE(r->lignes.size(), 2);

        // With the products and the seller gone and the sale switched to credit, the reprint falls
        // back to the given cashier name and gives no change, and the detail falls back to the
        // name stored with the line.
        db().query(u"DELETE FROM tarifs"_s);
        db().query(u"DELETE FROM utilisateurs WHERE id = :id"_s, {{u"id"_s, m.vendeur}});
        db().query(u"UPDATE folios SET mode_paiement = 'credit'"_s);
        r = s.getRecuPourReimpression(id, ConfigCave::vide(), u"Secours"_s);
        QVERIFY(r);
        QCOMPARE(r->caissier, u"Secours"_s);
        QCOMPARE(r->montantRendu, 0.0);
        QCOMPARE(s.getDetail(id)->first().description, u"Castel"_s);
        // A sale id that doesn't exist gives no receipt at all.
        QVERIFY(!s.getRecuPourReimpression(id + 1, ConfigCave::vide(), u"X"_s));
    }

    // Each row is a sale that moves something different; annulation() checks that cancelling it
    // restores the state before the sale.
    void annulation_data() {
        QTest::addColumn<Recette>("recette");
        QTest::newRow("comptant sans compte") << Recette();
        QTest::newRow("emballages et consigne") << Recette([](const Monde &m, NouvelleVente &v) {
            v.clientId = m.client;
            v.emballages = {emballageVendu(m.casier, 10, 4)};
            v.consignation = 6000;
            v.montantPaye = 16000;
            v.montantEspeces = 16000;
        });
        // 12 empties returned against 10 delivered: the customer also handed back 2 of the 3
        // crates they held, and the cancellation must give those back.
        QTest::newRow("plus rendu que livre") << Recette([](const Monde &m, NouvelleVente &v) {
            v.clientId = m.client;
            v.emballages = {emballageVendu(m.casier, 10, 12)};
        });
        // 20 × 1 000 = 20 000 on credit, with 3 000 of the existing debt settled and 5 000 paid.
        QTest::newRow("credit et dette") << Recette([](const Monde &m, NouvelleVente &v) {
            v.clientId = m.client;
            v.mode = u"credit"_s;
            v.lignes = {ligneVente(m.castel, u"Castel"_s, 20, 1000)};
            v.emballages = {emballageVendu(m.casier, 20, 20)};
            v.detteReglee = 3000;
            v.soldeCompteLu = 5000;
            v.montantPaye = 5000;
            v.montantEspeces = 5000;
        });
        QTest::newRow("monnaie gardee et avoir") << Recette([](const Monde &m, NouvelleVente &v) {
            v.clientId = m.clientAvoir;
            v.soldeUtilise = 2000;
            v.soldeCompteLu = -3000;
            v.montantPaye = 10000;
            v.montantEspeces = 8000;
            v.versCompte = 1500;
        });
        // A partner takes 10 crates on credit with nothing paid, so the deposit of 10 × 1 000 = 10
        // 000 and the crates go to the partner's account.
        QTest::newRow("partenaire") << Recette([](const Monde &m, NouvelleVente &v) {
            v.clientAffiniteId = m.partenaire;
            v.mode = u"credit"_s;
            v.emballages = {emballageVendu(m.casier, 10, 0)};
            v.consignation = 10000;
            v.montantPaye = 0;
            v.montantEspeces = 0;
        });
    }

    // The state is read before the sale. The sale must change it, or restoring it would prove
    // nothing.
    void annulation() {
        QFETCH(Recette, recette);
        const Monde m = monde();
        const QString avant = etat(m);
        NouvelleVente v = base(m);
        if (recette)
            recette(m, v);
        const int id = vendre(v);
        QVERIFY(etat(m) != avant);

        // A clean cancellation gives no warnings and returns every figure etat() reads to its
        // value before the sale.
        const ResultatAnnulation r = HistoriqueVenteService(db(), auth()).annulerVente(id);
        QVERIFY2(r.succes, qPrintable(r.message));
        QVERIFY(r.avertissements.isEmpty());
        QCOMPARE(etat(m), avant);
        // The sale's payment rows are removed, not kept.
        QCOMPARE(compter(u"paiements"_s), 0);
        // The sale is marked cancelled by the signed-in seller, with a cancellation time set.
        QCOMPARE(valeur(u"SELECT CONCAT(statut, '/', annule_par, '/', annule_at IS NOT NULL) "
                        "FROM folios"_s)
                     .toString(),
                 u"annule/"_s + QString::number(m.vendeur) + u"/1"_s);
        // The stock comes back as one entry movement referenced "ANNUL-F#" plus the sale id, for
        // the quantity of the sale's first line.
        QCOMPARE(
            valeur(u"SELECT CONCAT(type_mouvement, '/', CAST(quantite AS DOUBLE), '/', motif) FROM "
                   "mouvements_stock WHERE reference = :r"_s,
                   {{u"r"_s, u"ANNUL-F#"_s + QString::number(id)}})
                .toString(),
            u"entree/"_s + QString::number(v.lignes.first().quantite) + u"/Annulation vente"_s);
        // The lines and packaging rows stay, the partner account named by the sale too.
        QVERIFY(compter(u"folio_lignes"_s) > 0);
        QCOMPARE(compter(u"clients_affinite"_s), 1);

        // A second cancellation of the same sale is refused and changes nothing, so a sale is
        // reversed only once.
        const ResultatAnnulation encore = HistoriqueVenteService(db(), auth()).annulerVente(id);
        QVERIFY(!encore.succes);
        QCOMPARE(etat(m), avant);
    }

    // The account a sale moved is removed on another workstation while the sale is being
    // cancelled: the cancellation waits for it, and a sale whose reversal must reach that
    // account is refused as a payment's cancellation is, nothing written. A sale that moved
    // nothing on it cancels as before.
    void compteSupprime_data() {
        // "annulee" says whether the cancellation must still succeed with the account removed.
        QTest::addColumn<Recette>("recette");
        QTest::addColumn<bool>("partenaire"); // the account removed: the partner's
        QTest::addColumn<bool>("annulee");
        // Wraps a recette so that it first attaches the sale to the customer, then applies its own
        // changes.
        const auto client = [](const Recette &plus) {
            return Recette([plus](const Monde &m, NouvelleVente &v) {
                v.clientId = m.client;
                plus(m, v);
            });
        };
        QTest::newRow("credit") << client([](const Monde &m, NouvelleVente &v) {
            v.mode = u"credit"_s;
            v.lignes = {ligneVente(m.castel, u"Castel"_s, 3, 1000)};
            v.emballages = {emballageVendu(m.casier, 3, 3)};
            v.montantPaye = 0;
            v.montantEspeces = 0;
        }) << false << false;
        QTest::newRow("deposit") << client([](const Monde &, NouvelleVente &v) {
            v.consignation = 2000;
            v.montantPaye = 12000;
            v.montantEspeces = 12000;
        }) << false << false;
        QTest::newRow("crates kept") << client([](const Monde &m, NouvelleVente &v) {
            v.emballages = {emballageVendu(m.casier, 10, 7)};
        }) << false << false;
        QTest::newRow("change kept on account") << client([](const Monde &, NouvelleVente &v) {
            v.montantPaye = 11500;
            v.versCompte = 1500;
        }) << false << false;
        QTest::newRow("partner on credit") << Recette([](const Monde &m, NouvelleVente &v) {
            v.clientAffiniteId = m.partenaire;
            v.mode = u"credit"_s;
            v.montantPaye = 4000;
            v.montantEspeces = 4000;
        }) << true << false;
        // A sale paid in full with its crates swapped moves nothing on the account, so it cancels
        // even though the account is gone.
        QTest::newRow("paid in full, crates swapped")
            << client([](const Monde &, NouvelleVente &) {}) << false << true;
    }

    void compteSupprime() {
        QFETCH(Recette, recette);
        QFETCH(bool, partenaire);
        QFETCH(bool, annulee);
        const Monde m = monde();
        NouvelleVente v = base(m);
        // Every row here sets a recette, so it is called without a check.
        recette(m, v);
        const int id = vendre(v);
        const QString table = partenaire ? u"clients_affinite"_s : u"clients"_s;
        const int compte = partenaire ? m.partenaire : m.client;
        // Everything but the removed account's own row.
        const QString autres = u" WHERE id <> "_s + QString::number(compte);
        const auto empreinte = [&] {
            return EtatBase::empreinte(
                {u"SELECT id, statut FROM folios"_s, u"SELECT id, stock_actuel FROM tarifs"_s,
                 u"SELECT COUNT(*) FROM mouvements_stock"_s, u"SELECT COUNT(*) FROM paiements"_s,
                 u"SELECT emballage_id, qte_magasin FROM stock_emballages"_s,
                 u"SELECT id, solde, consigne FROM clients"_s + (partenaire ? QString() : autres),
                 u"SELECT id, solde, consigne FROM clients_affinite"_s +
                     (partenaire ? autres : QString()),
                 u"SELECT client_id, emballage_id, quantite FROM client_emballages"_s,
                 u"SELECT client_id, emballage_id, quantite FROM client_affinite_emballages"_s});
        };
        const QString avant = empreinte();

        // r is set only inside the lambda given to pendant, so the checks after it read the
        // cancellation's result.
        ResultatAnnulation r;
        ChangementTenu suppression({u"DELETE FROM "_s + table + u" WHERE id = :id"_s},
                                   {{u"id"_s, compte}});
        suppression.pendant([&] { r = HistoriqueVenteService(db(), auth()).annulerVente(id); });

        QCOMPARE(r.succes, annulee);
        if (annulee) {
            QCOMPARE(valeur(u"SELECT statut FROM folios"_s).toString(), u"annule"_s);
            return;
        }
        // On refusal the exact message is checked, and everything except the removed row must be
        // as before the cancellation.
        QCOMPARE(r.message, u"Ce compte n'existe plus."_s);
        QCOMPARE(empreinte(), avant);
    }

    // The 10 empties the sale brought back into the shop (which had 5) have left it since
    // (sold, handed back), before the cancellation or while it runs on another workstation:
    // refused naming the type and what is left, nothing written, rather than a stock below
    // zero. While the shop still has them the cancellation takes them back out.
    void videsPartis_data() {
        QTest::addColumn<double>("partisAvant");
        QTest::addColumn<double>("partisPendant");
        QTest::addColumn<double>("magasinApres");
        // Shop stock starts at 5 and the sale brings 10 empties in, making 15. The cancellation
        // needs 10 back out: 15 − 5 = 10 is exactly enough and leaves 0, while 15 − 8 = 7 is
        // refused and stays 7.
        QTest::addColumn<QString>("refus"); // empty: cancelled
        const QString reste7 = u"Annulation impossible : il ne reste que 7 emballage(s) vide(s) "
                               "« Casier » au magasin (10 à reprendre)."_s;
        QTest::newRow("still in the shop") << 0.0 << 0.0 << 5.0 << QString();
        QTest::newRow("exactly what it brought") << 5.0 << 0.0 << 0.0 << QString();
        QTest::newRow("left since") << 8.0 << 0.0 << 7.0 << reste7;
        QTest::newRow("left meanwhile on another workstation") << 0.0 << 8.0 << 7.0 << reste7;
    }
    void videsPartis() {
        QFETCH(double, partisAvant);
        QFETCH(double, partisPendant);
        QFETCH(double, magasinApres);
        QFETCH(QString, refus);
        const Monde m = monde();
        // Seeds the shop with 5 empties of the crate type before the sale.
        db().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
                   "VALUES (:e, 5, 0)"_s,
                   {{u"e"_s, m.casier}});
        NouvelleVente v = base(m);
        v.clientId = m.client;
        const int id = vendre(v);
        const auto magasin = [&] {
            return reel(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :e"_s,
                        {{u"e"_s, m.casier}});
        };
        // 5 already there plus the 10 empties the base sale took back.
        QCOMPARE(magasin(), 15.0);
        const QString sortie = u"UPDATE stock_emballages SET qte_magasin = qte_magasin - :q "
                               "WHERE emballage_id = :e"_s;
        db().query(sortie, {{u"q"_s, partisAvant}, {u"e"_s, m.casier}});
        // Everything but the shop's stock, which the other workstation moves.
        const auto empreinte = [] {
            return EtatBase::empreinte(
                {u"SELECT id, statut FROM folios"_s, u"SELECT id, stock_actuel FROM tarifs"_s,
                 u"SELECT COUNT(*) FROM mouvements_stock"_s, u"SELECT COUNT(*) FROM paiements"_s,
                 u"SELECT id, solde, consigne FROM clients"_s,
                 u"SELECT client_id, emballage_id, quantite FROM client_emballages"_s});
        };
        const QString avant = empreinte();

        ResultatAnnulation r;
        // With partisPendant at 0 the update moves nothing, so only the last row has a concurrent
        // change.
        ChangementTenu vente({sortie}, {{u"q"_s, partisPendant}, {u"e"_s, m.casier}});
        vente.pendant([&] { r = HistoriqueVenteService(db(), auth()).annulerVente(id); });

        QCOMPARE(magasin(), magasinApres);
        QCOMPARE(r.succes, refus.isEmpty());
        if (r.succes) {
            QCOMPARE(valeur(u"SELECT statut FROM folios"_s).toString(), u"annule"_s);
            return;
        }
        QCOMPARE(r.message, refus);
        QCOMPARE(empreinte(), avant);
    }

    // The crates the sale left with the customer go back off their holding, to a packaging
    // type removed since (before the cancellation, or on another workstation while it runs):
    // refused, nothing written, rather than a holding of a type that no longer exists. The type
    // still there, the holding comes back.
    void typeSupprime_data() { lignesTypeSupprime(); }
    // The rows come from lignesTypeSupprime: whether the type is removed before the cancellation,
    // during it, or neither.
    void typeSupprime() {
        QFETCH(bool, avant);
        QFETCH(bool, pendant);
        const Monde m = monde();
        NouvelleVente v = base(m);
        v.clientId = m.client;
        // All 10 crates stay with the customer, raising their holding from 3 to 13.
        v.emballages = {emballageVendu(m.casier, 10, 0)};
        const int id = vendre(v);
        const QString suppression = u"DELETE FROM emballages WHERE id = :e"_s;
        if (avant)
            db().query(suppression, {{u"e"_s, m.casier}});
        // Read after any removal made beforehand, so only the cancellation's own writes would
        // change it.
        const QString empreinte = etat(m);

        ResultatAnnulation r;
        // When nothing is removed during the cancellation, a harmless SELECT takes the place of
        // the deletion.
        ChangementTenu autre({pendant ? suppression : u"SELECT 1"_s}, {{u"e"_s, m.casier}});
        autre.pendant([&] { r = HistoriqueVenteService(db(), auth()).annulerVente(id); });

        // With the type still there, the cancellation takes the 10 crates back off the holding,
        // leaving the original 3.
        if (!avant && !pendant) {
            QVERIFY2(r.succes, qPrintable(r.message));
            QCOMPARE(reel(u"SELECT quantite FROM client_emballages"_s), 3.0);
            return;
        }
        QVERIFY(!r.succes);
        // The refusal names the removed type's id, and the sale stays closed.
        QCOMPARE(r.message, u"Annulation impossible : un type d'emballage de cette vente (n° "_s +
                                QString::number(m.casier) + u") a été supprimé depuis."_s);
        QCOMPARE(etat(m), empreinte);
        QCOMPARE(valeur(u"SELECT statut FROM folios"_s).toString(), u"ferme"_s);
    }

    // The 10 crates the sale left with the customer (who held 3) have come back since, with a
    // payment or a return, before the cancellation or while it runs on another workstation:
    // refused naming the type and what the account holds, nothing written, rather than a
    // holding below zero. While the customer still holds them they leave the holding.
    void casiersRevenus_data() {
        QTest::addColumn<double>("revenusAvant");
        QTest::addColumn<double>("revenusPendant");
        QTest::addColumn<double>("detenuApres");
        // The holding goes from 3 to 13 with the sale, and the cancellation needs 10 back. 13 − 3
        // = 10 is exactly enough and leaves 0, while 13 − 9 = 4 is refused and stays 4.
        QTest::addColumn<QString>("refus"); // empty: cancelled
        const QString reste4 = u"Annulation impossible : le compte ne détient plus que 4 "
                               "emballage(s) « Casier » (10 à reprendre)."_s;
        QTest::newRow("still held") << 0.0 << 0.0 << 3.0 << QString();
        QTest::newRow("exactly what it left") << 3.0 << 0.0 << 0.0 << QString();
        QTest::newRow("brought back since") << 9.0 << 0.0 << 4.0 << reste4;
        QTest::newRow("brought back meanwhile on another workstation")
            << 0.0 << 9.0 << 4.0 << reste4;
    }
    void casiersRevenus() {
        QFETCH(double, revenusAvant);
        QFETCH(double, revenusPendant);
        QFETCH(double, detenuApres);
        QFETCH(QString, refus);
        const Monde m = monde();
        NouvelleVente v = base(m);
        v.clientId = m.client;
        v.emballages = {emballageVendu(m.casier, 10, 0)};
        const int id = vendre(v);
        // One row holds 3 + 10 = 13, which is why the update below can leave out its WHERE.
        QCOMPARE(reel(u"SELECT quantite FROM client_emballages"_s), 13.0);
        const QString retour = u"UPDATE client_emballages SET quantite = quantite - :q"_s;
        db().query(retour, {{u"q"_s, revenusAvant}});
        // Everything but the holding, which the other workstation moves.
        const auto empreinte = [] {
            return EtatBase::empreinte(
                {u"SELECT id, statut FROM folios"_s, u"SELECT id, stock_actuel FROM tarifs"_s,
                 u"SELECT COUNT(*) FROM mouvements_stock"_s, u"SELECT COUNT(*) FROM paiements"_s,
                 u"SELECT id, solde, consigne FROM clients"_s,
                 u"SELECT emballage_id, qte_magasin FROM stock_emballages"_s});
        };
        const QString avant = empreinte();

        ResultatAnnulation r;
        ChangementTenu paiement({retour}, {{u"q"_s, revenusPendant}});
        paiement.pendant([&] { r = HistoriqueVenteService(db(), auth()).annulerVente(id); });

        // The holding after the cancellation is checked before the outcome: 3 on success,
        // otherwise what was left.
        QCOMPARE(reel(u"SELECT quantite FROM client_emballages"_s), detenuApres);
        QCOMPARE(r.succes, refus.isEmpty());
        if (r.succes)
            return;
        QCOMPARE(r.message, refus);
        QCOMPARE(empreinte(), avant);
    }

    // The sale left 3 crates with the customer (deposit 2 000 before it) for a deposit of
    // 3 000; that deposit is refunded since by a payment, or meanwhile on another workstation:
    // the cancellation is refused naming the deposit left, nothing written, rather than take
    // back a deposit paid out already. While the account still holds it, the deposit leaves it.
    void consigneRendue_data() {
        QTest::addColumn<double>("rembourseAvant"); // by a payment of the customer
        QTest::addColumn<double>("remboursePendant");
        QTest::addColumn<double>("consigneApres");
        // The deposit goes from 2 000 to 5 000 with the sale, and the cancellation needs 3 000
        // back. Refunding 2 000 leaves exactly 3 000 and ends at 0, while refunding 3 000 leaves 2
        // 000 and is refused.
        QTest::addColumn<QString>("refus"); // empty: cancelled
        // Built with Formatters::montant so that it matches the amounts in the service's message.
        const QString reste2000 =
            u"Annulation impossible : la consigne du compte n'est plus que "
            "de %1 (%2 à reprendre)."_s.arg(Formatters::montant(2000), Formatters::montant(3000));
        QTest::newRow("still held") << 0.0 << 0.0 << 2000.0 << QString();
        QTest::newRow("exactly what it took left") << 2000.0 << 0.0 << 0.0 << QString();
        QTest::newRow("refunded since by a payment") << 3000.0 << 0.0 << 2000.0 << reste2000;
        QTest::newRow("refunded meanwhile on another workstation")
            << 0.0 << 3000.0 << 2000.0 << reste2000;
    }
    void consigneRendue() {
        QFETCH(double, rembourseAvant);
        QFETCH(double, remboursePendant);
        QFETCH(double, consigneApres);
        QFETCH(QString, refus);
        const Monde m = monde();
        NouvelleVente v = base(m);
        v.clientId = m.client;
        v.lignes = {ligneVente(m.castel, u"Castel"_s, 3, 1000)};
        v.emballages = {emballageVendu(m.casier, 3, 0)};
        // 3 × 1 000 for the drinks plus a 3 000 deposit for the 3 crates kept: 6 000 paid.
        v.consignation = 3000;
        v.montantPaye = 6000;
        v.montantEspeces = 6000;
        const int id = vendre(v);
        const auto consigne = [&] {
            return reel(u"SELECT consigne FROM clients WHERE id = :c"_s, {{u"c"_s, m.client}});
        };
        QCOMPARE(consigne(), 5000.0);
        // The earlier refund goes through the real payment service, so it is a full customer
        // payment and not just a column change.
        if (rembourseAvant > 0) {
            NouveauVersement rembourse;
            rembourse.compteId = m.client;
            rembourse.consigneRendue = rembourseAvant;
            const Resultat r = VersementClientService(db(), auth()).saveVersement(rembourse);
            QVERIFY2(r.success, qPrintable(r.message));
            QCOMPARE(consigne(), 5000.0 - rembourseAvant);
        }
        // Everything but the deposit, which the other workstation moves.
        const auto empreinte = [] {
            return EtatBase::empreinte(
                {u"SELECT id, statut FROM folios"_s, u"SELECT id, stock_actuel FROM tarifs"_s,
                 u"SELECT COUNT(*) FROM mouvements_stock"_s, u"SELECT COUNT(*) FROM paiements"_s,
                 u"SELECT id, solde FROM clients"_s,
                 u"SELECT client_id, emballage_id, quantite FROM client_emballages"_s,
                 u"SELECT emballage_id, qte_magasin FROM stock_emballages"_s});
        };
        const QString avant = empreinte();

        ResultatAnnulation r;
        ChangementTenu paiement({u"UPDATE clients SET consigne = consigne - :q WHERE id = :c"_s},
                                {{u"q"_s, remboursePendant}, {u"c"_s, m.client}});
        paiement.pendant([&] { r = HistoriqueVenteService(db(), auth()).annulerVente(id); });

        QCOMPARE(consigne(), consigneApres);
        QCOMPARE(r.succes, refus.isEmpty());
        if (r.succes) {
            // On success the 3 crates the sale left also leave the holding, back to the original
            // 3.
            QCOMPARE(reel(u"SELECT quantite FROM client_emballages"_s), 3.0);
            return;
        }
        QCOMPARE(r.message, refus);
        QCOMPARE(empreinte(), avant);
    }

    // A sale stored before packaging rows existed: the holdings come back from its products'
    // packaging, the shop's stock is left, and both points are named.
    void venteAncienne() {
        const Monde m = monde();
        // A sale made through DonneesTest::vente, with product lines and no packaging rows, on a
        // past date.
        const int id = DonneesTest::vente(u"2024-01-10 10:00:00"_s, {{m.castel, 3, 1000}});
        // No WHERE is needed: this sale is the only one.
        db().query(u"UPDATE folios SET client_id = :c, cree_par = :u"_s,
                   {{u"c"_s, m.client}, {u"u"_s, m.vendeur}});
        // A manager, not the seller, cancels; a cashier other than the seller is refused in
        // droitsEtCaisse.
        connecter(u"gerant"_s);
        const ResultatAnnulation r = HistoriqueVenteService(db(), auth()).annulerVente(id);
        QVERIFY(r.succes);
        QCOMPARE(r.avertissements.size(), 2);
        QVERIFY(r.avertissements.first().startsWith(u"Emballages rendus non ajustés"_s));
        // The 3 crates are taken from the 3 Castel on the line's packaging, leaving 0. The stock
        // comes back to 100 + 3 = 103, and the shop's empties are left as they are.
        QCOMPARE(reel(u"SELECT quantite FROM client_emballages"_s), 0.0);
        QCOMPARE(reel(u"SELECT stock_actuel FROM tarifs"_s), 103.0);
    }

    void droitsEtCaisse() {
        const Monde m = monde();
        const int id = vendre(base(m));
        const QString avant = etat(m);
        // s is built before the sign-ins below; its results follow whichever user auth() holds at
        // each call.
        HistoriqueVenteService s(db(), auth());
        connecter(u"caissier"_s);
        ResultatAnnulation r = s.annulerVente(id);
        QVERIFY(!r.succes);
        QCOMPARE(r.message, u"Vous n'avez pas le droit d'annuler cette vente."_s);
        // The cash register is locked by another user: even a manager is refused, and nothing is
        // written.
        db().query(u"UPDATE caisses SET verrouillee_par = :u WHERE id = :c"_s,
                   {{u"u"_s, m.autre}, {u"c"_s, m.caisse}});
        connecter(u"gerant"_s);
        r = s.annulerVente(id);
        QVERIFY(!r.succes);
        QVERIFY(!r.message.isEmpty());
        QCOMPARE(etat(m), avant);
        QCOMPARE(valeur(u"SELECT statut FROM folios"_s).toString(), u"ferme"_s);
        // Once it is unlocked, the same manager's cancellation goes through.
        db().query(u"UPDATE caisses SET verrouillee_par = NULL"_s);
        QVERIFY(s.annulerVente(id).succes);
        // For a cashier, the check passes only when the first two ids match; super_admin passes
        // with different ids.
        QVERIFY(HistoriqueVenteService::peutAnnuler(m.vendeur, m.vendeur, u"caissier"_s));
        QVERIFY(!HistoriqueVenteService::peutAnnuler(m.vendeur, m.autre, u"caissier"_s));
        QVERIFY(HistoriqueVenteService::peutAnnuler(m.vendeur, m.autre, u"super_admin"_s));
    }

    void deuxPostes() {
        const Monde m = monde();
        NouvelleVente v = base(m);
        v.clientId = m.client;
        v.emballages = {emballageVendu(m.casier, 10, 4)};
        const QString avant = etat(m);
        const int id = vendre(v);
        // Atomic because both threads increment the counters.
        std::atomic<int> reussies = 0, refusees = 0;
        QString erreur;
        auto poste = [&] {
            try {
                // Each thread uses its own connection and transaction, like two workstations.
                auto cx = autrePoste();
                cx->query(u"START TRANSACTION"_s);
                try {
                    bool affinite = false;
                    // Runs the reversal inside the caller's transaction with the seller as the
                    // user. The partner flag it sets is not used here.
                    HistoriqueVenteService::annulerDans(*cx, id, m.vendeur, affinite);
                    cx->query(u"COMMIT"_s);
                    ++reussies;
                } catch (const ExceptionMessage &) {
                    cx->query(u"ROLLBACK"_s);
                    ++refusees;
                }
            } catch (const std::exception &e) {
                erreur = QString::fromUtf8(e.what());
            }
        };
        std::thread a(poste), b(poste);
        a.join();
        b.join();
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        // Exactly one of the two concurrent cancellations wins, and the state returns once to its
        // value before the sale.
        QCOMPARE(reussies.load(), 1);
        QCOMPARE(refusees.load(), 1);
        QCOMPARE(etat(m), avant);
        // The movement count stays at 2 rather than growing by a second reversal.
        QCOMPARE(compter(u"mouvements_stock"_s), 2);
    }
};

// Runs the test case without a GUI application object.
QTEST_GUILESS_MAIN(TestHistoriqueVenteService)
#include "test_historique_vente_service.moc"
