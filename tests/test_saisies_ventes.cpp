// What the sales area's writes refuse, against the real server: a value that cannot be
// stored (not a number, infinite, negative, too large, too long, unknown), a row that does
// not exist, money left owed by nobody. Each is refused with a French message naming the
// field, and nothing is written; the same writes without the hostile value go through.
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/ventes/historique_vente_service.h"
#include "services/ventes/retour_boisson_service.h"
#include "services/ventes/vente_emballage_service.h"
#include "services/ventes/vente_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// Quiet NaN and infinity are both called an invalid number in the expected messages. Negative and
// oversized values get messages of their own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfini = std::numeric_limits<double>::infinity();
// An id expected to match no register, product, packaging type, customer or sale, since init
// empties the database and monde adds only a handful of rows. The messages echo it back as 999999.
constexpr int kInconnu = 999999;

// Selects which service ecrire calls; each service reports its failure in its own way.
enum class Operation { Vente, VenteEmballages, Retour, AnnulationVente };

// Valid inputs of each write, over one small shop; a row changes one value.
struct Saisies {
    // A sale to the new customer at the new register, with one product line and one packaging
    // line, paid 2000 in cash.
    NouvelleVente vente;
    // A sale of one crate to a walk-in name, paid 1000.
    NouvelleVenteEmballage emballages;
    // A return by the same customer, dated today, of one product at 1000, with 1000 in cash.
    NouveauRetour retour;
    // Id of the sale monde stores; the cancellation rows aim at it.
    int venteAnnulee = 0;
};

using Alteration = std::function<void(Saisies &)>;

// Every table these writes change.
const QStringList kTables{
    u"SELECT id, statut, montant_total FROM folios"_s,
    u"SELECT id FROM folio_lignes"_s,
    u"SELECT id FROM folio_emballages"_s,
    u"SELECT id FROM paiements"_s,
    u"SELECT id FROM mouvements_stock"_s,
    u"SELECT id, stock_actuel FROM tarifs"_s,
    u"SELECT emballage_id, qte_magasin FROM stock_emballages"_s,
    u"SELECT client_id, emballage_id, quantite FROM client_emballages"_s,
    u"SELECT id, solde, consigne FROM clients"_s,
    u"SELECT id, solde FROM clients_affinite"_s,
    u"SELECT id FROM ventes_emballages"_s,
    u"SELECT id FROM ventes_emballages_lignes"_s,
    u"SELECT id FROM retour_boisson"_s,
};

} // namespace

// Lets the QTest data columns carry an Operation and an Alteration.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Alteration)

class TestSaisiesVentes : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    // The four services share one AuthService, so the manager session that monde opens applies to
    // all of them.
    VenteService ventes{TestDatabase::service(), auth};
    VenteEmballageService emballages{TestDatabase::service(), auth};
    RetourBoissonService retours{TestDatabase::service(), auth};
    HistoriqueVenteService historique{TestDatabase::service(), auth};

    // A register, a manager signed in on it, a product in crates, a customer, and one
    // stored sale to cancel.
    Saisies monde() {
        // Runs once per row, after init has signed out and emptied the database. Every row
        // therefore starts from the same small shop with fresh ids.
        const int caisse = DonneesTest::caisse();
        SessionTest::ouvrir(auth, {.role = u"gerant"_s, .caisseId = caisse});
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1000});
        // Puts ten crates of the new type in store stock, one of the tables whose fingerprint is
        // compared.
        TestDatabase::service().query(
            u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 10)"_s,
            {{u"e"_s, casier}});
        const int castel =
            DonneesTest::produit({.nom = u"Castel"_s, .stock = 10, .emballageId = casier});
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        Saisies s;
        s.vente.caisseId = caisse;
        s.vente.clientId = awa;
        s.vente.lignes = {ligneVente(castel, u"Castel"_s, 2, 1000)};
        s.vente.emballages = {emballageVendu(casier, 2, 0)};
        s.vente.montantPaye = 2000;
        s.vente.montantEspeces = 2000;
        s.emballages.clientNom = u"Passant"_s;
        s.emballages.lignes = {{casier, u"Casier"_s, 1000, 1}};
        s.emballages.montantPaye = 1000;
        s.retour.clientId = awa;
        s.retour.jour = QDate::currentDate();
        // Built from the first tarifs row, which is the only product monde creates, so the return
        // line carries the full stored product.
        s.retour.lignes = {{StockProduit::fromJson(
                                TestDatabase::service().query(u"SELECT * FROM tarifs"_s).first()),
                            1, 1000}};
        s.retour.montantEspeces = 1000;
        // Stored with the current time and one line, so the cancellation rows have a real sale to
        // cancel.
        s.venteAnnulee = DonneesTest::vente(
            QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s), {{castel, 1, 1000}});
        return s;
    }

    // Runs the write: true when it stored, and what it said.
    bool ecrire(Operation op, const Saisies &s, QString &message) {
        // Every branch copies the service's last failure message, even on success. refus expects
        // that message to be empty after a successful write, so a successful write must not report
        // a failure.
        switch (op) {
        case Operation::Vente: {
            const bool ok = ventes.saveVente(s.vente).has_value();
            message = ventes.dernierEchec().message;
            return ok;
        }
        case Operation::VenteEmballages: {
            const bool ok = emballages.saveVente(s.emballages).has_value();
            message = emballages.dernierEchec().message;
            return ok;
        }
        case Operation::Retour: {
            const bool ok = retours.saveRetour(s.retour);
            message = retours.dernierEchec().message;
            return ok;
        }
        // Cancellation reports through its returned result rather than a last-failure accessor.
        case Operation::AnnulationVente: {
            const ResultatAnnulation r = historique.annulerVente(s.venteAnnulee);
            message = r.message;
            return r.succes;
        }
        }
        // Reached only by a value outside the four enumerators.
        return false;
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"saisies_ventes"_s); }
    void init() {
        // The session is closed here; monde opens the manager session again once the database is
        // empty.
        auth.deconnecter();
        TestDatabase::vider();
    }

    void refus_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<Alteration>("alteration");
        QTest::addColumn<QString>("message"); // empty: stored
        // These helpers turn a change to one part of Saisies into an Alteration over the whole
        // struct. The change is captured by value because the rows run after refus_data has
        // returned.
        const auto vente = [](std::function<void(NouvelleVente &)> f) {
            return Alteration([f](Saisies &s) { f(s.vente); });
        };
        const auto emb = [](std::function<void(NouvelleVenteEmballage &)> f) {
            return Alteration([f](Saisies &s) { f(s.emballages); });
        };
        const auto retour = [](std::function<void(NouveauRetour &)> f) {
            return Alteration([f](Saisies &s) { f(s.retour); });
        };
        const Operation V = Operation::Vente;
        const Operation E = Operation::VenteEmballages;
        const Operation R = Operation::Retour;

        // Each write also has a row with no change, which expects success and an empty message. A
        // refusal in the rows below is therefore due to its altered value.
        QTest::newRow("sale as given") << V << vente([](NouvelleVente &) {}) << QString();
        QTest::newRow("sale, price NaN")
            << V << vente([](NouvelleVente &v) { v.lignes[0].prixUnitaire = kNaN; })
            << u"Prix unitaire de Castel : nombre invalide."_s;
        QTest::newRow("sale, discount NaN") << V << vente([](NouvelleVente &v) { v.remise = kNaN; })
                                            << u"Remise : nombre invalide."_s;
        QTest::newRow("sale, cash part NaN")
            << V << vente([](NouvelleVente &v) { v.montantEspeces = kNaN; })
            << u"Espèces : nombre invalide."_s;
        QTest::newRow("sale, deposit infinite")
            << V << vente([](NouvelleVente &v) { v.consignation = kInfini; })
            << u"Consignation : nombre invalide."_s;
        QTest::newRow("sale, quantity -2")
            << V << vente([](NouvelleVente &v) { v.lignes[0].quantite = -2; })
            << u"Quantité de Castel : valeur négative refusée."_s;
        QTest::newRow("sale, quantity 0")
            << V << vente([](NouvelleVente &v) { v.lignes[0].quantite = 0; })
            << u"Quantité de Castel : valeur nulle refusée."_s;
        QTest::newRow("sale, price -2500")
            << V << vente([](NouvelleVente &v) { v.lignes[0].prixUnitaire = -2500; })
            << u"Prix unitaire de Castel : valeur négative refusée."_s;
        QTest::newRow("sale, deposit -5000")
            << V << vente([](NouvelleVente &v) { v.consignation = -5000; })
            << u"Consignation : valeur négative refusée."_s;
        // A credit sale with both paid amounts at -3000; the message names the paid amount, not
        // the cash part.
        QTest::newRow("sale, credit advance -3000") << V << vente([](NouvelleVente &v) {
            v.mode = u"credit"_s;
            v.montantPaye = -3000;
            v.montantEspeces = -3000;
        }) << u"Montant payé : valeur négative refusée."_s;
        // 1e15 is too large for the quantity on its own.
        QTest::newRow("sale, huge quantity")
            << V << vente([](NouvelleVente &v) { v.lignes[0].quantite = 1e15; })
            << u"Quantité de Castel : valeur trop grande."_s;
        // Each factor passes its own check, but their product, 1e9 × 1e9 = 1e18, is refused as the
        // line's amount.
        QTest::newRow("sale, line amount beyond the column") << V << vente([](NouvelleVente &v) {
            v.lignes[0].quantite = 1e9;
            v.lignes[0].prixUnitaire = 1e9;
        }) << u"Montant de Castel : valeur trop grande."_s;
        QTest::newRow("sale, unknown product")
            << V << vente([](NouvelleVente &v) { v.lignes[0].produit.id = kInconnu; })
            << u"Produit introuvable (n° 999999)."_s;
        QTest::newRow("sale, unknown packaging")
            << V << vente([](NouvelleVente &v) { v.emballages[0].emballage.id = kInconnu; })
            << u"Type d'emballage introuvable (n° 999999)."_s;
        QTest::newRow("sale, delivered packaging NaN")
            << V << vente([](NouvelleVente &v) { v.emballages[0].qteLivree = kNaN; })
            << u"Emballages livrés : nombre invalide."_s;
        QTest::newRow("sale, unknown register")
            << V << vente([](NouvelleVente &v) { v.caisseId = kInconnu; })
            << u"Caisse introuvable (n° 999999)."_s;
        QTest::newRow("sale, unknown customer")
            << V << vente([](NouvelleVente &v) { v.clientId = kInconnu; })
            << u"Client introuvable (n° 999999)."_s;
        QTest::newRow("sale, unknown mode")
            << V << vente([](NouvelleVente &v) { v.mode = u"troc"_s; })
            << u"Mode de paiement : valeur « troc » inconnue."_s;
        // The customer id is cleared, so the typed name is the value that gets checked.
        QTest::newRow("sale, 10 000-character buyer name") << V << vente([](NouvelleVente &v) {
            v.clientId.reset();
            v.clientNomCache = QString(10000, u'x');
        }) << u"Nom du client : texte trop long (150 caractères au plus)."_s;
        // A credit sale with no customer id and nothing paid; the expected message asks for the
        // customer's account.
        QTest::newRow("sale, credit owed by nobody")
            << V << vente([](NouvelleVente &v) {
                   v.clientId.reset();
                   v.emballages.clear();
                   v.mode = u"credit"_s;
                   v.montantPaye = 0;
                   v.montantEspeces = 0;
               })
            << u"Client requis : une vente à crédit ou portée sur un compte doit nommer le "
               "compte du client."_s;

        QTest::newRow("packaging sale as given")
            << E << emb([](NouvelleVenteEmballage &) {}) << QString();
        QTest::newRow("packaging sale, quantity NaN")
            << E << emb([](NouvelleVenteEmballage &v) { v.lignes[0].quantite = kNaN; })
            << u"Quantité de Casier : nombre invalide."_s;
        QTest::newRow("packaging sale, amount paid NaN")
            << E << emb([](NouvelleVenteEmballage &v) { v.montantPaye = kNaN; })
            << u"Montant payé : nombre invalide."_s;
        QTest::newRow("packaging sale, unknown type")
            << E << emb([](NouvelleVenteEmballage &v) { v.lignes[0].emballageId = kInconnu; })
            << u"Type d'emballage introuvable (n° 999999)."_s;
        // A name of two spaces counts as no name. With 400 paid on a credit sale, the message asks
        // for a customer.
        QTest::newRow("packaging sale, credit owed by nobody")
            << E << emb([](NouvelleVenteEmballage &v) {
                   v.clientNom = u"  "_s;
                   v.mode = u"credit"_s;
                   v.montantPaye = 400;
               })
            << u"Client requis : une vente à crédit doit être au nom d'un client."_s;
        QTest::newRow("packaging sale, 10 000-character name")
            << E << emb([](NouvelleVenteEmballage &v) { v.clientNom = QString(10000, u'x'); })
            << u"Nom du client : texte trop long (150 caractères au plus)."_s;

        QTest::newRow("return as given") << R << retour([](NouveauRetour &) {}) << QString();
        QTest::newRow("return, unknown product")
            << R << retour([](NouveauRetour &r) { r.lignes[0].produit.id = kInconnu; })
            << u"Produit introuvable (n° 999999)."_s;
        // The cash part is set to 0 along with the infinite price; the message names the price.
        QTest::newRow("return, price infinite") << R << retour([](NouveauRetour &r) {
            r.lignes[0].prixUnitaire = kInfini;
            r.montantEspeces = 0;
        }) << u"Prix unitaire de Castel : nombre invalide."_s;
        QTest::newRow("return, card part NaN")
            << R << retour([](NouveauRetour &r) { r.montantCarte = kNaN; })
            << u"Carte : nombre invalide."_s;
        // A date far in the past, refused as out of bounds rather than stored.
        QTest::newRow("return, far date")
            << R << retour([](NouveauRetour &r) { r.jour = QDate(1990, 1, 1); })
            << u"Date du retour hors limites."_s;
        QTest::newRow("return, unknown customer")
            << R << retour([](NouveauRetour &r) { r.clientId = kInconnu; })
            << u"Client introuvable (n° 999999)."_s;

        // Cancelling the stored sale succeeds with an empty message.
        QTest::newRow("cancellation of a sale")
            << Operation::AnnulationVente << Alteration([](Saisies &) {}) << QString();
        QTest::newRow("cancellation of an unknown sale")
            << Operation::AnnulationVente
            << Alteration([](Saisies &s) { s.venteAnnulee = kInconnu; })
            << u"Cette vente n'existe plus."_s;
    }
    void refus() {
        QFETCH(Operation, operation);
        QFETCH(Alteration, alteration);
        QFETCH(QString, message);
        // The alteration only changes the inputs in memory, so the fingerprint taken next already
        // includes the rows monde stored.
        Saisies s = monde();
        alteration(s);
        const QString avant = empreinteTables(kTables);

        QString dit;
        const bool stocke = ecrire(operation, s, dit);

        QCOMPARE(dit, message);
        // A row is stored exactly when its expected message is empty.
        QCOMPARE(stocke, message.isEmpty());
        // Only refusals compare the fingerprint, since a successful write changes these tables.
        if (!stocke)
            QCOMPARE(empreinteTables(kTables), avant);
    }
};

QTEST_GUILESS_MAIN(TestSaisiesVentes)
#include "test_saisies_ventes.moc"
