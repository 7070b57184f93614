// The counter sale's cart, packaging, discount, totals, split and cash-in checks, driven
// without any screen.
#include "core/utils/formatters.h"
#include "screens/vente/panier_vente.h"
#include "screens/vente/reglement_vente.h"

#include <QtTest>

namespace {

// Builds a catalogue product from an id, a current stock, a standard price, an optional packaging
// id and a flag allowing sales below zero stock. The name is derived from the id, and every other
// field keeps its default.
StockProduit produit(int id, double stock, double pv, std::optional<int> emb = std::nullopt,
                     bool decouvert = false) {
    StockProduit p;
    p.id = id;
    p.nom = QStringLiteral("Produit %1").arg(id);
    p.stockActuel = stock;
    p.pvStandard = pv;
    p.emballageId = emb;
    p.venteADecouvert = decouvert;
    return p;
}

// Builds a packaging item from an id and a unit value; the value is what the deposit multiplies by
// the packaging still out.
Emballage emballage(int id, double valeur) {
    Emballage e;
    e.id = id;
    e.nom = QStringLiteral("Emballage %1").arg(id);
    e.valeur = valeur;
    return e;
}

// Starts from ConfigCave::vide() and sets the discount switch and the default discount percent. It
// also sets the mobile money, card, transfer and cheque flags, all to the same value, so passing
// false leaves none of the four enabled.
ConfigCave config(bool remise, double pctDefaut = 0, bool autresMoyens = true) {
    ConfigCave c = ConfigCave::vide();
    c.remiseActivee = remise;
    c.remiseDefautPct = pctDefaut;
    c.mobileMoneyActif = c.carteActif = c.virementActif = c.chequeActif = autresMoyens;
    return c;
}

// Formats an amount with Formatters::montant, so the expected messages follow the program's
// grouping instead of hard-coding it.
QString m(double v) {
    return Formatters::montant(v);
}

// A cart holding one line of `total` FCFA (one unit), with the given settings.
struct Vente {
    // The cart is built in the mode where a customer type reprices its lines;
    // prix_parTypeEtRepricing shows what true changes.
    PanierVente panier{true};
    // Members are constructed in declaration order, so the cart already exists when the settlement
    // is built from it.
    ReglementVente reglement{panier};
    // Both products use packaging 10, worth 1000. With total 5000, one unit is added at 5000, so
    // the cart totals 5000 and delivers one packaging. With total 0 the cart stays empty, which
    // the "panier vide" row relies on.
    explicit Vente(double total = 0, const ConfigCave &c = config(true)) {
        panier.charger({produit(1, 1000, total, 10), produit(2, 1000, 500, 10)},
                       {emballage(10, 1000)});
        // The configuration is applied before any line is added, so remise_parDefautSuitLePanier
        // sees the default percent on an empty cart.
        reglement.setConfig(c);
        if (total > 0)
            panier.ajouterLigne(panier.produits().at(0), "1", QString::number(total));
    }
};

} // namespace

// Drives PanierVente and ReglementVente directly, checking the strings and numbers they return
// instead of any widget.
class TestPanierVente : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs each slot with a matching _data slot once per row declared there, and QFETCH
    // reads that row's values by column name.
    void ajout_refus_data();
    void ajout_refus();
    void ajout_fusionneAuDernierPrix();
    void quantite_passeLeTestDeStock();
    void prix_parTypeEtRepricing_data();
    void prix_parTypeEtRepricing();
    void filtreCatalogue();
    void emballages_suiventLePanier();
    void consignation_suitRendusEtArrondit();
    void remise_synchronisee_data();
    void remise_synchronisee();
    void remise_parDefautSuitLePanier();
    void totaux_chaine_data();
    void totaux_chaine();
    void repartition_champCalcule();
    void encaissement_messages_data();
    void encaissement_messages();
    void evaluation_modePaiement();
    void nouvelleVente_creditEtCompte();
};

// The columns are the stock, the sell-short flag, the quantity already in the cart (empty for
// none), the quantity typed, the expected refusal (empty when accepted), and the single line's
// final quantity (0 when no line exists).
void TestPanierVente::ajout_refus_data() {
    QTest::addColumn<double>("stock");
    QTest::addColumn<bool>("decouvert");
    QTest::addColumn<QString>("dejaPanier");
    QTest::addColumn<QString>("qte");
    QTest::addColumn<QString>("refus");
    QTest::addColumn<double>("quantiteFinale");
    // With stock 10 and 8 already in the cart, 10 − 8 = 2 remain, so asking for 3 is refused and
    // the line stays at 8.
    QTest::newRow("stock 10, 8 pris, 3 refusé")
        << 10.0 << false << "8"
        << "3"
        << "Stock insuffisant : disponible 2, demandé 3" << 8.0;
    QTest::newRow("stock 10, 8 pris, 2 accepté") << 10.0 << false << "8"
                                                 << "2"
                                                 << "" << 10.0;
    // The same subtraction applies: 12 − 10 = 2 are available against 5 requested.
    QTest::newRow("stock 12, 10 pris, 5") << 12.0 << false << "10"
                                          << "5"
                                          << "Stock insuffisant : disponible 2, demandé 5" << 10.0;
    // A product allowed to sell short accepts 6 even though its stock is already −4.
    QTest::newRow("à découvert, stock négatif") << -4.0 << true << ""
                                                << "6"
                                                << "" << 6.0;
    // A comma is read as the decimal separator, so "2,5" becomes 2.5.
    QTest::newRow("virgule décimale") << 10.0 << false << ""
                                      << "2,5"
                                      << "" << 2.5;
    // Both zero and unreadable text give the same message, and no line is created.
    QTest::newRow("zéro") << 10.0 << false << ""
                          << "0"
                          << "Quantité invalide" << 0.0;
    QTest::newRow("illisible") << 10.0 << false << ""
                               << "abc"
                               << "Quantité invalide" << 0.0;
    QTest::newRow("stock 0") << 0.0 << false << ""
                             << "1"
                             << "Stock insuffisant : disponible 0, demandé 1" << 0.0;
}

// Each row checks the return value of ajouterLigne and then the resulting line, so a refused add
// must leave the cart exactly as it was.
void TestPanierVente::ajout_refus() {
    QFETCH(double, stock);
    QFETCH(bool, decouvert);
    QFETCH(QString, dejaPanier);
    QFETCH(QString, qte);
    QFETCH(QString, refus);
    QFETCH(double, quantiteFinale);
    PanierVente panier(true);
    const StockProduit p = produit(1, stock, 1000, std::nullopt, decouvert);
    panier.charger({p}, {});
    // The quantity already in the cart must be accepted, or the row's later figures would not
    // hold.
    if (!dejaPanier.isEmpty())
        QCOMPARE(panier.ajouterLigne(p, dejaPanier, "1000"), QString());
    QCOMPARE(panier.ajouterLigne(p, qte, "1000"), refus);
    // An accepted second add of the same product merges into the existing line, so the count stays
    // at 1 (8 + 2 = 10).
    QCOMPARE(panier.lignes().size(), quantiteFinale > 0 ? 1 : 0);
    if (quantiteFinale > 0)
        QCOMPARE(panier.lignes().first().quantite, quantiteFinale);
}

// Adding a product that is already in the cart sums the quantities and keeps the last price typed.
// Removing a line shifts the later ones up in their original order.
void TestPanierVente::ajout_fusionneAuDernierPrix() {
    PanierVente panier(true);
    const StockProduit a = produit(1, 100, 1000), b = produit(2, 100, 500),
                       c = produit(3, 100, 700);
    panier.charger({a, b, c}, {});
    panier.ajouterLigne(a, "3", "1 000");
    panier.ajouterLigne(b, "1", "");
    panier.ajouterLigne(c, "1", "700");
    // The existing line becomes 3 + 2 = 5 units, priced at 1200 rather than at the 1000 first
    // typed.
    panier.ajouterLigne(a, "2", "1200");
    QCOMPARE(panier.lignes().size(), 3);
    QCOMPARE(panier.lignes().at(0).quantite, 5.0);
    QCOMPARE(panier.lignes().at(0).prixUnitaire, 1200.0);
    QCOMPARE(panier.lignes().at(1).prixUnitaire, 0.0); // empty price: added at 0
    panier.supprimerLigne(0);
    QCOMPARE(panier.lignes().size(), 2);
    QCOMPARE(panier.lignes().at(0).produit.id, 2);
    QCOMPARE(panier.lignes().at(1).produit.id, 3);
}

// setQuantite applies the same stock test as adding a line and returns the same refusal text.
void TestPanierVente::quantite_passeLeTestDeStock() {
    PanierVente panier(true);
    panier.charger({produit(1, 10, 100), produit(2, 0, 100, std::nullopt, true)}, {});
    panier.ajouterLigne(panier.produits().at(0), "1", "100");
    panier.ajouterLigne(panier.produits().at(1), "1", "100");
    // 11 is above the stock of 10, so the message is returned and the line keeps its quantity of
    // 1.
    QCOMPARE(panier.setQuantite(0, 11), QStringLiteral("Stock insuffisant : disponible 10, "
                                                       "demandé 11"));
    QCOMPARE(panier.lignes().at(0).quantite, 1.0);
    QCOMPARE(panier.setQuantite(0, 10), QString());
    QCOMPARE(panier.lignes().at(0).quantite, 10.0);
    // Zero is not applied, and the quantity stays at 10.
    panier.setQuantite(0, 0); // ignored
    QCOMPARE(panier.lignes().at(0).quantite, 10.0);
    QCOMPARE(panier.setQuantite(1, 50), QString()); // sold short
}

// The columns are the repricing mode, the customer type, the expected price of A and the expected
// price of B.
void TestPanierVente::prix_parTypeEtRepricing_data() {
    QTest::addColumn<bool>("parType");
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("prixA");
    QTest::addColumn<double>("prixB");
    // A has ps1 900, ps2 800, ps3 0; B has no special price.
    QTest::newRow("ps1") << true << "ps1" << 900.0 << 500.0;
    QTest::newRow("ps2") << true << "ps2" << 800.0 << 500.0;
    // A special price of 0 counts as missing, so A falls back to its standard 1000. Unknown types
    // and "affinite" fall back the same way.
    QTest::newRow("ps3 sans prix: standard") << true << "ps3" << 1000.0 << 500.0;
    QTest::newRow("affinite") << true << "affinite" << 1000.0 << 500.0;
    QTest::newRow("inconnu") << true << "xyz" << 1000.0 << 500.0;
    // With repricing off, prixPourType still returns the standard price, and the lines keep the
    // prices typed for them.
    QTest::newRow("écran passant") << false << "ps2" << 1000.0 << 500.0;
}

// The customer type is set after both lines exist, so the test shows that lines already in the
// cart are repriced.
void TestPanierVente::prix_parTypeEtRepricing() {
    QFETCH(bool, parType);
    QFETCH(QString, type);
    QFETCH(double, prixA);
    QFETCH(double, prixB);
    PanierVente panier(parType);
    StockProduit a = produit(1, 100, 1000);
    a.pvSpecial1 = 900;
    a.pvSpecial2 = 800;
    const StockProduit b = produit(2, 100, 500);
    panier.charger({a, b}, {});
    panier.ajouterLigne(a, "1", "1000");
    // With repricing on, this hand-typed 450 is replaced by B's standard 500.
    panier.ajouterLigne(b, "2", "450"); // typed by hand
    panier.setTypeClient(type);
    QCOMPARE(panier.prixPourType(a), prixA);
    QCOMPARE(panier.lignes().at(0).prixUnitaire, parType ? prixA : 1000.0);
    QCOMPARE(panier.lignes().at(1).prixUnitaire, parType ? prixB : 450.0);
}

// Filtering trims the text and ignores case. Blank text returns the whole catalogue, and matches
// keep the catalogue order.
void TestPanierVente::filtreCatalogue() {
    PanierVente panier(false);
    StockProduit a = produit(1, 1, 1), b = produit(2, 1, 1), c = produit(3, 1, 1);
    a.nom = "Castel Beer 65cl";
    b.nom = "Coca-Cola";
    c.nom = "Beaufort";
    panier.charger({a, b, c}, {});
    QCOMPARE(panier.produitsFiltres("   ").size(), 3);
    // "be" is found in "Castel Beer 65cl" and "Beaufort" but not in "Coca-Cola", which gives ids 1
    // and 3.
    const auto r = panier.produitsFiltres("  bE ");
    QCOMPARE(r.size(), 2);
    QCOMPARE(r.at(0).id, 1);
    QCOMPARE(r.at(1).id, 3);
}

// The delivered quantity of each packaging is the sum of the line quantities of the products that
// use it. Removing a line lowers it again.
void TestPanierVente::emballages_suiventLePanier() {
    PanierVente panier(false);
    panier.charger({produit(1, 100, 1, 10), produit(2, 100, 1, 10), produit(3, 100, 1, 20),
                    produit(4, 100, 1)},
                   {emballage(10, 500), emballage(20, 1000)});
    panier.ajouterLigne(panier.produits().at(0), "3", "1");
    panier.ajouterLigne(panier.produits().at(1), "2", "1");
    panier.ajouterLigne(panier.produits().at(3), "7", "1"); // no packaging
    // Packaging 10 counts 3 + 2 = 5, and product 4 has no packaging to add.
    QCOMPARE(panier.emballages().at(0).qteLivree, 5.0);
    panier.supprimerLigne(0);
    QCOMPARE(panier.emballages().at(0).qteLivree, 2.0);

    // With automatic returns, every delivered packaging counts as given back, so product 3's 4
    // units show 4 returned and nothing remains unreturned.
    panier.setRendusAuto(true);
    panier.ajouterLigne(panier.produits().at(2), "4", "1");
    QCOMPARE(panier.renduTexte(20), QStringLiteral("4"));
    QCOMPARE(panier.emballages().at(1).qteRendue, 4.0);
    QVERIFY(panier.emballagesNonRendus().isEmpty());
    // Turning automatic returns off brings the returns back to 0, so both packagings, with 2 and 4
    // delivered, are listed as not returned.
    panier.setRendusAuto(false);
    QCOMPARE(panier.renduTexte(10), QStringLiteral("0"));
    QCOMPARE(panier.emballagesNonRendus().size(), 2);

    // Returns are parsed like other amounts: a grouped "1 500" gives 1500, "1,5" gives 1.5, and
    // blank text reads back as "0".
    panier.setRendu(20, QStringLiteral("1 500")); // grouped
    QCOMPARE(panier.emballages().at(1).qteRendue, 1500.0);
    panier.setRendu(20, QStringLiteral("1,5"));
    QCOMPARE(panier.emballages().at(1).qteRendue, 1.5);
    panier.setRendu(20, QStringLiteral("  "));
    QCOMPARE(panier.renduTexte(20), QStringLiteral("0"));
}

// The deposit is (delivered − returned) × value for each packaging, rounded half away from zero,
// and shown grouped. It is only counted while deposits are active.
void TestPanierVente::consignation_suitRendusEtArrondit() {
    PanierVente panier(false);
    panier.charger({produit(1, 100, 1, 10), produit(2, 100, 1, 20)},
                   {emballage(10, 500), emballage(20, 1000.2)});
    panier.setConsignationActive(true);
    QCOMPARE(panier.consignationTexte(), QStringLiteral("0"));
    // A return typed before any delivery is kept: once the line adds 5, the deposit is (5 − 2) ×
    // 500 = 1500.
    panier.setRendu(10, "2");
    panier.ajouterLigne(panier.produits().at(0), "5", "1");
    QCOMPARE(panier.consignationTexte(), QStringLiteral("1 500"));
    QCOMPARE(panier.consignationSaisie(), 1500.0);
    // Packaging given back lowers the deposit at once.
    panier.setRendu(10, "5");
    // Returned 5 of 5 delivered leaves nothing out, so the deposit is 0.
    QCOMPARE(panier.consignationSaisie(), 0.0);
    panier.setRendu(10, "0");
    panier.setRendusAuto(true);
    QCOMPARE(panier.consignationSaisie(), 0.0);
    panier.setRendusAuto(false);
    // 2.5 × 1000.2 = 2500.5: halves away from zero.
    panier.ajouterLigne(panier.produits().at(1), "2,5", "1");
    // Packaging 10 now has 5 out at 500, which gives 2500. It is added to the rounded 2501, for
    // 5001.
    QCOMPARE(panier.consignationSaisie(), 2500.0 + 2501.0);
    // While deposits are inactive, the text reads "0" and typed text is ignored. Reactivating
    // shows the computed amount again.
    panier.setConsignationActive(false);
    QCOMPARE(panier.consignationTexte(), QStringLiteral("0"));
    panier.setConsignationTexte("9999");
    QCOMPARE(panier.consignationSaisie(), 0.0);
    panier.setConsignationActive(true);
    QCOMPARE(panier.consignationTexte(), QStringLiteral("5001")); // no grouping when ticked
}

// The columns are the cart total, whether the percent field is typed, the text typed, the expected
// text in the other field, and the resulting discount amount.
void TestPanierVente::remise_synchronisee_data() {
    QTest::addColumn<double>("total");
    QTest::addColumn<bool>("parPct");
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<QString>("autreChamp");
    QTest::addColumn<double>("remise");
    // 10 % of 12345 is 1234.5, which is shown and applied as 1235.
    QTest::newRow("12345 à 10%") << 12345.0 << true << "10"
                                 << "1235" << 1235.0;
    // 1000 / 3000 gives 33.333…, shown with two decimals. An exact 50 is shown without decimals in
    // the next row.
    QTest::newRow("3000, 1000 F") << 3000.0 << false << "1000"
                                  << "33.33" << 1000.0;
    QTest::newRow("3000, 1500 F") << 3000.0 << false << "1500"
                                  << "50" << 1500.0;
    // The percent field shows 10000 / 8000 = 125, but the discount applied stops at the 8000
    // total. The 150 % row does the same.
    QTest::newRow("8000, 10000 F") << 8000.0 << false << "10 000"
                                   << "125" << 8000.0;
    QTest::newRow("150%") << 5000.0 << true << "150"
                          << "5000" << 5000.0;
    QTest::newRow("pct virgule") << 2000.0 << true << "2,5"
                                 << "50" << 50.0;
    // Unreadable text, or a zero total, leaves the other field empty and the discount at 0.
    QTest::newRow("pct illisible") << 2000.0 << true << "x"
                                   << "" << 0.0;
    QTest::newRow("total nul") << 0.0 << false << "500"
                               << "" << 0.0;
}

// Besides the two fields, the test checks that the net equals the total minus the discount.
void TestPanierVente::remise_synchronisee() {
    QFETCH(double, total);
    QFETCH(bool, parPct);
    QFETCH(QString, saisie);
    QFETCH(QString, autreChamp);
    QFETCH(double, remise);
    Vente v(total);
    if (parPct) {
        v.reglement.saisirRemisePct(saisie);
        QCOMPARE(v.reglement.remiseFcfaTexte(), autreChamp);
    } else {
        v.reglement.saisirRemiseFcfa(saisie);
        QCOMPARE(v.reglement.remisePctTexte(), autreChamp);
    }
    QCOMPARE(v.reglement.remiseMontant(), remise);
    QCOMPARE(v.reglement.netARegler(), total - remise);

    // With discounts disabled in the configuration, a typed 1000 gives no discount.
    Vente sansRemise(total, config(false));
    sansRemise.reglement.saisirRemiseFcfa("1000");
    QCOMPARE(sansRemise.reglement.remiseMontant(), 0.0);
}

// The default percent is shown before any line exists. The amount field stays empty until the cart
// has a total.
void TestPanierVente::remise_parDefautSuitLePanier() {
    Vente v(0, config(true, 5));
    QCOMPARE(v.reglement.remisePctTexte(), QStringLiteral("5"));
    QCOMPARE(v.reglement.remiseFcfaTexte(), QString());
    v.panier.ajouterLigne(v.panier.produits().at(0), "4", "1000");
    // panierModifie is called after each cart change so the default 5 % is applied to the new
    // 4000, giving 200.
    v.reglement.panierModifie();
    QCOMPARE(v.reglement.remiseMontant(), 200.0);
    // Once the cashier edits it, the discount stays as typed.
    v.reglement.saisirRemiseFcfa("100");
    // The merged line now totals 8000, yet the typed 100 is kept.
    v.panier.ajouterLigne(v.panier.produits().at(0), "4", "1000");
    v.reglement.panierModifie();
    QCOMPARE(v.reglement.remiseMontant(), 100.0);
    // A fractional default is shown with two decimals ("2.50"), while a whole one such as 5 has
    // none.
    Vente fraction(0, config(true, 2.5));
    QCOMPARE(fraction.reglement.remisePctTexte(), QStringLiteral("2.50"));
}

// The columns are the total, the account balance (negative means credit held, positive means money
// owed), the two ticks, the amount paid, the amount kept on account, and the expected credit, net,
// change owed and change handed over.
void TestPanierVente::totaux_chaine_data() {
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("solde");
    QTest::addColumn<bool>("avoir");
    QTest::addColumn<bool>("ardoise");
    QTest::addColumn<QString>("paye");
    QTest::addColumn<QString>("versCompte");
    QTest::addColumn<double>("credit");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("devez");
    QTest::addColumn<double>("rendu");
    // 3000 of credit against a 2000 purchase: only 2000 can be used, so the net is 0.
    QTest::newRow("avoir plus grand que l'achat") << 2000.0 << -3000.0 << true << false << ""
                                                  << "0" << 2000.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("avoir non coché") << 2000.0 << -3000.0 << false << false << "2000"
                                     << "0" << 0.0 << 2000.0 << 0.0 << 0.0;
    // The 5000 owed is added to the 2000 purchase, for a net of 7000.
    QTest::newRow("ardoise incluse") << 2000.0 << 5000.0 << false << true << "7000"
                                     << "0" << 0.0 << 7000.0 << 0.0 << 0.0;
    // 10000 paid on 8500 leaves 1500 of change. Keeping 1000 on account hands over 500.
    QTest::newRow("vers compte 1000") << 8500.0 << 0.0 << false << false << "10 000"
                                      << "1 000" << 0.0 << 8500.0 << 1500.0 << 500.0;
    // Keeping 2000 is capped at the 1500 of change, so nothing is handed over.
    QTest::newRow("vers compte 2000") << 8500.0 << 0.0 << false << false << "10000"
                                      << "2000" << 0.0 << 8500.0 << 1500.0 << 0.0;
}

void TestPanierVente::totaux_chaine() {
    QFETCH(double, total);
    QFETCH(double, solde);
    QFETCH(bool, avoir);
    QFETCH(bool, ardoise);
    QFETCH(QString, paye);
    QFETCH(QString, versCompte);
    QFETCH(double, credit);
    QFETCH(double, net);
    QFETCH(double, devez);
    QFETCH(double, rendu);
    Vente v(total);
    v.reglement.setSoldeCompte(solde);
    v.reglement.setUtiliserAvoir(avoir);
    v.reglement.setInclureArdoise(ardoise);
    v.reglement.setMontantPayeTexte(paye);
    v.reglement.setVersCompteTexte(versCompte);
    QCOMPARE(v.reglement.creditCompteDisponible(), credit);
    QCOMPARE(v.reglement.netARegler(), net);
    QCOMPARE(v.reglement.vousLuiDevez(), devez);
    QCOMPARE(v.reglement.montantRendu(), rendu);
    // Kept on account never exceeds the change, and does not survive a switch to credit.
    QVERIFY(v.reglement.versCompteVal() <= devez);
    // Switching to credit resets the amount kept on account, and it stays 0 after switching back
    // to cash.
    v.reglement.setMode("credit");
    QCOMPARE(v.reglement.versCompteTexte(), QStringLiteral("0"));
    v.reglement.setMode("cash");
    QCOMPARE(v.reglement.versCompteVal(), 0.0);
    // Another account unticks both choices.
    v.reglement.setSoldeCompte(solde);
    // Calling setSoldeCompte again, even with the same balance, clears both ticks.
    QVERIFY(!v.reglement.utiliserAvoir() && !v.reglement.inclureArdoise());
}

void TestPanierVente::repartition_champCalcule() {
    // One payment means is the computed field. Its amount is what was paid minus the other means,
    // never below 0.
    Vente v(10000);
    v.reglement.setMontantPayeTexte("10000");
    v.reglement.saisirMoyen("mobile", "4 000");
    // 10000 − 4000 = 6000, shown grouped.
    QCOMPARE(v.reglement.montantMoyen("especes"), 6000.0);
    QCOMPARE(v.reglement.texteMoyen("especes"), QStringLiteral("6 000"));
    v.reglement.saisirMoyen("especes", "99"); // typed over the computed field: ignored
    QCOMPARE(v.reglement.montantMoyen("especes"), 6000.0);
    v.reglement.saisirMoyen("mobile", "12000");
    // Mobile's 12000 exceeds the 10000 paid, so cash is 0 rather than negative.
    QCOMPARE(v.reglement.montantMoyen("especes"), 0.0);
    v.reglement.saisirMoyen("mobile", "4000");
    // Tapping the computed field hands the role to mobile here. Cash becomes a typed field and
    // starts empty.
    v.reglement.basculerChampCalcule("especes");
    QCOMPARE(v.reglement.champCalcule(), QStringLiteral("mobile"));
    QCOMPARE(v.reglement.texteMoyen("especes"), QString());
    v.reglement.saisirMoyen("especes", "3000");
    // Mobile now takes 10000 − 3000 = 7000.
    QCOMPARE(v.reglement.montantMoyen("mobile"), 7000.0);
    // Tapping a typed field does not move the role.
    v.reglement.basculerChampCalcule("carte");
    QCOMPARE(v.reglement.champCalcule(), QStringLiteral("mobile"));

    // With no other means enabled, cash keeps the computed role.
    Vente seul(10000, config(true, 0, false));
    seul.reglement.basculerChampCalcule("especes");
    QCOMPARE(seul.reglement.champCalcule(), QStringLiteral("especes"));
    // The same tap on a fresh sale gives mobile the role, so it does not depend on mobile having
    // been typed.
    Vente premier(10000);
    premier.reglement.basculerChampCalcule("especes");
    QCOMPARE(premier.reglement.champCalcule(), QStringLiteral("mobile"));
    // An unknown means name throws std::invalid_argument instead of returning an empty text.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, v.reglement.texteMoyen("bitcoin"));
}

void TestPanierVente::encaissement_messages_data() {
    QTest::addColumn<bool>("client");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("paye");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("information");
    // A missing customer is reported first, even though the amounts in this row are valid.
    QTest::newRow("sans client") << false << 1000.0 << "cash"
                                 << "1000"
                                 << "0"
                                 << "Veuillez sélectionner un client" << false;
    QTest::newRow("panier vide") << true << 0.0 << "cash"
                                 << ""
                                 << "0"
                                 << "Aucun produit dans le panier" << false;
    // In cash mode, a payment below the total is refused, and the message offers the switch to
    // Credit.
    QTest::newRow("insuffisant") << true << 5000.0 << "cash"
                                 << "4000"
                                 << "0"
                                 << "Montant insuffisant. Saisissez un montant ≥ au total (" +
                                        m(5000) + ") ou passez en mode Crédit."
                                 << false;
    // In credit mode, an advance equal to the total gives a message flagged as information rather
    // than a refusal.
    QTest::newRow("crédit complet")
        << true << 5000.0 << "credit"
        << "5000"
        << "0"
        << "En mode Crédit, l'avance doit être inférieure au total. Pour un paiement complet, "
           "utilisez le mode Cash."
        << true;
    // The non-cash means (7000) may not exceed the amount received (6000). In credit mode the same
    // rule applies to the advance.
    QTest::newRow("hors espèces > reçu")
        << true << 5000.0 << "cash"
        << "6000"
        << "7000"
        << "La répartition Mobile + Carte + Virement + Chèque dépasse le montant reçu (" + m(6000) +
               ")."
        << false;
    QTest::newRow("hors espèces > avance, crédit")
        << true << 5000.0 << "credit"
        << "1000"
        << "2000"
        << "La répartition Mobile + Carte + Virement + Chèque dépasse le montant reçu (" + m(1000) +
               ")."
        << false;
    // 6000 on mobile against 5000 due is refused, even though 8000 were received.
    QTest::newRow("somme > dû")
        << true << 5000.0 << "cash"
        << "8000"
        << "6000"
        << "La répartition des moyens de paiement (" + m(6000) + ") dépasse le montant dû (" +
               m(5000) +
               "). Le champ Espèces doit refléter ce que vous gardez en caisse, pas ce que le "
               "client vous a donné — la monnaie à rendre est déjà calculée dans « Montant "
               "rendu »."
        << false;
    // A credit sale with no advance, or a cash sale with change to give, produces no message.
    QTest::newRow("crédit sans avance") << true << 5000.0 << "credit"
                                        << ""
                                        << "0"
                                        << "" << false;
    QTest::newRow("cash avec monnaie") << true << 5000.0 << "cash"
                                       << "8000"
                                       << "0"
                                       << "" << false;
}

void TestPanierVente::encaissement_messages() {
    QFETCH(bool, client);
    QFETCH(double, total);
    QFETCH(QString, mode);
    QFETCH(QString, paye);
    QFETCH(QString, mobile);
    QFETCH(QString, message);
    QFETCH(bool, information);
    Vente v(total);
    v.reglement.setMode(mode);
    v.reglement.setMontantPayeTexte(paye);
    v.reglement.saisirMoyen("mobile", mobile);
    // The information flag is only compared when a message is returned.
    const auto avis = v.reglement.verifierEncaissement(true, client);
    QCOMPARE(avis ? avis->message : QString(), message);
    if (avis)
        QCOMPARE(avis->information, information);
}

void TestPanierVente::evaluation_modePaiement() {
    Vente compte(5000);
    compte.reglement.setMontantPayeTexte("3000");
    // With the argument false, a short payment gives a blocking message and the mode stays cash.
    auto a = compte.reglement.evaluerModePaiement(false);
    QVERIFY(a && !a->information);
    QCOMPARE(a->message, "Montant payé insuffisant (" + m(3000) + " pour un total de " + m(5000) +
                             "). Complétez le montant ou passez en mode Crédit.");
    compte.reglement.setMode("credit");
    compte.reglement.setMontantPayeTexte("5000");
    a = compte.reglement.evaluerModePaiement(false);
    // In credit mode, a payment reaching the total only advises Cash, and the mode remains credit.
    QCOMPARE(a->message, "Le montant saisi (" + m(5000) + ") atteint ou dépasse le total (" +
                             m(5000) + "). Passez en mode Cash pour un paiement complet.");
    QCOMPARE(compte.reglement.mode(), QStringLiteral("credit"));

    Vente passant(5000);
    passant.reglement.setMontantPayeTexte("3000");
    // With the argument true, a short payment switches to credit by itself, with an information
    // message.
    a = passant.reglement.evaluerModePaiement(true);
    QVERIFY(a && a->information);
    QCOMPARE(a->message, QStringLiteral("Montant insuffisant — mode Crédit activé "
                                        "automatiquement."));
    QCOMPARE(passant.reglement.mode(), QStringLiteral("credit"));
    // Once the payment covers the total again, no message is returned and the mode goes back to
    // cash.
    passant.reglement.setMontantPayeTexte("6000");
    QVERIFY(!passant.reglement.evaluerModePaiement(true));
    QCOMPARE(passant.reglement.mode(), QStringLiteral("cash"));
}

void TestPanierVente::nouvelleVente_creditEtCompte() {
    Vente v(5000);
    v.reglement.setMode("credit");
    v.reglement.setMontantPayeTexte("2000");
    v.reglement.saisirMoyen("mobile", "1000");
    // The credit sale records its 2000 advance as cash and 0 on mobile. It carries the cart's
    // single line and single packaging.
    NouvelleVente n = v.reglement.nouvelleVente();
    QCOMPARE(n.montantEspeces, 2000.0);
    QCOMPARE(n.montantMobile, 0.0);
    QCOMPARE(n.lignes.size(), 1);
    QCOMPARE(n.emballages.size(), 1);
    QVERIFY(v.reglement.compteNecessaire(false)); // credit left

    Vente cash(5000);
    // With automatic returns and full payment, no account is needed when false is passed, but one
    // is when true is passed.
    cash.panier.setRendusAuto(true);
    cash.reglement.setMontantPayeTexte("5000");
    QVERIFY(!cash.reglement.compteNecessaire(false));
    QVERIFY(cash.reglement.compteNecessaire(true));
    // Without returns, packaging remains out, so an account is needed again.
    cash.panier.setRendusAuto(false); // packaging leaves the shop
    QVERIFY(cash.reglement.compteNecessaire(false));
    // The name is trimmed and compared without regard to case, so " OrDinaire " is refused like an
    // empty name, while an ordinary name passes.
    QCOMPARE(ReglementVente::refusNomNouveauCompte(" OrDinaire "),
             QStringLiteral("Veuillez saisir un vrai nom de client"));
    QCOMPARE(ReglementVente::refusNomNouveauCompte(""),
             QStringLiteral("Veuillez saisir un vrai nom de client"));
    QCOMPARE(ReglementVente::refusNomNouveauCompte("Awa"), QString());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPanierVente)
#include "test_panier_vente.moc"
