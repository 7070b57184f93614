// Saves that carry a figure their screen read and the user did not type: the balance of the
// account a sale settles or uses, the credit a partner payment pays back, a product's packaging, a
// deposit value, the empties the shop holds, the labels of a transfer line. Another workstation
// changes that figure between the screen's read and the save and holds its change under its row
// locks while the save runs: the save, judging the figure against the row read under its own lock,
// refuses and writes nothing (or, for a label, takes the stored one); with nothing changed it
// stores as before.
#include "core/utils/formatters.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/comptes/versement_affinite_service.h"
#include "services/comptes/versements_compte.h"
#include "services/fournisseurs/appro_service.h"
#include "services/transferts/transfert_service.h"
#include "services/ventes/retour_boisson_service.h"
#include "services/ventes/vente_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

DatabaseService &db() {
    return TestDatabase::service();
}

// What the other workstation runs, held until the save waits on it; none: nothing changes.
QStringList autrePosteFait(const QString &instruction) {
    return instruction.isEmpty() ? QStringList() : QStringList{instruction};
}

const QString kVentes = u"SELECT * FROM folios"_s;
const QStringList kTablesVente{kVentes,
                               u"SELECT * FROM folio_lignes"_s,
                               u"SELECT * FROM folio_emballages"_s,
                               u"SELECT * FROM paiements"_s,
                               u"SELECT * FROM mouvements_stock"_s,
                               u"SELECT * FROM stock_emballages"_s,
                               u"SELECT * FROM client_emballages"_s,
                               u"SELECT * FROM client_affinite_emballages"_s,
                               u"SELECT id, consigne FROM clients"_s,
                               u"SELECT id, consigne FROM clients_affinite"_s};

// Two crate types, A and B (each of deposit `valeur`), and Castel, 10 in stock, in crate A as
// the screen reads it, or in none.
struct Casiers {
    int a = 0;
    int b = 0;
    int castel = 0;

    Casiers(bool enCasier, double valeur = 0)
        : a(DonneesTest::emballage({.nom = u"Casier A"_s, .valeur = valeur})),
          b(DonneesTest::emballage({.nom = u"Casier B"_s, .valeur = valeur})),
          castel(
              DonneesTest::produit({.nom = u"Castel"_s,
                                    .stock = 10,
                                    .emballageId = enCasier ? std::optional(a) : std::nullopt})) {}

    // The values the other workstation's statement names.
    QVariantMap valeurs() const { return {{u"castel"_s, castel}, {u"a"_s, a}, {u"b"_s, b}}; }
};

} // namespace

Q_DECLARE_METATYPE(TypeCompte)

class TestFiguresRelues : public QObject {
    Q_OBJECT

    std::unique_ptr<Services> _poste;
    int _caisse = 0;

    VenteService &ventes() { return _poste->vente(); }

    // The sale saved while the other workstation holds `autre` (its values in `valeurs`):
    // refused with `refus` and nothing written, or stored when `refus` is empty.
    void vendrePendant(const NouvelleVente &v, const QString &autre, const QVariantMap &valeurs,
                       const QString &refus) {
        const QString avant = EtatBase::empreinte(kTablesVente);
        ChangementTenu changement(autrePosteFait(autre), valeurs);
        std::optional<int> id;
        changement.pendant([&] { id = ventes().saveVente(v); });
        QCOMPARE(ventes().dernierEchec().message, refus);
        QCOMPARE(id.has_value(), refus.isEmpty());
        if (!refus.isEmpty())
            QCOMPARE(EtatBase::empreinte(kTablesVente), avant);
    }

private slots:
    void initTestCase() {
        TestDatabase::preparer(u"figures_relues"_s);
        _poste = std::make_unique<Services>(db());
    }

    void init() {
        TestDatabase::vider();
        _poste->auth().deconnecter();
        _caisse = DonneesTest::caisse({.nom = u"Comptoir"_s});
        SessionTest::ouvrir(_poste->auth(), {.role = u"admin"_s, .caisseId = _caisse});
    }

    // "Inclure cette ardoise" and "Utiliser cet avoir" settle or use the balance the sale
    // screen showed: 10 000 of water to an account owing 3 000 (the slate is collected) or
    // holding a credit of 5 000 (the credit pays half).
    void soldeDuCompte_data() {
        QTest::addColumn<TypeCompte>("type");
        QTest::addColumn<double>("solde");  // as the screen read it
        QTest::addColumn<QString>("autre"); // on the account :id
        QTest::addColumn<QString>("refus");
        QTest::addColumn<double>("soldeFinal");
        const QString change = u"Le solde de ce compte a changé sur un autre poste depuis le "
                               "chargement de l'écran : "_s;
        QTest::newRow("slate settled meanwhile")
            << TypeCompte::Client << 3000.0 << u"UPDATE clients SET solde = 0 WHERE id = :id"_s
            << change + u"il est maintenant à "_s + Formatters::montant(0) + u"."_s << 0.0;
        QTest::newRow("slate grown meanwhile")
            << TypeCompte::Client << 3000.0 << u"UPDATE clients SET solde = 5000 WHERE id = :id"_s
            << change + u"le compte doit maintenant "_s + Formatters::montant(5000) + u"."_s
            << 5000.0;
        QTest::newRow("credit used meanwhile")
            << TypeCompte::Client << -5000.0 << u"UPDATE clients SET solde = 0 WHERE id = :id"_s
            << change + u"il est maintenant à "_s + Formatters::montant(0) + u"."_s << 0.0;
        QTest::newRow("partner's credit partly used meanwhile")
            << TypeCompte::Affinite << -5000.0
            << u"UPDATE clients_affinite SET solde = -1000 WHERE id = :id"_s
            << change + u"son avoir est maintenant de "_s + Formatters::montant(1000) + u"."_s
            << -1000.0;
        QTest::newRow("slate, nothing changed")
            << TypeCompte::Client << 3000.0 << QString() << QString() << 0.0;
        QTest::newRow("credit, nothing changed")
            << TypeCompte::Client << -5000.0 << QString() << QString() << 0.0;
        QTest::newRow("partner's slate, nothing changed")
            << TypeCompte::Affinite << 3000.0 << QString() << QString() << 0.0;
    }
    void soldeDuCompte() {
        QFETCH(TypeCompte, type);
        QFETCH(double, solde);
        QFETCH(QString, autre);
        QFETCH(QString, refus);
        QFETCH(double, soldeFinal);
        const int eau = DonneesTest::produit({.nom = u"Eau"_s, .stock = 50});
        const bool client = type == TypeCompte::Client;
        const int compte = client ? DonneesTest::client({.nom = u"Awa"_s, .solde = solde})
                                  : DonneesTest::affinite({.nom = u"Bar"_s, .solde = solde});
        NouvelleVente v;
        v.caisseId = _caisse;
        (client ? v.clientId : v.clientAffiniteId) = compte;
        v.lignes = {ligneVente(eau, u"Eau"_s, 10, 1000)};
        v.soldeCompteLu = solde;
        if (solde > 0)
            v.detteReglee = solde;
        else
            v.soldeUtilise = -solde;
        v.montantPaye = v.montantEspeces = 10000 + v.detteReglee - v.soldeUtilise;
        const QString table = client ? u"clients"_s : u"clients_affinite"_s;

        vendrePendant(v, autre, {{u"id"_s, compte}}, refus);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(reel(u"SELECT solde FROM "_s + table + u" WHERE id = :id"_s, {{u"id"_s, compte}}),
                 soldeFinal);
    }

    // "Avoir remboursé" pays back the partner's credit the payment screen showed, 5 000, and no
    // more than the account holds: a credit used or grown on another workstation meanwhile, a
    // refund above the credit, or no credit handed over refuse the payment; a balance that
    // moved while no credit is paid back does not.
    void avoirDuPartenaire_data() {
        QTest::addColumn<double>("rembourse");
        QTest::addColumn<double>("lu");     // below 0: none handed over
        QTest::addColumn<QString>("autre"); // on the account :id
        QTest::addColumn<QString>("refus");
        QTest::addColumn<double>("soldeFinal");
        const QString change = u"L'avoir de ce compte a changé sur un autre poste depuis le "
                               "chargement de l'écran : "_s;
        const QString avoir = u"UPDATE clients_affinite SET solde = %1 WHERE id = :id"_s;
        QTest::newRow("credit used meanwhile")
            << 5000.0 << 5000.0 << avoir.arg(0) << change + u"le compte n'en a plus."_s << 0.0;
        QTest::newRow("credit partly used meanwhile")
            << 1000.0 << 5000.0 << avoir.arg(-2000)
            << change + u"il est maintenant de "_s + Formatters::montant(2000) + u"."_s << -2000.0;
        QTest::newRow("credit grown meanwhile")
            << 5000.0 << 5000.0 << avoir.arg(-8000)
            << change + u"il est maintenant de "_s + Formatters::montant(8000) + u"."_s << -8000.0;
        QTest::newRow("credit used meanwhile, none handed over")
            << 5000.0 << -1.0 << avoir.arg(0)
            << u"Avoir du compte requis : le versement rembourse un avoir."_s << 0.0;
        QTest::newRow("refund above the credit")
            << 10000.0 << 5000.0 << QString()
            << u"L'avoir remboursé ("_s + Formatters::montant(10000) +
                   u") dépasse l'avoir du compte ("_s + Formatters::montant(5000) + u")."_s
            << -5000.0;
        QTest::newRow("nothing changed") << 5000.0 << 5000.0 << QString() << QString() << 0.0;
        QTest::newRow("balance moved, no credit paid back")
            << 0.0 << 5000.0 << avoir.arg(-1000) << QString() << -2000.0;
    }
    void avoirDuPartenaire() {
        QFETCH(double, rembourse);
        QFETCH(double, lu);
        QFETCH(QString, autre);
        QFETCH(QString, refus);
        QFETCH(double, soldeFinal);
        const int bar = DonneesTest::affinite({.nom = u"Bar"_s, .solde = -5000});
        NouveauVersement v;
        v.compteId = bar;
        v.avoirRembourse = rembourse;
        if (lu >= 0)
            v.avoirLu = lu;
        // Without a credit paid back, an amount on the slate.
        if (rembourse == 0.0)
            v.montant = v.especes = 1000;
        const QStringList tables{u"SELECT * FROM versements_affinite"_s,
                                 u"SELECT id, solde, consigne FROM clients_affinite"_s};
        const QString avant = EtatBase::empreinte(tables);

        ChangementTenu changement(autrePosteFait(autre), {{u"id"_s, bar}});
        Resultat r;
        changement.pendant([&] { r = _poste->versementsAffinite().saveVersement(v); });
        QCOMPARE(r.message, refus);
        QCOMPARE(r.success, refus.isEmpty());
        QCOMPARE(reel(u"SELECT solde FROM clients_affinite WHERE id = :id"_s, {{u"id"_s, bar}}),
                 soldeFinal);
        if (!r.success && autre.isEmpty())
            QCOMPARE(EtatBase::empreinte(tables), avant);
        QCOMPARE(compter(u"versements_affinite"_s), r.success ? 1 : 0);
    }

    // The packaging a sale delivers follows the drinks' packaging as the screen read it, a
    // deposit the screen worked out the deposit values it read, and the cart tested the stock
    // it read: 3 Castel (10 in stock) on credit to a customer, with the rows of the two crate
    // types offered.
    void figuresDeLaVente_data() {
        QTest::addColumn<bool>("enCasier"); // Castel in crate A when the screen read it
        QTest::addColumn<bool>("calculee"); // the deposit worked out, not typed
        QTest::addColumn<QString>("autre"); // :castel, :a, :b
        QTest::addColumn<QString>("refus");
        QTest::addColumn<double>("casiersA"); // held afterwards
        QTest::addColumn<double>("consigne");
        QTest::addColumn<double>("stock"); // Castel's, afterwards
        const QString emballage = u"L'emballage de « Castel » a changé sur un autre poste depuis "
                                  "le chargement de l'écran : "_s;
        QTest::newRow("crate A to B")
            << true << false << u"UPDATE tarifs SET emballage_id = :b WHERE id = :castel"_s
            << emballage + u"c'est maintenant « Casier B »."_s << 0.0 << 0.0 << 10.0;
        QTest::newRow("crate A to none")
            << true << false << u"UPDATE tarifs SET emballage_id = NULL WHERE id = :castel"_s
            << emballage + u"ce produit n'en a plus."_s << 0.0 << 0.0 << 10.0;
        QTest::newRow("none to crate A")
            << false << false << u"UPDATE tarifs SET emballage_id = :a WHERE id = :castel"_s
            << emballage + u"c'est maintenant « Casier A »."_s << 0.0 << 0.0 << 10.0;
        QTest::newRow("crate A no longer delivered")
            << true << false << u"UPDATE emballages SET livrable = 0 WHERE id = :a"_s
            << u"L'emballage « Casier A » n'est plus livré avec les boissons (inactif ou non "
               "livrable) : la vente en livre 3, rechargez l'écran."_s
            << 0.0 << 0.0 << 10.0;
        QTest::newRow("deposit value changed, deposit worked out")
            << true << true << u"UPDATE emballages SET valeur = 1500 WHERE id = :a"_s
            << u"Emballage « Casier A » modifié depuis le chargement de l'écran (valeur "
               "enregistrée : "_s +
                   Formatters::montant(1500) + u") : rechargez-le."_s
            << 0.0 << 0.0 << 10.0;
        QTest::newRow("deposit value changed, deposit typed")
            << true << false << u"UPDATE emballages SET valeur = 1500 WHERE id = :a"_s << QString()
            << 3.0 << 3000.0 << 7.0;
        QTest::newRow("stock sold meanwhile")
            << true << false << u"UPDATE tarifs SET stock_actuel = 1 WHERE id = :castel"_s
            << u"Stock insuffisant pour « Castel » : disponible 1, demandé 3."_s << 0.0 << 0.0
            << 1.0;
        QTest::newRow("stock sold meanwhile, sold short allowed")
            << true << false
            << u"UPDATE tarifs SET stock_actuel = 1, vente_a_decouvert = 1 WHERE id = :castel"_s
            << QString() << 3.0 << 3000.0 << -2.0;
        QTest::newRow("nothing changed, deposit worked out")
            << true << true << QString() << QString() << 3.0 << 3000.0 << 7.0;
        QTest::newRow("nothing changed, no packaging")
            << false << false << QString() << QString() << 0.0 << 0.0 << 7.0;
    }
    void figuresDeLaVente() {
        QFETCH(bool, enCasier);
        QFETCH(bool, calculee);
        QFETCH(QString, autre);
        QFETCH(QString, refus);
        QFETCH(double, casiersA);
        QFETCH(double, consigne);
        QFETCH(double, stock);
        const Casiers c(enCasier, 1000);
        const int a = c.a, b = c.b, castel = c.castel;
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        // As the screen builds the sale: the rows of the types it read, the deposit of the
        // crates not returned.
        NouvelleVente v;
        v.caisseId = _caisse;
        v.clientId = awa;
        v.mode = u"credit"_s;
        v.lignes = {ligneVente(castel, u"Castel"_s, 3, 1000)};
        VenteEmballage rangA = emballageVendu(a, enCasier ? 3 : 0, 0);
        rangA.emballage.nom = u"Casier A"_s;
        rangA.emballage.valeur = 1000;
        VenteEmballage rangB = emballageVendu(b, 0, 0);
        rangB.emballage.nom = u"Casier B"_s;
        rangB.emballage.valeur = 1000;
        v.emballages = {rangA, rangB};
        v.consignation = enCasier ? 3000 : 0;
        v.consignationCalculee = calculee;

        vendrePendant(v, autre, c.valeurs(), refus);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(reel(u"SELECT quantite FROM client_emballages WHERE emballage_id = :a"_s,
                      {{u"a"_s, a}}),
                 casiersA);
        QCOMPARE(reel(u"SELECT consigne FROM clients"_s), consigne);
        QCOMPARE(reel(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, castel}}),
                 stock);
    }

    // A price the account screen took from the tariff when the customer was picked is the
    // tariff the screen read for the customer's type: 2 Castel at the "ps1" price of 900 (1 000
    // standard), on credit.
    void prixDuTarif_data() {
        QTest::addColumn<bool>("duTarif");  // else typed in the quick entry
        QTest::addColumn<QString>("autre"); // :castel, :awa
        QTest::addColumn<QString>("refus");
        const QString change = u"Le prix de « Castel » pour ce client a changé sur un autre poste "
                               "depuis le chargement de l'écran : il est maintenant de "_s;
        const QString special = u"UPDATE tarifs SET pv_special1 = 1100 WHERE id = :castel"_s;
        QTest::newRow("special price changed")
            << true << special << change + Formatters::montant(1100) + u"."_s;
        QTest::newRow("customer's price type changed")
            << true << u"UPDATE clients SET type_client = 'standard' WHERE id = :awa"_s
            << change + Formatters::montant(1000) + u"."_s;
        QTest::newRow("special price changed, price typed") << false << special << QString();
        QTest::newRow("nothing changed") << true << QString() << QString();
    }
    void prixDuTarif() {
        QFETCH(bool, duTarif);
        QFETCH(QString, autre);
        QFETCH(QString, refus);
        const int castel =
            DonneesTest::produit({.nom = u"Castel"_s, .stock = 10, .pvStandard = 1000});
        db().query(u"UPDATE tarifs SET pv_special1 = 900"_s);
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        db().query(u"UPDATE clients SET type_client = 'ps1'"_s);
        NouvelleVente v;
        v.caisseId = _caisse;
        v.clientId = awa;
        v.mode = u"credit"_s;
        v.lignes = {ligneVente(castel, u"Castel"_s, 2, 900)};
        v.lignes[0].prixDuTarif = duTarif;

        vendrePendant(v, autre, {{u"castel"_s, castel}, {u"awa"_s, awa}}, refus);
        if (!QTest::currentTestFailed() && refus.isEmpty())
            QCOMPARE(reel(u"SELECT prix_unitaire FROM folio_lignes"_s), 900.0);
    }

    // A drink return takes back the packaging of the product as the page read it: 2 Castel
    // from a customer holding 5 crates of each type.
    void emballagesDuRetour_data() {
        QTest::addColumn<bool>("enCasier"); // Castel in crate A when the page read it
        QTest::addColumn<QString>("autre");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<double>("casiersA");
        const QString emballage = u"L'emballage de « Castel » a changé sur un autre poste depuis "
                                  "le chargement de l'écran : "_s;
        QTest::newRow("crate A to B")
            << true << u"UPDATE tarifs SET emballage_id = :b WHERE id = :castel"_s
            << emballage + u"c'est maintenant « Casier B »."_s << 5.0;
        QTest::newRow("crate A to none")
            << true << u"UPDATE tarifs SET emballage_id = NULL WHERE id = :castel"_s
            << emballage + u"ce produit n'en a plus."_s << 5.0;
        QTest::newRow("none to crate A")
            << false << u"UPDATE tarifs SET emballage_id = :a WHERE id = :castel"_s
            << emballage + u"c'est maintenant « Casier A »."_s << 5.0;
        QTest::newRow("nothing changed") << true << QString() << QString() << 3.0;
    }
    void emballagesDuRetour() {
        QFETCH(bool, enCasier);
        QFETCH(QString, autre);
        QFETCH(QString, refus);
        QFETCH(double, casiersA);
        const Casiers c(enCasier);
        const int a = c.a, b = c.b, castel = c.castel;
        const int awa = DonneesTest::client({.nom = u"Awa"_s});
        db().query(u"INSERT INTO client_emballages (client_id, emballage_id, quantite) VALUES "
                   "(:c, :a, 5), (:c, :b, 5)"_s,
                   {{u"c"_s, awa}, {u"a"_s, a}, {u"b"_s, b}});
        // The product as the page's catalogue read it.
        NouveauRetour r;
        r.clientId = awa;
        r.lignes = {
            {StockProduit::fromJson(
                 db().query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, castel}}).first()),
             2, 1000}};
        r.montantEspeces = 2000;
        const QStringList tables{
            u"SELECT * FROM retour_boisson"_s, u"SELECT * FROM mouvements_stock"_s,
            u"SELECT id, stock_actuel FROM tarifs"_s, u"SELECT * FROM client_emballages"_s,
            u"SELECT id, solde FROM clients"_s};
        const QString avant = EtatBase::empreinte(tables);

        ChangementTenu changement(autrePosteFait(autre), c.valeurs());
        bool ok = false;
        changement.pendant([&] { ok = _poste->retourBoisson().saveRetour(r); });

        QCOMPARE(_poste->retourBoisson().dernierEchec().message, refus);
        QCOMPARE(ok, refus.isEmpty());
        if (!refus.isEmpty())
            QCOMPARE(EtatBase::empreinte(tables), avant);
        QCOMPARE(reel(u"SELECT quantite FROM client_emballages WHERE emballage_id = :a"_s,
                      {{u"a"_s, a}}),
                 casiersA);
        QCOMPARE(reel(u"SELECT quantite FROM client_emballages WHERE emballage_id = :b"_s,
                      {{u"b"_s, b}}),
                 5.0);
    }

    // The reception and the direct order hand back the 10 empties the form saw in the shop;
    // another workstation uses 6 of them meanwhile.
    void videsRendusAuFournisseur_data() {
        QTest::addColumn<bool>("directe"); // else the reception of an order
        QTest::addColumn<QString>("autre");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<double>("stockFinal");
        QTest::addColumn<double>("rendusFournisseur");
        const QString sixPris =
            u"UPDATE stock_emballages SET qte_magasin = qte_magasin - 6 WHERE emballage_id = :e"_s;
        const QString refus = u"Le magasin n'a que 4 emballage(s) vide(s) « Casier » en stock : 10 "
                              "ne peuvent pas être rendus au fournisseur."_s;
        QTest::newRow("reception, 6 used meanwhile") << false << sixPris << refus << 4.0 << 0.0;
        QTest::newRow("direct order, 6 used meanwhile") << true << sixPris << refus << 4.0 << 0.0;
        QTest::newRow("reception, nothing changed")
            << false << QString() << QString() << 0.0 << 10.0;
        QTest::newRow("direct order, nothing changed")
            << true << QString() << QString() << 0.0 << 10.0;
    }
    void videsRendusAuFournisseur() {
        QFETCH(bool, directe);
        QFETCH(QString, autre);
        QFETCH(QString, refus);
        QFETCH(double, stockFinal);
        QFETCH(double, rendusFournisseur);
        const int casier = DonneesTest::emballage({.nom = u"Casier"_s});
        const int castel =
            DonneesTest::produit({.nom = u"Castel"_s, .stock = 0, .emballageId = casier});
        const int f = DonneesTest::fournisseur({.nom = u"Brasseries"_s});
        db().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:e, 10)"_s,
                   {{u"e"_s, casier}});
        ApproService &appro = _poste->appro();
        std::optional<int> commande;
        if (!directe)
            commande = appro.saveAppro(f, {{castel, 5, 1000}}, QString());
        QVERIFY(directe || commande);
        const QStringList tables{u"SELECT * FROM approvisionnements"_s,
                                 u"SELECT id, appro_id, qte_recue FROM lignes_approvisionnement"_s,
                                 u"SELECT * FROM appro_emballages"_s,
                                 u"SELECT * FROM fournisseur_emballages"_s,
                                 u"SELECT * FROM fournisseur_transactions"_s,
                                 u"SELECT id, solde_credit FROM fournisseurs"_s,
                                 u"SELECT id, stock_actuel FROM tarifs"_s,
                                 u"SELECT * FROM mouvements_stock"_s};
        const QString avant = EtatBase::empreinte(tables);
        const QList<RetourVide> vides{{casier, 10}};

        ChangementTenu changement(autrePosteFait(autre), {{u"e"_s, casier}});
        bool ok = false;
        changement.pendant([&] {
            if (directe) {
                ok = appro
                         .enregistrerCommandeDirecte(u"2026-03-10"_s, vides, f, {{castel, 5, 1000}},
                                                     0)
                         .has_value();
            } else {
                const int ligne = static_cast<int>(
                    reel(u"SELECT id FROM lignes_approvisionnement WHERE appro_id = :a"_s,
                         {{u"a"_s, *commande}}));
                ok = appro.recevoirAppro(*commande, u"2026-03-10"_s, vides, {{ligne, 5, 1000}});
            }
        });

        QCOMPARE(appro.dernierEchec().message, refus);
        QCOMPARE(ok, refus.isEmpty());
        if (!refus.isEmpty())
            QCOMPARE(EtatBase::empreinte(tables), avant);
        QCOMPARE(reel(u"SELECT qte_magasin FROM stock_emballages"_s), stockFinal);
        QCOMPARE(reel(u"SELECT qte_retournees FROM fournisseur_emballages WHERE fournisseur_id = "
                      ":f AND emballage_id = :e"_s,
                      {{u"f"_s, f}, {u"e"_s, casier}}),
                 rendusFournisseur);
    }

    // A transfer line's texts and full packaging are labels of the article: the note takes
    // them as stored at its save, whatever the form read.
    void libellesDuTransfert_data() {
        QTest::addColumn<QString>("nature");
        QTest::addColumn<bool>("enCasier"); // Castel in crate A when the form read it
        QTest::addColumn<QString>("autre"); // :castel, :a, :b
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("emballagePlein"); // "A", "B" or empty for none
        QTest::newRow("crate A to B")
            << u"produits"_s << true << u"UPDATE tarifs SET emballage_id = :b WHERE id = :castel"_s
            << u"Castel"_s << u"B"_s;
        QTest::newRow("crate A to none")
            << u"produits"_s << true
            << u"UPDATE tarifs SET emballage_id = NULL WHERE id = :castel"_s << u"Castel"_s
            << QString();
        QTest::newRow("none to crate A")
            << u"produits"_s << false << u"UPDATE tarifs SET emballage_id = :a WHERE id = :castel"_s
            << u"Castel"_s << u"A"_s;
        QTest::newRow("product renamed")
            << u"produits"_s << true
            << u"UPDATE tarifs SET nom = 'Castel 65cl' WHERE id = :castel"_s << u"Castel 65cl"_s
            << u"A"_s;
        QTest::newRow("nothing changed")
            << u"produits"_s << true << QString() << u"Castel"_s << u"A"_s;
        QTest::newRow("empties' type renamed")
            << u"emballages"_s << true << u"UPDATE emballages SET nom = 'Casier 12' WHERE id = :a"_s
            << u"Casier 12"_s << QString();
    }
    void libellesDuTransfert() {
        QFETCH(QString, nature);
        QFETCH(bool, enCasier);
        QFETCH(QString, autre);
        QFETCH(QString, designation);
        QFETCH(QString, emballagePlein);
        const Casiers c(enCasier);
        const int a = c.a, b = c.b, castel = c.castel;
        db().query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin) VALUES (:a, 10)"_s,
                   {{u"a"_s, a}});
        const int depot = static_cast<int>(
            db().query(u"INSERT INTO depots (nom, ville) VALUES ('Dépôt Nord', 'Parakou')"_s)
                .lastInsertId);
        TransfertService &transferts = _poste->transferts();
        // The article as the form read it.
        const bool produits = nature == u"produits"_s;
        const QList<ArticleTransfert> offerts =
            *(produits ? transferts.getProduits() : transferts.getEmballagesVides());
        ArticleTransfert lu;
        for (const ArticleTransfert &x : offerts)
            if (x.id == (produits ? castel : a))
                lu = x;
        QVERIFY(lu.id != 0);
        SaisieTransfert s;
        s.sens = u"envoi"_s;
        s.nature = nature;
        s.depot = Depot::fromJson(
            db().query(u"SELECT * FROM depots WHERE id = :id"_s, {{u"id"_s, depot}}).first());
        s.date = QDate::currentDate();
        s.lignes = {{lu, 2}};

        ChangementTenu changement(autrePosteFait(autre), c.valeurs());
        EnregistrementTransfert r;
        changement.pendant([&] { r = transferts.enregistrer(s); });

        QVERIFY2(r.transfert, qPrintable(r.message));
        const Row ligne = db().query(u"SELECT * FROM transfert_lignes"_s).first();
        QCOMPARE(RowReader::text(ligne, u"designation_cache"_s), designation);
        const std::optional<int> plein = RowReader::intOrNone(ligne, u"emballage_plein_id"_s);
        QCOMPARE(plein, emballagePlein.isEmpty()   ? std::optional<int>()
                        : emballagePlein == u"A"_s ? std::optional<int>(a)
                                                   : std::optional<int>(b));
    }
};

QTEST_GUILESS_MAIN(TestFiguresRelues)
#include "test_figures_relues.moc"
