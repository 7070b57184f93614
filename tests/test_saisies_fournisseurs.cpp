// What the supplier and supply-order writes refuse, against the real server: unknown or
// retired suppliers, unknown packaging types, orders without lines, days out of range,
// numbers that are not numbers and texts beyond their columns. Each refusal names the field
// in French and writes nothing.
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/fournisseurs/appro_service.h"
#include "services/fournisseurs/fournisseur_service.h"
#include "support/donnees_test.h"
#include "support/empreinte_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Each refus row names an operation keyword and a value. refus() builds the fixture through
// preparer() and turns the value into a supplier id, a packaging id or a number. It then
// dispatches on the keyword's prefix to a single service call and checks three things: the call
// failed, dernierEchec() holds the expected message, and the fingerprint of every touched table is
// unchanged. init() empties the database and opens an admin session before each row, so both the
// fixture and the call run under it. The fixture holds a pending order, an order whose supplier id
// has no row and a received direct order, so reception and change cases have something to act on.
constexpr int kInconnu = 987654;

// Returns the new row's id narrowed to int. Some callers keep it, as for the orphan order, and
// others ignore it.
int inserer(const QString &texte, const QVariantMap &valeurs = {}) {
    return static_cast<int>(TestDatabase::service().query(texte, valeurs).lastInsertId);
}

// Every table these writes may touch.
QString empreinte() {
    // Only three columns of tarifs are selected, so a change to any other tarifs column does not
    // alter the fingerprint.
    return empreinteTables(
        {u"SELECT * FROM fournisseurs"_s, u"SELECT * FROM fournisseur_transactions"_s,
         u"SELECT * FROM fournisseur_emballages"_s, u"SELECT * FROM retour_embf"_s,
         u"SELECT * FROM approvisionnements"_s, u"SELECT * FROM lignes_approvisionnement"_s,
         u"SELECT * FROM appro_emballages"_s, u"SELECT id, stock_actuel, prix_achat FROM tarifs"_s,
         u"SELECT * FROM mouvements_stock"_s, u"SELECT * FROM stock_emballages"_s});
}

// The rows each case may refer to.
struct Fixture {
    // Ids filled in by preparer(); zero until then.
    int fournisseur = 0;
    int retire = 0; // a supplier deactivated since
    int produit = 0;
    int emballage = 0;
    int enAttente = 0; // an order placed, not received
    int ligne = 0;     // its line
    int orpheline = 0; // an order placed with a supplier that no longer exists
    int recue = 0;     // a direct order, received
};

} // namespace

// auth is declared before fournisseurs and appro, which receive it at construction, so it is built
// first.
class TestSaisiesFournisseurs : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    FournisseurService fournisseurs{TestDatabase::service(), auth};
    ApproService appro{TestDatabase::service(), auth};

    // The rows are created in a fixed order: an active and a retired supplier, a packaging type
    // with 8 empties in the shop stock, and a product with stock 20. Then come a pending order of
    // 5 units at 100, the id of its line, an orphan order with a line of 2 units, and a direct
    // order of 4 units received on 2026-03-10.
    Fixture preparer() {
        Fixture x;
        x.fournisseur = DonneesTest::fournisseur({.nom = u"Brasseries"_s, .solde = 1000});
        x.retire = DonneesTest::fournisseur({.nom = u"Ancien"_s, .actif = false});
        x.emballage = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 1500});
        x.produit = DonneesTest::produit({.nom = u"Castel"_s, .stock = 20});
        inserer(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 8)"_s,
                {{u"e"_s, x.emballage}});
        // saveAppro returns an optional id; it is dereferenced directly, so the setup relies on
        // this order being accepted.
        x.enAttente = *appro.saveAppro(x.fournisseur, {{x.produit, 5, 100}}, {});
        // The line id is read back because the reception cases hand it to recevoirAppro as
        // {x.ligne, 5, 100}.
        x.ligne = static_cast<int>(
            RowReader::integer(TestDatabase::service()
                                   .query(u"SELECT id FROM lignes_approvisionnement "
                                          "WHERE appro_id = :a"_s,
                                          {{u"a"_s, x.enAttente}})
                                   .first(),
                               u"id"_s));
        // Inserted directly rather than through saveAppro, which gives the order a supplier id
        // (987654) with no supplier row.
        x.orpheline = inserer(u"INSERT INTO approvisionnements (fournisseur_id) VALUES (:f)"_s,
                              {{u"f"_s, kInconnu}});
        inserer(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite) "
                "VALUES (:a, :p, 2)"_s,
                {{u"a"_s, x.orpheline}, {u"p"_s, x.produit}});
        x.recue = *appro.enregistrerCommandeDirecte(u"2026-03-10"_s, {}, x.fournisseur,
                                                    {{x.produit, 4, 100}}, 0);
        return x;
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"saisies_fournisseurs"_s); }

    // Runs before every data row: the tables are emptied, so the ids that preparer() returns are
    // fresh for each case.
    void init() {
        TestDatabase::vider();
        auth.deconnecter();
        SessionTest::ouvrir(auth, {.role = u"admin"_s});
    }

    void refus_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("valeur");
        // %1 cannot be written in the data, because the retired supplier's id exists only once
        // refus() has run preparer().
        QTest::addColumn<QString>("message"); // %1: the retired supplier's id
        const QString longue(10000, u'x');
        QTest::newRow("order: unknown supplier") << u"commande fournisseur"_s << u"inconnu"_s
                                                 << u"Fournisseur introuvable (n° 987654)."_s;
        QTest::newRow("order: retired supplier")
            << u"commande fournisseur"_s << u"retire"_s << u"Fournisseur inactif (n° %1)."_s;
        QTest::newRow("order: no line")
            << u"commande sans ligne"_s << QString() << u"Aucun produit dans la commande."_s;
        QTest::newRow("order: day 9999")
            << u"commande date"_s << u"9999-01-01"_s << u"Date de commande hors limites."_s;
        // A text that is not a date at all gets the same message as a date out of range.
        QTest::newRow("order: not a day")
            << u"commande date"_s << u"hier"_s << u"Date de commande hors limites."_s;
        // 20000 characters against a limit of 16383.
        QTest::newRow("order: notes beyond their column")
            << u"commande notes"_s << QString(20000, u'n')
            << u"Notes : texte trop long (16383 caractères au plus)."_s;
        QTest::newRow("reception: day 9999")
            << u"reception date"_s << u"9999-12-31"_s << u"Date de réception hors limites."_s;
        // Together with the 9999 row, this pins the reception day between a lower and an upper
        // bound.
        QTest::newRow("reception: day before 2000")
            << u"reception date"_s << u"1999-12-31"_s << u"Date de réception hors limites."_s;
        QTest::newRow("reception: supplier gone")
            << u"reception orpheline"_s << QString() << u"Fournisseur introuvable (n° 987654)."_s;
        QTest::newRow("reception: unknown packaging type")
            << u"reception vides"_s << u"inconnu"_s
            << u"Type d'emballage introuvable (n° 987654)."_s;
        QTest::newRow("reception: NaN empties")
            << u"reception vides"_s << u"nan"_s << u"Quantité d'emballages : nombre invalide."_s;
        QTest::newRow("direct order: unknown supplier")
            << u"directe fournisseur"_s << u"inconnu"_s
            << u"Fournisseur introuvable (n° 987654)."_s;
        QTest::newRow("direct order: retired supplier")
            << u"directe fournisseur"_s << u"retire"_s << u"Fournisseur inactif (n° %1)."_s;
        QTest::newRow("direct order: no line")
            << u"directe sans ligne"_s << QString() << u"Aucun produit dans la commande."_s;
        QTest::newRow("direct order: day 9999")
            << u"directe date"_s << u"9999-01-01"_s << u"Date de réception hors limites."_s;
        QTest::newRow("direct order: NaN paid")
            << u"directe paye"_s << u"nan"_s << u"Montant payé : nombre invalide."_s;
        // The value is unused; this branch always sends one empty of packaging type 987654.
        QTest::newRow("direct order: unknown packaging type")
            << u"directe vides"_s << QString() << u"Type d'emballage introuvable (n° 987654)."_s;
        QTest::newRow("change: no line")
            << u"modification sans ligne"_s << QString() << u"Aucun produit dans la commande."_s;
        QTest::newRow("change: infinite paid")
            << u"modification paye"_s << u"inf"_s << u"Montant payé : nombre invalide."_s;
        QTest::newRow("payment: NaN returned count")
            << u"paiement vides"_s << u"nan"_s << u"Quantité rendue : nombre invalide."_s;
        QTest::newRow("payment: unknown packaging type")
            << u"paiement vides"_s << u"inconnu"_s
            << u"Type d'emballage introuvable (n° 987654)."_s;
        QTest::newRow("payment: huge amount")
            << u"paiement montant"_s << u"1e15"_s << u"Montant : valeur trop grande."_s;
        QTest::newRow("payment: unknown kind")
            << u"paiement type"_s << u"avoir"_s
            << u"Type de mouvement : valeur « avoir » inconnue."_s;
        QTest::newRow("payment: reason beyond its column")
            << u"paiement motif"_s << longue
            << u"Motif : texte trop long (255 caractères au plus)."_s;
        QTest::newRow("payment: unknown supplier")
            << u"paiement fournisseur"_s << QString() << u"Fournisseur introuvable (n° 987654)."_s;
        QTest::newRow("supplier: blank name") << u"fiche nom"_s << u"   "_s << u"Nom requis."_s;
        QTest::newRow("supplier: name beyond its column")
            << u"fiche nom"_s << longue << u"Nom : texte trop long (150 caractères au plus)."_s;
        QTest::newRow("supplier: address beyond its column")
            << u"fiche adresse"_s << longue
            << u"Adresse : texte trop long (255 caractères au plus)."_s;
        QTest::newRow("supplier: NaN credit")
            << u"fiche credit"_s << u"nan"_s << u"Crédit : nombre invalide."_s;
        QTest::newRow("supplier: unknown packaging type")
            << u"fiche emballage"_s << QString() << u"Type d'emballage introuvable (n° 987654)."_s;
        QTest::newRow("supplier: edit of an unknown one")
            << u"fiche inconnue"_s << QString() << u"Fournisseur introuvable (n° 987654)."_s;
        QTest::newRow("deactivation: unknown supplier")
            << u"suppression"_s << u"inconnu"_s << u"Fournisseur introuvable (n° 987654)."_s;
        QTest::newRow("deactivation: already retired")
            << u"suppression"_s << u"retire"_s << u"Fournisseur inactif (n° %1)."_s;
    }

    void refus() {
        QFETCH(QString, operation);
        QFETCH(QString, valeur);
        QFETCH(QString, message);
        const Fixture x = preparer();
        const auto nombre = [&valeur] {
            if (valeur == u"nan"_s)
                return std::numeric_limits<double>::quiet_NaN();
            if (valeur == u"inf"_s)
                return std::numeric_limits<double>::infinity();
            return valeur.toDouble();
        };
        // "inconnu" selects 987654, "retire" the deactivated supplier, and any other value the
        // active one; the packaging id below follows the same rule.
        const int fournisseur = valeur == u"inconnu"_s  ? kInconnu
                                : valeur == u"retire"_s ? x.retire
                                                        : x.fournisseur;
        const int emballage = valeur == u"inconnu"_s ? kInconnu : x.emballage;
        const QList<LigneMarchandise> lignes{{x.produit, 2, 100}};
        // Taken after preparer(), so the fixture rows form the baseline and only the refused call
        // is checked.
        const QString avant = empreinte();

        bool ok = true;
        QString raison;
        // Dispatch is by prefix, so "commande date" and "commande notes" share this branch. Any
        // keyword that matches no prefix falls into the final else, the deactivation call.
        if (operation.startsWith(u"commande"_s)) {
            const QList<LigneCommande> commande = operation == u"commande sans ligne"_s
                                                      ? QList<LigneCommande>{}
                                                      : QList<LigneCommande>{{x.produit, 2, 100}};
            // Notes and date are empty unless the row targets them, so each case changes only the
            // field it names.
            ok = appro
                     .saveAppro(fournisseur, commande,
                                operation == u"commande notes"_s ? valeur : QString(),
                                operation == u"commande date"_s ? valeur : QString())
                     .has_value();
            raison = appro.dernierEchec().message;
        } else if (operation.startsWith(u"reception"_s)) {
            // Each case receives the pending line at 5 units and 100, except "reception
            // orpheline", which acts on the order whose supplier is missing.
            const int commande = operation == u"reception orpheline"_s ? x.orpheline : x.enAttente;
            QList<RetourVide> vides;
            // Empties are sent only for "reception vides": 2 of them, or NaN for the "nan" row.
            if (operation == u"reception vides"_s)
                vides.append({emballage, valeur == u"nan"_s ? nombre() : 2});
            ok = appro.recevoirAppro(commande,
                                     operation == u"reception date"_s ? valeur : u"2026-03-10"_s,
                                     vides, {{x.ligne, 5, 100}});
            raison = appro.dernierEchec().message;
        } else if (operation.startsWith(u"directe"_s)) {
            // An accepted call returns an id, so has_value() is the success flag.
            ok = appro
                     .enregistrerCommandeDirecte(
                         operation == u"directe date"_s ? valeur : u"2026-03-10"_s,
                         operation == u"directe vides"_s ? QList<RetourVide>{{kInconnu, 1}}
                                                         : QList<RetourVide>{},
                         fournisseur,
                         operation == u"directe sans ligne"_s ? QList<LigneMarchandise>{} : lignes,
                         operation == u"directe paye"_s ? nombre() : 0)
                     .has_value();
            raison = appro.dernierEchec().message;
        } else if (operation.startsWith(u"modification"_s)) {
            // Acts on the direct order received in the fixture, as loaded by
            // DonneesTest::commandeChargee.
            ok = appro.modifierCommandeRecue(
                DonneesTest::commandeChargee(x.recue),
                operation == u"modification sans ligne"_s ? QList<LigneMarchandise>{} : lignes,
                operation == u"modification paye"_s ? nombre() : 0);
            raison = appro.dernierEchec().message;
        } else if (operation.startsWith(u"paiement"_s)) {
            // The defaults are a "paiement" of 500 for the active supplier with no empties; each
            // row replaces one of these arguments.
            ok = fournisseurs.saveTransaction(
                operation == u"paiement fournisseur"_s ? kInconnu : x.fournisseur,
                operation == u"paiement type"_s ? valeur : u"paiement"_s,
                operation == u"paiement montant"_s ? nombre() : 500,
                operation == u"paiement motif"_s ? valeur : QString(),
                operation == u"paiement vides"_s
                    ? QList<RetourVide>{{emballage, valeur == u"nan"_s ? nombre() : 2}}
                    : QList<RetourVide>{});
            raison = fournisseurs.dernierEchec().message;
        } else if (operation.startsWith(u"fiche"_s)) {
            // Defaults to a valid name, no address and a balance of 0; the row then changes one
            // field.
            SaisieFournisseur s;
            s.nom = operation == u"fiche nom"_s ? valeur : u"Sobebra"_s;
            s.adresse = operation == u"fiche adresse"_s ? valeur : QString();
            s.soldeSaisi = operation == u"fiche credit"_s ? nombre() : 0;
            if (operation == u"fiche emballage"_s)
                s.emballages.insert(kInconnu, 3);
            // Setting an id makes this an edit, here of a supplier that does not exist.
            if (operation == u"fiche inconnue"_s)
                s.id = kInconnu;
            ok = fournisseurs.saveFournisseur(s).has_value();
            raison = fournisseurs.dernierEchec().message;
        } else {
            // Deactivation of the supplier chosen from the value: unknown, retired, or the active
            // one.
            ok = fournisseurs.supprimerFournisseur(fournisseur);
            raison = fournisseurs.dernierEchec().message;
        }

        QVERIFY(!ok);
        // Fills %1 with the retired supplier's id when the expected message carries it, as in
        // "Fournisseur inactif (n° %1).".
        QCOMPARE(raison, message.contains(u"%1"_s) ? message.arg(x.retire) : message);
        QCOMPARE(empreinte(), avant);
    }
};

// Test entry point without a GUI application; the .moc include serves the Q_OBJECT class defined
// in this file.
QTEST_GUILESS_MAIN(TestSaisiesFournisseurs)
#include "test_saisies_fournisseurs.moc"
