// Sale, cash-register, transfer and statistics records: reading rows and derived values.
#include "models/caisse/arret_historique.h"
#include "models/caisse/caisse_arret_data.h"
#include "models/transferts/article_transfert.h"
#include "models/transferts/depot.h"
#include "models/transferts/transfert.h"
#include "models/transferts/transfert_exception.h"
#include "models/transferts/transfert_ligne.h"
#include "models/ventes/ligne_vente.h"
#include "models/ventes/stat_kpis.h"
#include "models/ventes/stat_mode_paiement.h"
#include "models/ventes/vente_emballage.h"
#include "models/ventes/vente_emballage_record.h"

#include <QtTest>

namespace {

// A null QVariant, used wherever a row must carry a database NULL rather than lack the key.
// Several tables test both cases side by side, for example "mode et statut null" against "mode et
// statut absents".
const QVariant null;
// This is the fallback timestamp the records take when a date is null, absent or unreadable. A
// default CaisseArretData and an ArretHistorique built from a row without created_at both compare
// equal to it.
const QDateTime an2000(QDate(2000, 1, 1), QTime(0, 0));

// Builds a transfer line with only the full-packaging name and the quantity set. That is all
// totalQuantite and emballagesPleins need in the totals test.
TransfertLigne ligne(const QString &plein, double quantite) {
    TransfertLigne l;
    l.emballagePleinNom = plein;
    l.quantite = quantite;
    return l;
}

} // namespace

// Data-driven QtTest suite. Each *_data slot fills a table, and the slot of the same name without
// _data then runs once per row, fetching its columns with QFETCH in the order they were added.
class TestRecordsVentes : public QObject {
    Q_OBJECT

private slots:
    void montantConsignation_data();
    void montantConsignation();
    void reimpression_ligneVente_data();
    void reimpression_ligneVente();
    void reimpression_venteEmballage();
    void venteEmballageRecord_lecture_data();
    void venteEmballageRecord_lecture();

    void caisseArretData_nets();
    void arretHistorique_lecture_data();
    void arretHistorique_lecture();
    void arretHistorique_idIllisible();
    void ecartGlobal_data();
    void ecartGlobal();

    void numeroBon_data();
    void numeroBon();
    void titreBon_data();
    void titreBon();
    void transfert_lecture();
    void transfert_totaux();
    void transfertLigne_identifiants_data();
    void transfertLigne_identifiants();
    void articleTransfert_lecture();
    void transfertException_message();
    void depot_actif_data();
    void depot_actif();
    void depot_libelle_data();
    void depot_libelle();

    void modePaiement_apparence_data();
    void modePaiement_apparence();
    void statKpis_netEspeces();
};

// These rows trace the deposit as (livree - rendue) × valeur, never below 0. For example, 7 - 5 =
// 2 at 1000 gives 2000. Returning more than was delivered gives 0, not a negative amount. Half
// units go through unrounded: 2.5 × 600 = 1500.
void TestRecordsVentes::montantConsignation_data() {
    QTest::addColumn<double>("livree");
    QTest::addColumn<double>("rendue");
    QTest::addColumn<double>("valeur");
    QTest::addColumn<double>("attendu");
    QTest::newRow("plus rendu que livré") << 5.0 << 7.0 << 1000.0 << 0.0;
    QTest::newRow("moins rendu") << 7.0 << 5.0 << 1000.0 << 2000.0;
    QTest::newRow("tout rendu") << 4.0 << 4.0 << 1000.0 << 0.0;
    QTest::newRow("rien rendu, demi-unités") << 2.5 << 0.0 << 600.0 << 1500.0;
    QTest::newRow("emballage sans valeur") << 3.0 << 0.0 << 0.0 << 0.0;
}

void TestRecordsVentes::montantConsignation() {
    QFETCH(double, livree);
    QFETCH(double, rendue);
    QFETCH(double, valeur);
    QFETCH(double, attendu);
    // Only the three fields the deposit depends on are set here; the rest keep their defaults.
    VenteEmballage v;
    v.emballage.valeur = valeur;
    v.qteLivree = livree;
    v.qteRendue = rendue;
    QCOMPARE(v.montantConsignation(), attendu);
}

// When a reprinted sale line is read, a missing or unreadable quantity falls back to 1, but an
// explicit "0" stays 0. A missing or unreadable unit price reads as 0.
void TestRecordsVentes::reimpression_ligneVente_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<double>("quantite");
    QTest::addColumn<double>("prix");

    QTest::newRow("ligne complète")
        << Row{{"nom", "Flag 65cl"}, {"quantite", "3"}, {"prix_unitaire", "650"}} << 3.0 << 650.0;
    QTest::newRow("quantité absente")
        << Row{{"nom", "Flag 65cl"}, {"prix_unitaire", "650"}} << 1.0 << 650.0;
    // Both numbers are unreadable here, so the quantity falls to 1 and the price to 0, and montant
    // comes out as 0.
    QTest::newRow("quantité illisible")
        << Row{{"nom", "Flag 65cl"}, {"quantite", "--"}, {"prix_unitaire", "x"}} << 1.0 << 0.0;
    QTest::newRow("quantité zéro") << Row{{"nom", "Flag 65cl"}, {"quantite", "0"}} << 0.0 << 0.0;
}

void TestRecordsVentes::reimpression_ligneVente() {
    QFETCH(Row, row);
    QFETCH(double, quantite);
    QFETCH(double, prix);
    // The row gives only the product name. The other product fields checked below keep fixed
    // values: id 0, empty category, unit "unité", no packaging id, and venteADecouvert false.
    const LigneVente l = LigneVente::fromJson(row);
    QCOMPARE(l.produit.nom, QStringLiteral("Flag 65cl"));
    QCOMPARE(l.produit.id, 0);
    QCOMPARE(l.produit.categorie, QString());
    QCOMPARE(l.produit.unite, QStringLiteral("unité"));
    QVERIFY(!l.produit.emballageId.has_value());
    QVERIFY(!l.produit.venteADecouvert);
    QCOMPARE(l.quantite, quantite);
    QCOMPARE(l.prixUnitaire, prix);
    // montant must equal quantity times unit price. In the first row that is 3 × 650 = 1950.
    QCOMPARE(l.montant(), quantite * prix);
}

// This reprint row carries "actif" "0" and a null qte_rendue. The checks below show the packaging
// still comes out active and deliverable, and its type is fixed to "emballage". The null returned
// quantity reads as 0, so the deposit is 2 × 3000 = 6000.
void TestRecordsVentes::reimpression_venteEmballage() {
    const VenteEmballage v = VenteEmballage::fromJson({{"id", "4"},
                                                       {"nom", "Casier 12"},
                                                       {"valeur", "3000"},
                                                       {"qte_livree", "2"},
                                                       {"qte_rendue", null},
                                                       {"actif", "0"}});
    QCOMPARE(v.emballage.id, 4);
    QCOMPARE(v.emballage.nom, QStringLiteral("Casier 12"));
    QCOMPARE(v.emballage.type, QStringLiteral("emballage"));
    QVERIFY(v.emballage.actif);
    QVERIFY(v.emballage.livrable);
    QCOMPARE(v.emballage.stockMagasin, 0.0);
    QCOMPARE(v.qteLivree, 2.0);
    QCOMPARE(v.qteRendue, 0.0);
    QCOMPARE(v.montantConsignation(), 6000.0);
}

void TestRecordsVentes::venteEmballageRecord_lecture_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("statut");
    QTest::addColumn<bool>("annule");

    // The base row lacks mode_paiement and statut. Each case starts again from a copy of it, so
    // one case's changes never reach the next.
    const Row base{{"id", "8"}, {"montant_total", "12000"}, {"created_at", "2024-05-01 09:15:00"}};
    Row r = base;
    r["mode_paiement"] = null;
    r["statut"] = null;
    // A null value and a missing key both default to mode "especes" and statut "actif".
    QTest::newRow("mode et statut null") << r << "especes"
                                         << "actif" << false;
    r = base;
    QTest::newRow("mode et statut absents") << r << "especes"
                                            << "actif" << false;
    r = base;
    r["mode_paiement"] = "mobile";
    r["statut"] = "annule";
    QTest::newRow("annulée") << r << "mobile"
                             << "annule" << true;
    // estAnnule is case-sensitive. "ANNULE" is kept as read but is not treated as cancelled, while
    // "annule" is.
    r = base;
    r["statut"] = "ANNULE";
    QTest::newRow("statut autre casse") << r << "especes"
                                        << "ANNULE" << false;
}

void TestRecordsVentes::venteEmballageRecord_lecture() {
    QFETCH(Row, row);
    QFETCH(QString, mode);
    QFETCH(QString, statut);
    QFETCH(bool, annule);
    // One line is read on its own and handed to the record. The record's lines come only from that
    // second argument, not from the row.
    const VenteEmballageRecordLigne ligne =
        VenteEmballageRecordLigne::fromJson({{"emballage_nom", "Casier"},
                                             {"quantite", "2"},
                                             {"prix_unitaire", "3000"},
                                             {"montant", "6000"}});
    const VenteEmballageRecord v = VenteEmballageRecord::fromJson(row, {ligne});
    QCOMPARE(v.id, 8);
    QCOMPARE(v.montantTotal, 12000.0);
    QCOMPARE(v.modePaiement, mode);
    QCOMPARE(v.statut, statut);
    QCOMPARE(v.estAnnule(), annule);
    QCOMPARE(v.createdAt, QStringLiteral("2024-05-01 09:15:00"));
    QCOMPARE(v.lignes.size(), 1);
    QCOMPARE(v.lignes.first().emballageNom, QStringLiteral("Casier"));
    QCOMPARE(v.lignes.first().prixUnitaire, 3000.0);
    QCOMPARE(v.lignes.first().montant, 6000.0);
    // With no list argument the record has no lines at all.
    QVERIFY(VenteEmballageRecord::fromJson(row).lignes.isEmpty());
}

// A fresh CaisseArretData starts with createdAt at the year-2000 fallback. Each amount below gets
// its own bit.
void TestRecordsVentes::caisseArretData_nets() {
    // Powers of two, so a field added with the wrong sign or forgotten shows in the total.
    CaisseArretData d;
    QCOMPARE(d.createdAt, an2000);
    d.folioEspeces = 1 << 20;
    d.versementsEspeces = 1 << 19;
    d.venteEmbEspeces = 1 << 18;
    d.versCompte = 1 << 17;
    d.consigneRendue = 1 << 1;
    d.avoirAffinite = 1 << 2;
    d.retoursEspeces = 1 << 3;
    d.depensesCaisse = 1 << 4;
    // Totals that are not cash must stay out of netEspeces.
    d.ventes = 1 << 25;
    d.versements = 1 << 26;
    d.venteEmballage = 1 << 27;
    d.retoursTotal = 1 << 28;
    d.consignation = 1 << 29;
    d.paiementEmballage = 1 << 30;
    // The cash net is folio, cash payments, cash packaging sales and versCompte, minus returned
    // deposit, avoir, cash returns and till expenses. That gives 1048576 + 524288 + 262144 +
    // 131072 - (2 + 4 + 8 + 16) = 1966050.
    const double especes = (1 << 20) + (1 << 19) + (1 << 18) + (1 << 17) - 2 - 4 - 8 - 16;
    QCOMPARE(d.netEspeces(), especes);

    // Mobile, card, transfer and cheque are set only after the cash check, so that check proves
    // netEspeces leaves them out. netSystemeGlobal is then the cash net plus all four.
    d.mobile = 1 << 10;
    d.carte = 1 << 11;
    d.virement = 1 << 12;
    d.cheque = 1 << 13;
    QCOMPARE(d.netSystemeGlobal(), especes + (1 << 10) + (1 << 11) + (1 << 12) + (1 << 13));
}

// periode_debut uses a space and periode_fin uses 'T' between date and time, and both forms must
// read as these date-times.
void TestRecordsVentes::arretHistorique_lecture_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<QDateTime>("debut");
    QTest::addColumn<QDateTime>("fin");
    QTest::addColumn<int>("nbTransactions");
    QTest::addColumn<QString>("statut");
    QTest::addColumn<QVariant>("creePar");

    const Row base{{"id", "5"},
                   {"periode_debut", "2024-06-01 08:00:00"},
                   {"periode_fin", "2024-06-01T19:30:00"},
                   {"nb_transactions", "42"},
                   {"statut", "actif"},
                   {"cree_par", "2"}};
    const QDateTime debut(QDate(2024, 6, 1), QTime(8, 0));
    const QDateTime fin(QDate(2024, 6, 1), QTime(19, 30));

    QTest::newRow("complète") << base << debut << fin << 42 << "actif" << QVariant(2);
    Row r = base;
    r["periode_debut"] = null;
    // A day/month/year string is not understood and falls back to the year-2000 value, just like
    // null.
    r["periode_fin"] = "31/12/2024";
    QTest::newRow("dates null ou illisibles")
        << r << an2000 << an2000 << 42 << "actif" << QVariant(2);
    r = base;
    r["nb_transactions"] = "abc";
    r["statut"] = null;
    r["cree_par"] = "abc";
    // An unreadable count reads as 0 and a null statut as "actif". An unreadable cree_par gives no
    // creator, which the null in the table expresses.
    QTest::newRow("nombre illisible, statut null") << r << debut << fin << 0 << "actif" << null;
    r = base;
    r.remove("cree_par");
    r["statut"] = "annule";
    // A missing cree_par key also gives no creator, and a present statut is kept as written.
    QTest::newRow("créateur absent") << r << debut << fin << 42 << "annule" << null;
}

void TestRecordsVentes::arretHistorique_lecture() {
    QFETCH(Row, row);
    QFETCH(QDateTime, debut);
    QFETCH(QDateTime, fin);
    QFETCH(int, nbTransactions);
    QFETCH(QString, statut);
    QFETCH(QVariant, creePar);

    const ArretHistorique a = ArretHistorique::fromJson(row);
    QCOMPARE(a.id, 5);
    QCOMPARE(a.periodeDebut, debut);
    QCOMPARE(a.periodeFin, fin);
    // No row here has created_at, so every case expects the fallback.
    QCOMPARE(a.createdAt, an2000);
    QCOMPARE(a.nbTransactions, nbTransactions);
    QCOMPARE(a.statut, statut);
    // creePar is an optional, and a null QVariant in the table means that no value is expected.
    // The value is compared only when one is present.
    QCOMPARE(a.creePar.has_value(), !creePar.isNull());
    if (a.creePar)
        QCOMPARE(*a.creePar, creePar.toInt());
    // Neither caisse_id nor agent_nom is in any of these rows, so both stay empty.
    QVERIFY(!a.caisseId.has_value());
    QVERIFY(!a.agentNom.has_value());
}

void TestRecordsVentes::arretHistorique_idIllisible() {
    // Unlike every other field, the id has no fallback. A null or non-numeric id throws
    // RecordReadError.
    QVERIFY_THROWS_EXCEPTION(RecordReadError, ArretHistorique::fromJson({{"id", null}}));
    QVERIFY_THROWS_EXCEPTION(RecordReadError, ArretHistorique::fromJson({{"id", "n°3"}}));

    // Every amount lands in its own field.
    const ArretHistorique a = ArretHistorique::fromJson({{"id", "1"},
                                                         {"sys_especes", "1"},
                                                         {"net_systeme", "2"},
                                                         {"retours_especes", "3"},
                                                         {"depenses_caisse", "4"},
                                                         {"cnt_especes", "5"},
                                                         {"sys_mobile", "6"},
                                                         {"cnt_mobile", "7"},
                                                         {"sys_virement", "8"},
                                                         {"sys_carte", "9"},
                                                         {"cnt_carte", "10"},
                                                         {"sys_cheque", "11"},
                                                         {"cnt_cheque", "12"},
                                                         {"sys_ventes", "13"},
                                                         {"sys_versements", "14"},
                                                         {"paiement_emballage", "15"},
                                                         {"vente_emballage", "16"},
                                                         {"vers_compte", "17"},
                                                         {"consigne_rendue", "18"},
                                                         {"avoir_affinite", "19"},
                                                         {"consignation", "20"},
                                                         {"agent_nom", "Awa"},
                                                         {"caisse_nom", "Caisse 1"},
                                                         {"caisse_id", "3"},
                                                         {"notes", "RAS"}});
    // The row's values 1 to 20 are all different. A field read from the wrong key therefore fails
    // at its own index, provided this list keeps the same order as the row.
    const QList<double> lus{a.sysEspeces, a.netSysteme,     a.retoursEspeces,    a.depensesCaisse,
                            a.cntEspeces, a.sysMobile,      a.cntMobile,         a.sysVirement,
                            a.sysCarte,   a.cntCarte,       a.sysCheque,         a.cntCheque,
                            a.sysVentes,  a.sysVersements,  a.paiementEmballage, a.venteEmballage,
                            a.versCompte, a.consigneRendue, a.avoirAffinite,     a.consignation};
    for (int i = 0; i < lus.size(); ++i)
        QCOMPARE(lus.at(i), double(i + 1));
    // value_or compares an empty optional as an empty string or 0, so the check fails cleanly
    // instead of dereferencing it.
    QCOMPARE(a.agentNom.value_or(QString()), QStringLiteral("Awa"));
    QCOMPARE(a.caisseNom.value_or(QString()), QStringLiteral("Caisse 1"));
    QCOMPARE(a.caisseId.value_or(0), 3);
    QCOMPARE(a.notes, QStringLiteral("RAS"));
}

// Taken together, these rows expect the gap to be the four counted amounts (cnt_especes,
// cnt_mobile, cnt_carte, cnt_cheque) minus net_systeme and sys_mobile, sys_carte, sys_cheque. A
// positive gap is a surplus and a negative one a shortfall. For example, +500 mobile and -1000
// cheque give -500.
void TestRecordsVentes::ecartGlobal_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<double>("ecart");

    const Row parfait{{"id", "1"},
                      {"net_systeme", "85000"},
                      {"cnt_especes", "85000"},
                      {"sys_mobile", "12000"},
                      {"cnt_mobile", "12000"},
                      {"sys_carte", "7000"},
                      {"cnt_carte", "7000"},
                      {"sys_cheque", "30000"},
                      {"cnt_cheque", "30000"},
                      {"sys_virement", "5000"}};
    // Transfers never reach the till: a perfect count must not show them as missing.
    QTest::newRow("compte parfait avec virements") << parfait << 0.0;

    Row r = parfait;
    r["sys_especes"] = "99999";
    // sys_especes is set to a huge value, and the gap must still be 0, because the cash side is
    // net_systeme.
    QTest::newRow("sys_especes n'entre pas") << r << 0.0;
    r = parfait;
    r["cnt_especes"] = "84000";
    QTest::newRow("manque en espèces") << r << -1000.0;
    r = parfait;
    r["cnt_mobile"] = "12500";
    r["cnt_cheque"] = "29000";
    QTest::newRow("excédent mobile, manque chèque") << r << -500.0;
    r = parfait;
    // A 250000 transfer changes nothing, and the gap is only the card's +200.
    r["sys_virement"] = "250000";
    r["cnt_carte"] = "7200";
    QTest::newRow("gros virements, excédent carte") << r << 200.0;

    // The decimals here do not add exactly in binary. If the 1e15 transfer entered either side,
    // these small amounts would be lost against it and the gap would not come out as exactly 0.
    const Row decimales{{"id", "1"},           {"net_systeme", "0.1"},  {"cnt_especes", "0.1"},
                        {"sys_mobile", "0.2"}, {"cnt_mobile", "0.2"},   {"sys_carte", "0.7"},
                        {"cnt_carte", "0.7"},  {"sys_virement", "1e15"}};
    QTest::newRow("compte parfait, décimales") << decimales << 0.0;
}

void TestRecordsVentes::ecartGlobal() {
    QFETCH(Row, row);
    QFETCH(double, ecart);
    // Compared exactly: the screens test the gap against 0.
    QVERIFY2(ArretHistorique::fromJson(row).ecartGlobal() == ecart,
             qPrintable(QString::number(ArretHistorique::fromJson(row).ecartGlobal(), 'g', 17)));
}

// The bon prefix is 'T' for exactly "envoi" and 'R' for anything else, then 'P' for exactly
// "produits" and 'E' otherwise. The number is zero-padded to six digits, and longer numbers are
// kept whole (1234567 gives TP-1234567). Matching is case-sensitive, so "ENVOI"/"Produits" gives
// RE.
void TestRecordsVentes::numeroBon_data() {
    QTest::addColumn<QString>("sens");
    QTest::addColumn<QString>("nature");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("envoi produits") << "envoi"
                                    << "produits" << 12 << "TP-000012";
    QTest::newRow("réception emballages") << "reception"
                                          << "emballages" << 7 << "RE-000007";
    QTest::newRow("envoi emballages") << "envoi"
                                      << "emballages" << 999999 << "TE-999999";
    QTest::newRow("réception produits") << "reception"
                                        << "produits" << 0 << "RP-000000";
    QTest::newRow("sept chiffres") << "envoi"
                                   << "produits" << 1234567 << "TP-1234567";
    QTest::newRow("sens vide") << ""
                               << "produits" << 3 << "RP-000003";
    QTest::newRow("casse différente") << "ENVOI"
                                      << "Produits" << 1 << "RE-000001";
}

void TestRecordsVentes::numeroBon() {
    QFETCH(QString, sens);
    QFETCH(QString, nature);
    QFETCH(int, numero);
    QFETCH(QString, attendu);
    Transfert t;
    t.sens = sens;
    t.nature = nature;
    t.numero = numero;
    QCOMPARE(t.numeroBon(), attendu);
    // The static prefixe makes the same choice from the two strings alone, and must equal the
    // first two characters of the bon number.
    QCOMPARE(Transfert::prefixe(sens, nature), attendu.left(2));
}

// The title reads TRANSFERT only for "envoi" and RÉCEPTION for anything else, including an empty
// string. It reads PRODUITS only for "produits"; anything else, including an empty string, becomes
// EMBALLAGES with the elided "D'".
void TestRecordsVentes::titreBon_data() {
    QTest::addColumn<QString>("sens");
    QTest::addColumn<QString>("nature");
    QTest::addColumn<QString>("titre");
    QTest::newRow("envoi produits") << "envoi"
                                    << "produits"
                                    << "BON DE TRANSFERT DE PRODUITS";
    QTest::newRow("envoi emballages") << "envoi"
                                      << "emballages"
                                      << "BON DE TRANSFERT D'EMBALLAGES";
    QTest::newRow("réception produits") << "reception"
                                        << "produits"
                                        << "BON DE RÉCEPTION DE PRODUITS";
    QTest::newRow("sens vide") << ""
                               << "emballages"
                               << "BON DE RÉCEPTION D'EMBALLAGES";
    QTest::newRow("nature vide") << "envoi"
                                 << ""
                                 << "BON DE TRANSFERT D'EMBALLAGES";
}

void TestRecordsVentes::titreBon() {
    QFETCH(QString, sens);
    QFETCH(QString, nature);
    QFETCH(QString, titre);
    Transfert t;
    t.sens = sens;
    t.nature = nature;
    QCOMPARE(t.titreBon(), titre);
}

// Null depot_telephone reads as an empty string and null annule_at as no value. created_at with a
// space separator fills the optional date-time.
void TestRecordsVentes::transfert_lecture() {
    const Row row{{"id", "14"},
                  {"sens", "envoi"},
                  {"nature", "produits"},
                  {"numero", "12"},
                  {"depot_nom_cache", "Dépôt Nord"},
                  {"depot_telephone", null},
                  {"statut", "annule"},
                  {"created_at", "2024-07-02 10:00:00"},
                  {"annule_at", null},
                  {"annule_agent_nom_cache", "Awa"}};
    // As with sale records, the lines come from the second argument.
    const Transfert t = Transfert::fromJson(row, {ligne("Casier", 2)});
    QCOMPARE(t.id, 14);
    QCOMPARE(t.numeroBon(), QStringLiteral("TP-000012"));
    QCOMPARE(t.depotNomCache, QStringLiteral("Dépôt Nord"));
    QCOMPARE(t.depotTelephone, QString());
    QVERIFY(t.estEnvoi());
    QVERIFY(t.estProduits());
    QVERIFY(t.estAnnule());
    QCOMPARE(t.createdAt, std::optional(QDateTime(QDate(2024, 7, 2), QTime(10, 0))));
    QVERIFY(!t.annuleAt.has_value());
    QCOMPARE(t.annuleAgentNomCache, QStringLiteral("Awa"));
    QCOMPARE(t.lignes.size(), 1);

    // An unreadable id and a null numero fall back to 0, and an empty created_at gives no date.
    // Without sens or statut, the transfer is neither an envoi nor cancelled.
    const Transfert vide = Transfert::fromJson({{"id", "x"}, {"numero", null}, {"created_at", ""}});
    QCOMPARE(vide.id, 0);
    QCOMPARE(vide.numero, 0);
    QVERIFY(!vide.createdAt.has_value());
    QVERIFY(!vide.estEnvoi());
    QVERIFY(!vide.estAnnule());
    QVERIFY(vide.lignes.isEmpty());
}

void TestRecordsVentes::transfert_totaux() {
    Transfert t;
    // An empty transfer totals 0 and lists no packaging.
    QCOMPARE(t.totalQuantite(), 0.0);
    QVERIFY(t.emballagesPleins().isEmpty());

    // totalQuantite adds every line, the unnamed one included: 10 + 3 + 2 + 1 + 0.5 = 16.5.
    // emballagesPleins groups lines by exact name and leaves out the empty name. So "Casier A"
    // gives 10 + 2 = 12, while "casier a" stays separate at 0.5.
    t.lignes = {ligne("Casier A", 10), ligne("", 3), ligne("Casier A", 2), ligne("Casier B", 1),
                ligne("casier a", 0.5)};
    QCOMPARE(t.totalQuantite(), 16.5);
    const QList<std::pair<QString, double>> attendu{
        {"Casier A", 12.0}, {"Casier B", 1.0}, {"casier a", 0.5}};
    QCOMPARE(t.emballagesPleins(), attendu);

    // Order of first appearance, not alphabetical.
    t.lignes = {ligne("Z", 1), ligne("A", 1), ligne("Z", 1)};
    const QList<std::pair<QString, double>> ordre{{"Z", 2.0}, {"A", 1.0}};
    QCOMPARE(t.emballagesPleins(), ordre);
}

// The same value feeds both identifiers. Numeric text reads as that int, while null, empty and
// non-numeric text all give no id.
void TestRecordsVentes::transfertLigne_identifiants_data() {
    QTest::addColumn<QVariant>("valeur");
    QTest::addColumn<QVariant>("attendu");
    QTest::newRow("entier") << QVariant("17") << QVariant(17);
    QTest::newRow("null") << null << null;
    QTest::newRow("illisible") << QVariant("dix") << null;
    QTest::newRow("vide") << QVariant("") << null;
}

void TestRecordsVentes::transfertLigne_identifiants() {
    QFETCH(QVariant, valeur);
    QFETCH(QVariant, attendu);
    const TransfertLigne l = TransfertLigne::fromJson({{"boisson_id", valeur},
                                                       {"emballage_id", valeur},
                                                       {"designation_cache", "Flag"},
                                                       {"unite_cache", "casier"},
                                                       {"quantite", "2.5"}});
    // Both optionals must follow the same rule for every row.
    for (const std::optional<int> &id : {l.produitId, l.emballageId}) {
        QCOMPARE(id.has_value(), !attendu.isNull());
        if (id)
            QCOMPARE(*id, attendu.toInt());
    }
    QCOMPARE(l.designation, QStringLiteral("Flag"));
    QCOMPARE(l.unite, QStringLiteral("casier"));
    // The row has no full-packaging name, so it stays empty. quantite keeps its fraction.
    QCOMPARE(l.emballagePleinNom, QString());
    QCOMPARE(l.quantite, 2.5);
}

// Stock text with spaces around it still reads as 40.5. A null emballage_id gives no value and a
// null emballage_nom an empty string.
void TestRecordsVentes::articleTransfert_lecture() {
    const ArticleTransfert a = ArticleTransfert::fromJson({{"id", "3"},
                                                           {"nom", "Flag 65cl"},
                                                           {"reference", "FLG65"},
                                                           {"unite", "casier"},
                                                           {"stock", " 40.5 "},
                                                           {"emballage_id", null},
                                                           {"emballage_nom", null}});
    QCOMPARE(a.id, 3);
    QCOMPARE(a.reference, QStringLiteral("FLG65"));
    QCOMPARE(a.stock, 40.5);
    QVERIFY(!a.emballageId.has_value());
    QCOMPARE(a.emballageNom, QString());

    // With no id, the id reads as 0, and the unreadable stock reads as 0. The packaging id is
    // still taken from the text "2".
    const ArticleTransfert b =
        ArticleTransfert::fromJson({{"stock", "beaucoup"}, {"emballage_id", "2"}});
    QCOMPARE(b.id, 0);
    QCOMPARE(b.stock, 0.0);
    QCOMPARE(b.emballageId.value_or(0), 2);
}

// The exception is thrown as TransfertException and caught as std::exception, so the catch only
// works if it derives from it. The cast must recover the concrete type, and what() must decode
// back to the same text as message(), accents and guillemets included.
void TestRecordsVentes::transfertException_message() {
    const QString message = QStringLiteral("Stock insuffisant pour « Flag 65cl » : 3 disponibles");
    try {
        throw TransfertException(message);
    } catch (const std::exception &e) {
        const auto *t = dynamic_cast<const TransfertException *>(&e);
        QVERIFY(t);
        QCOMPARE(t->message(), message);
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

// Only the exact text "0" makes a depot inactive. Null, absent, "1" and any other text all read as
// active.
void TestRecordsVentes::depot_actif_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<bool>("actif");
    QTest::newRow("null") << Row{{"actif", null}} << true;
    QTest::newRow("absent") << Row{} << true;
    QTest::newRow("1") << Row{{"actif", "1"}} << true;
    QTest::newRow("0") << Row{{"actif", "0"}} << false;
    QTest::newRow("autre texte") << Row{{"actif", "non"}} << true;
}

void TestRecordsVentes::depot_actif() {
    QFETCH(Row, row);
    QFETCH(bool, actif);
    QCOMPARE(Depot::fromJson(row).actif, actif);
}

// The town is added in parentheses only when it is non-empty, so a null or empty town gives the
// name alone.
void TestRecordsVentes::depot_libelle_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<QString>("libelle");
    QTest::newRow("avec ville") << Row{{"id", "2"}, {"nom", "Dépôt Nord"}, {"ville", "Bouaké"}}
                                << "Dépôt Nord (Bouaké)";
    QTest::newRow("ville null") << Row{{"nom", "Dépôt Nord"}, {"ville", null}} << "Dépôt Nord";
    QTest::newRow("ville vide") << Row{{"nom", "Dépôt Nord"}, {"ville", ""}} << "Dépôt Nord";
}

void TestRecordsVentes::depot_libelle() {
    QFETCH(Row, row);
    QFETCH(QString, libelle);
    QCOMPARE(Depot::fromJson(row).libelle(), libelle);
}

// "cash" and "especes" share one label, colour and icon. "cheque" has its own label but the same
// colour and icon as an unknown mode. An unknown or empty mode is labelled with its own text.
void TestRecordsVentes::modePaiement_apparence_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("couleur");
    QTest::addColumn<QString>("icone");

    // The fallback colour, used by the cheque, unknown and empty rows.
    const QColor autre = QColor::fromRgba(0xFF2E86AB);
    QTest::newRow("cash") << "cash"
                          << "Espèces" << QColor::fromRgba(0xFF27AE60) << "payments";
    QTest::newRow("especes") << "especes"
                             << "Espèces" << QColor::fromRgba(0xFF27AE60) << "payments";
    QTest::newRow("mobile") << "mobile"
                            << "Mobile Money" << QColor::fromRgba(0xFF16A085) << "phone_android";
    QTest::newRow("carte") << "carte"
                           << "Carte bancaire" << QColor::fromRgba(0xFF1A3A5C) << "credit_card";
    QTest::newRow("virement") << "virement"
                              << "Virement" << QColor::fromRgba(0xFF9B59B6) << "account_balance";
    QTest::newRow("cheque") << "cheque"
                            << "Chèque" << autre << "attach_money";
    QTest::newRow("credit") << "credit"
                            << "Crédit" << QColor::fromRgba(0xFFE74C3C) << "pending";
    QTest::newRow("inconnu") << "bon_achat"
                             << "bon_achat" << autre << "attach_money";
    QTest::newRow("vide") << ""
                          << "" << autre << "attach_money";
}

void TestRecordsVentes::modePaiement_apparence() {
    QFETCH(QString, mode);
    QFETCH(QString, label);
    QFETCH(QColor, couleur);
    QFETCH(QString, icone);
    // Only the mode is expected to matter here, so the amount and count are arbitrary.
    const StatModePaiement m{mode, 1000.0, 2};
    QCOMPARE(m.label(), label);
    QCOMPARE(m.couleur(), couleur);
    // Every colour must be fully opaque.
    QCOMPARE(m.couleur().alpha(), 255);
    QCOMPARE(m.icone(), icone);
}

// The cash net is caPaye, caEmbPaye, both versements, paiementsEmballages and versCompte, minus
// depCaisse, depComptable, retours, consigne and avoir (1 + 2 + 4 + 8 + 16 = 31). caTtc, caEmb and
// caTtcPrec sit on their own high bits, so including any of them would show in the result.
void TestRecordsVentes::statKpis_netEspeces() {
    StatKpis k;
    // Inflows on high bits, outflows on low bits; amounts that are not cash on the rest.
    k.caPaye = 1 << 20;
    k.caEmbPaye = 1 << 19;
    k.versementsClient = 1 << 18;
    k.versementsAffinite = 1 << 17;
    k.paiementsEmballages = 1 << 16;
    k.versCompte = 1 << 15;
    k.depCaisse = 1;
    k.depComptable = 2;
    k.retours = 4;
    k.consigne = 8;
    k.avoir = 16;
    k.caTtc = 1 << 25;
    k.caEmb = 1 << 26;
    k.caTtcPrec = 1 << 27;
    QCOMPARE(k.netEspeces(),
             double((1 << 20) + (1 << 19) + (1 << 18) + (1 << 17) + (1 << 16) + (1 << 15) - 31));
}

// The suite runs without a QApplication, since none of these record checks needs one.
QTEST_APPLESS_MAIN(TestRecordsVentes)
#include "test_records_ventes.moc"
