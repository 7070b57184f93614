// Header-only; included so it is compiled at least once.
#include "models/fournisseurs/stock_appro.h"
#include "models/stock/retrait_defectueux.h"
#include "models/stock/stock_inventaire.h"
#include "models/stock/stock_mouvement.h"
#include "models/stock/stock_produit.h"
#include "models/ventes/produit_sorti_categorie.h"

#include <QtTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Works on a copy, so the base row is untouched; the column is added or replaced.
Row with(Row row, const QString &column, const QVariant &value) {
    row.insert(column, value);
    return row;
}

// A withdrawal line whose head-derived fields all name the line, so a test can tell
// which line headed its group.
StockMouvement ligneRetrait(int id, std::optional<int> retraitId, double montant = 0.0) {
    StockMouvement m;
    m.id = id;
    m.type = u"defectueux"_s;
    m.retraitId = retraitId;
    m.montant = montant;
    m.createdAt = u"t%1"_s.arg(id);
    m.createdBy = id;
    m.userNom = u"u%1"_s.arg(id);
    m.statut = u"s%1"_s.arg(id);
    return m;
}

// "10,11|12,13": the line ids of each group, groups in order.
QString describe(const QList<RetraitDefectueux> &retraits) {
    QStringList groups;
    for (const RetraitDefectueux &r : retraits) {
        QStringList ids;
        for (const StockMouvement &m : r.lignes)
            ids << QString::number(m.id);
        // A list with no groups gives an empty string.
        groups << ids.join(u',');
    }
    return groups.join(u'|');
}

} // namespace

// Registers the list type so grouper_data can use it as a data column.
Q_DECLARE_METATYPE(QList<StockMouvement>)

class TestRecordsStock : public QObject {
    Q_OBJECT

private slots:
    void produitReadsRow();
    void produitDefaults_data();
    void produitDefaults();

    void mouvementColumns_data();
    void mouvementColumns();
    void mouvementReadsRow();
    void estEntree_data();
    void estEntree();

    void grouper_data();
    void grouper();
    void retraitDerived();

    void inventaireLigne_data();
    void inventaireLigne();
    void inventaireDateDebut_data();
    void inventaireDateDebut();
    void inventaireReadsLines();

    void approReadsRow();
    void approStatut_data();
    void approStatut();
};

// Numeric text becomes double, and the negative stock -2.5 is kept as read; emballage_id becomes
// an optional, and vente_a_decouvert "1" becomes true.
void TestRecordsStock::produitReadsRow() {
    const StockProduit p = StockProduit::fromJson(Row{{u"id"_s, "12"},
                                                      {u"nom"_s, "Castel 65cl"},
                                                      {u"categorie"_s, "biere"},
                                                      {u"unite"_s, "casier"},
                                                      {u"prix_achat"_s, "9800.00"},
                                                      {u"stock_actuel"_s, "-2.5"},
                                                      {u"stock_minimum"_s, "10"},
                                                      {u"pv_standard"_s, "10800"},
                                                      {u"pv_special1"_s, "10600"},
                                                      {u"pv_special2"_s, "10500"},
                                                      {u"pv_special3"_s, "10400"},
                                                      {u"emballage_id"_s, "3"},
                                                      {u"vente_a_decouvert"_s, "1"},
                                                      {u"reference"_s, "CAS65"}});
    QCOMPARE(p.id, 12);
    QCOMPARE(p.nom, u"Castel 65cl"_s);
    QCOMPARE(p.categorie, u"biere"_s);
    QCOMPARE(p.unite, u"casier"_s);
    QCOMPARE(p.prixAchat, 9800.0);
    QCOMPARE(p.stockActuel, -2.5);
    QCOMPARE(p.stockMinimum, 10.0);
    QCOMPARE(p.pvStandard, 10800.0);
    QCOMPARE(p.pvSpecial1, 10600.0);
    QCOMPARE(p.pvSpecial2, 10500.0);
    QCOMPARE(p.pvSpecial3, 10400.0);
    QCOMPARE(p.emballageId, std::optional<int>(3));
    QVERIFY(p.venteADecouvert);
}

// Null columns and absent columns must give the same defaults; the non-numeric prix_achat "n/a" in
// both rows must read as 0.
void TestRecordsStock::produitDefaults_data() {
    QTest::addColumn<Row>("row");

    const Row nulls{{u"id"_s, QVariant()},
                    {u"categorie"_s, QVariant()},
                    {u"unite"_s, QVariant()},
                    {u"emballage_id"_s, QVariant()},
                    {u"vente_a_decouvert"_s, QVariant()},
                    {u"prix_achat"_s, "n/a"}};
    QTest::newRow("null columns") << nulls;
    QTest::newRow("missing columns") << Row{{u"prix_achat"_s, "n/a"}};
}

void TestRecordsStock::produitDefaults() {
    QFETCH(Row, row);
    const StockProduit p = StockProduit::fromJson(row);
    QCOMPARE(p.id, 0);
    QCOMPARE(p.categorie, u"autre"_s);
    QCOMPARE(p.unite, u"unité"_s);
    QCOMPARE(p.prixAchat, 0.0);
    QVERIFY(!p.emballageId);
    QVERIFY(!p.venteADecouvert);
}

// type reads type_mouvement and falls back to type; reference reads reference and falls back to
// ref_source. The fallback applies when the main column is absent or null, and with neither column
// both values are empty.
void TestRecordsStock::mouvementColumns_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("reference");

    QTest::newRow("main names") << Row{{u"type_mouvement"_s, "sortie"}, {u"reference"_s, "F#12"}}
                                << "sortie"
                                << "F#12";
    QTest::newRow("other names") << Row{{u"type"_s, "entree"}, {u"ref_source"_s, "BT-0004"}}
                                 << "entree"
                                 << "BT-0004";
    QTest::newRow("main names win") << Row{{u"type_mouvement"_s, "defectueux"},
                                           {u"type"_s, "entree"},
                                           {u"reference"_s, "RET-3"},
                                           {u"ref_source"_s, "F#1"}}
                                    << "defectueux"
                                    << "RET-3";
    QTest::newRow("null main falls back") << Row{{u"type_mouvement"_s, QVariant()},
                                                 {u"type"_s, "inventaire"},
                                                 {u"reference"_s, QVariant()},
                                                 {u"ref_source"_s, "INV-2"}}
                                          << "inventaire"
                                          << "INV-2";
    QTest::newRow("neither") << Row{} << ""
                             << "";
}

void TestRecordsStock::mouvementColumns() {
    QFETCH(Row, row);
    QFETCH(QString, type);
    QFETCH(QString, reference);
    const StockMouvement m = StockMouvement::fromJson(row);
    QCOMPARE(m.type, type);
    QCOMPARE(m.reference, reference);
}

// A null produit_unite gives unité and an absent statut gives actif; created_by and retrait_id
// become optionals.
void TestRecordsStock::mouvementReadsRow() {
    const StockMouvement m = StockMouvement::fromJson(Row{{u"id"_s, "41"},
                                                          {u"produit_nom"_s, "Top Ananas"},
                                                          {u"produit_unite"_s, QVariant()},
                                                          {u"type_mouvement"_s, "defectueux"},
                                                          {u"quantite"_s, "1.5"},
                                                          {u"prix_unitaire"_s, "7000"},
                                                          {u"montant"_s, "10500"},
                                                          {u"stock_avant"_s, "20"},
                                                          {u"stock_apres"_s, "18.5"},
                                                          {u"motif"_s, "Casse"},
                                                          {u"user_nom"_s, "Awa"},
                                                          {u"created_by"_s, "4"},
                                                          {u"retrait_id"_s, "40"},
                                                          {u"created_at"_s, "2024-03-05 14:30:00"},
                                                          {u"boisson_id"_s, "9"}});
    QCOMPARE(m.id, 41);
    QCOMPARE(m.produitNom, u"Top Ananas"_s);
    QCOMPARE(m.produitUnite, u"unité"_s);
    QCOMPARE(m.quantite, 1.5);
    QCOMPARE(m.prixUnitaire, 7000.0);
    QCOMPARE(m.montant, 10500.0);
    QCOMPARE(m.stockAvant, 20.0);
    QCOMPARE(m.stockApres, 18.5);
    QCOMPARE(m.motif, u"Casse"_s);
    QCOMPARE(m.userNom, u"Awa"_s);
    QCOMPARE(m.createdBy, std::optional<int>(4));
    QCOMPARE(m.statut, u"actif"_s);
    QCOMPARE(m.retraitId, std::optional<int>(40));
    QCOMPARE(m.createdAt, u"2024-03-05 14:30:00"_s);

    // Null created_by and retrait_id give empty optionals, and a stored statut replaces the actif
    // default.
    const StockMouvement bare = StockMouvement::fromJson(
        Row{{u"created_by"_s, QVariant()}, {u"retrait_id"_s, QVariant()}, {u"statut"_s, "annule"}});
    QVERIFY(!bare.createdBy);
    QVERIFY(!bare.retraitId);
    QCOMPARE(bare.statut, u"annule"_s);
}

// Among these values, only entree and transfert_entree count as entries, matched case-sensitively,
// so Entree is not one.
void TestRecordsStock::estEntree_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("entree");
    QTest::newRow("entree") << "entree" << true;
    QTest::newRow("transfert_entree") << "transfert_entree" << true;
    QTest::newRow("sortie") << "sortie" << false;
    QTest::newRow("transfert_sortie") << "transfert_sortie" << false;
    QTest::newRow("ajustement") << "ajustement" << false;
    QTest::newRow("other case") << "Entree" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRecordsStock::estEntree() {
    QFETCH(QString, type);
    QFETCH(bool, entree);
    // The row uses the fallback column type, so this check also depends on that fallback.
    QCOMPARE(StockMouvement::fromJson(Row{{u"type"_s, type}}).estEntree(), entree);
}

// A line with no retraitId opens a group keyed by its own id, and a line with a retraitId joins
// the group with that key. Groups come out in the order their key first appears, not sorted, and
// lines keep input order within a group.
void TestRecordsStock::grouper_data() {
    QTest::addColumn<QList<StockMouvement>>("mouvements");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QList<int>>("heads");

    // The heads column names the line whose createdAt, createdBy, userNom and statut each group
    // must carry.
    QTest::newRow("two withdrawals") << QList{ligneRetrait(10, {}), ligneRetrait(11, 10),
                                              ligneRetrait(12, {}), ligneRetrait(13, 12)}
                                     << QList<int>{10, 12} << "10,11|12,13" << QList<int>{10, 12};
    QTest::newRow("first line missing") << QList{ligneRetrait(11, 10), ligneRetrait(13, 10)}
                                        << QList<int>{10} << "11,13" << QList<int>{11};
    QTest::newRow("first line comes late")
        << QList{ligneRetrait(11, 10), ligneRetrait(12, {}), ligneRetrait(10, {})}
        << QList<int>{10, 12} << "11,10|12" << QList<int>{10, 12};
    QTest::newRow("interleaved") << QList{ligneRetrait(20, {}), ligneRetrait(30, {}),
                                          ligneRetrait(21, 20), ligneRetrait(31, 30),
                                          ligneRetrait(22, 20)}
                                 << QList<int>{20, 30} << "20,21,22|30,31" << QList<int>{20, 30};
    QTest::newRow("single lines") << QList{ligneRetrait(5, {}), ligneRetrait(4, {})}
                                  << QList<int>{5, 4} << "5|4" << QList<int>{5, 4};
    QTest::newRow("none") << QList<StockMouvement>{} << QList<int>{} << "" << QList<int>{};
}

void TestRecordsStock::grouper() {
    QFETCH(QList<StockMouvement>, mouvements);
    QFETCH(QList<int>, keys);
    QFETCH(QString, groups);
    QFETCH(QList<int>, heads);

    const QList<RetraitDefectueux> retraits = RetraitDefectueux::grouper(mouvements);
    QList<int> ids;
    for (const RetraitDefectueux &r : retraits)
        ids << r.id;
    QCOMPARE(ids, keys);
    QCOMPARE(describe(retraits), groups);
    // heads is indexed in parallel with the groups, so it must have one entry per expected group.
    for (qsizetype i = 0; i < retraits.size(); ++i) {
        const RetraitDefectueux &r = retraits.at(i);
        const int head = heads.at(i);
        QCOMPARE(r.createdAt, u"t%1"_s.arg(head));
        QCOMPARE(r.createdBy, std::optional<int>(head));
        QCOMPARE(r.userNom, u"u%1"_s.arg(head));
        QCOMPARE(r.statut, u"s%1"_s.arg(head));
    }
}

// montantTotal sums the lines' montant: 1500.5 + 2000 = 3500.5 for group 10, and 0 for a single
// zero line or an empty group. estAnnule follows the statut field, which is set directly here.
void TestRecordsStock::retraitDerived() {
    QList<RetraitDefectueux> retraits = RetraitDefectueux::grouper(
        {ligneRetrait(10, {}, 1500.5), ligneRetrait(11, 10, 2000), ligneRetrait(12, {}, 0)});
    QCOMPARE(retraits.size(), 2);
    QCOMPARE(retraits[0].montantTotal(), 3500.5);
    QCOMPARE(retraits[1].montantTotal(), 0.0);
    QCOMPARE(RetraitDefectueux{}.montantTotal(), 0.0);

    retraits[0].statut = u"annule"_s;
    retraits[1].statut = u"actif"_s;
    QVERIFY(retraits[0].estAnnule());
    QVERIFY(!retraits[1].estAnnule());
}

// valeurEcart is (counted - reference) x prix_achat_moyen, where the reference is
// stock_au_comptage when present and stock_theorique otherwise. With 10 expected and 8 counted at
// 500 it gives -1000; with 12.5 counted it gives 2.5 x 500 = 1250.
void TestRecordsStock::inventaireLigne_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<double>("theorique");
    QTest::addColumn<QVariant>("reel"); // null: not counted
    QTest::addColumn<double>("valeurEcart");

    const Row base{{u"stock_theorique"_s, "10"}, {u"prix_achat_moyen"_s, "500"}};
    QTest::newRow("shortage") << with(base, u"stock_reel"_s, "8") << 10.0 << QVariant(8.0)
                              << -1000.0;
    QTest::newRow("surplus") << with(base, u"stock_reel"_s, "12.5") << 10.0 << QVariant(12.5)
                             << 1250.0;
    QTest::newRow("counted as zero")
        << with(base, u"stock_reel"_s, "0") << 10.0 << QVariant(0.0) << -5000.0;
    // Measured against the stock at the count: 2 sold since the opening are no shortage.
    QTest::newRow("sold before the count")
        << with(with(base, u"stock_reel"_s, "8"), u"stock_au_comptage"_s, "8") << 10.0
        << QVariant(8.0) << 0.0;
    // The count reference is 8, so 7 counted gives -1 x 500 = -500.
    QTest::newRow("shortage after sales")
        << with(with(base, u"stock_reel"_s, "7"), u"stock_au_comptage"_s, "8") << 10.0
        << QVariant(7.0) << -500.0;
    // qte_comptee is used when stock_reel is null, and qte_systeme stands in for stock_theorique:
    // (6 - 4) x 100 = 200.
    QTest::newRow("older count column")
        << with(with(base, u"stock_reel"_s, QVariant()), u"qte_comptee"_s, "9") << 10.0
        << QVariant(9.0) << -500.0;
    // A line with no count gives 0 whatever the price, including the negative price in the next
    // case.
    QTest::newRow("not counted") << with(with(base, u"stock_reel"_s, QVariant()), u"qte_comptee"_s,
                                         QVariant())
                                 << 10.0 << QVariant() << 0.0;
    QTest::newRow("not counted, negative price")
        << with(base, u"prix_achat_moyen"_s, "-3") << 10.0 << QVariant() << 0.0;
    QTest::newRow("older expected column")
        << Row{{u"qte_systeme"_s, "4"}, {u"qte_comptee"_s, "6"}, {u"prix_achat_moyen"_s, "100"}}
        << 4.0 << QVariant(6.0) << 200.0;
}

void TestRecordsStock::inventaireLigne() {
    QFETCH(Row, row);
    QFETCH(double, theorique);
    QFETCH(QVariant, reel);
    QFETCH(double, valeurEcart);

    const StockInventaireLigne l = StockInventaireLigne::fromJson(row);
    QCOMPARE(l.stockTheorique, theorique);
    // A null expected variant means stockReel must be empty; a counted zero must still be a value.
    QCOMPARE(l.stockReel.has_value(), !reel.isNull());
    if (l.stockReel)
        QCOMPARE(*l.stockReel, reel.toDouble());
    QCOMPARE(l.valeurEcart(), valeurEcart);
    // QCOMPARE treats -0.0 and 0.0 as equal, so the sign is checked separately: a zero result must
    // not be negative zero.
    QVERIFY(!std::signbit(l.valeurEcart()) || valeurEcart < 0);
}

// dateDebut keeps only the yyyy-MM-dd part of created_at when it is present and non-null, else of
// date_debut; with neither it is empty.
void TestRecordsStock::inventaireDateDebut_data() {
    QTest::addColumn<Row>("row");
    QTest::addColumn<QString>("dateDebut");

    QTest::newRow("date and time") << Row{{u"created_at"_s, "2024-03-05 14:30:00"}} << "2024-03-05";
    QTest::newRow("date only") << Row{{u"date_debut"_s, "2024-02-01"}} << "2024-02-01";
    QTest::newRow("created_at wins")
        << Row{{u"created_at"_s, "2024-03-05 08:00:00"}, {u"date_debut"_s, "2024-02-01"}}
        << "2024-03-05";
    QTest::newRow("created_at null")
        << Row{{u"created_at"_s, QVariant()}, {u"date_debut"_s, "2024-02-01 00:00:00"}}
        << "2024-02-01";
    QTest::newRow("neither") << Row{} << "";
}

void TestRecordsStock::inventaireDateDebut() {
    QFETCH(Row, row);
    QFETCH(QString, dateDebut);
    QCOMPARE(StockInventaire::fromJson(row).dateDebut, dateDebut);
}

void TestRecordsStock::inventaireReadsLines() {
    const QVariantList lignes{
        Row{{u"id"_s, "1"}, {u"produit_nom"_s, "Eau 1.5L"}, {u"stock_reel"_s, "3"}},
        Row{{u"id"_s, "2"}, {u"stock_reel"_s, QVariant()}},
        Row{{u"id"_s, "3"}, {u"qte_comptee"_s, "0"}, {u"produit_unite"_s, "pack"}},
    };
    const StockInventaire inv =
        StockInventaire::fromJson(Row{{u"id"_s, "7"},
                                      {u"statut"_s, "cloture"},
                                      {u"cloture_at"_s, "2024-03-06 18:00:00"},
                                      {u"notes"_s, "Fin de mois"},
                                      {u"created_by_nom"_s, "Awa"},
                                      {u"lignes"_s, lignes}});
    QCOMPARE(inv.id, 7);
    QCOMPARE(inv.statut, u"cloture"_s);
    QVERIFY(!inv.estEnCours());
    QCOMPARE(inv.clotureAt, std::optional<QString>(u"2024-03-06 18:00:00"_s));
    QCOMPARE(inv.notes, u"Fin de mois"_s);
    QCOMPARE(inv.createdByNom, u"Awa"_s);
    QCOMPARE(inv.lignes.size(), 3);
    QCOMPARE(inv.lignes[0].produitNom, u"Eau 1.5L"_s);
    QCOMPARE(inv.lignes[0].produitUnite, u"unité"_s);
    QCOMPARE(inv.lignes[2].produitUnite, u"pack"_s);
    QCOMPARE(inv.nbLignesSaisies(), 2);

    const Row nulls{{u"statut"_s, QVariant()}, {u"cloture_at"_s, QVariant()}};
    // Runs the same checks with lignes absent and with lignes null.
    for (const Row &row : {nulls, with(nulls, u"lignes"_s, QVariant())}) {
        const StockInventaire empty = StockInventaire::fromJson(row);
        // A null statut defaults to en_cours, which makes estEnCours true; a null cloture_at gives
        // no value.
        QCOMPARE(empty.statut, u"en_cours"_s);
        QVERIFY(empty.estEnCours());
        QVERIFY(!empty.clotureAt);
        QVERIFY(empty.lignes.isEmpty());
        QCOMPARE(empty.nbLignesSaisies(), 0);
    }
}

// Each line field accepts two column names: boisson_id or produit_id, and quantite or
// qte_commandee. When a line has no produit_unite it gets unité, and dateCommande keeps only the
// date of date_commande.
void TestRecordsStock::approReadsRow() {
    const QVariantList lignes{
        Row{{u"id"_s, "1"},
            {u"boisson_id"_s, "12"},
            {u"produit_nom"_s, "Castel 65cl"},
            {u"quantite"_s, "50"},
            {u"qte_recue"_s, "20"},
            {u"prix_unitaire"_s, "9800"}},
        Row{{u"id"_s, "2"}, {u"produit_id"_s, "13"}, {u"qte_commandee"_s, "5"}},
    };
    const QVariantList emballages{
        Row{{u"nom"_s, "Casier 12"}, {u"qte_envoyees"_s, "50"}, {u"qte_retournees"_s, "45"}},
    };
    const StockAppro a = StockAppro::fromJson(Row{{u"id"_s, "3"},
                                                  {u"fournisseur_id"_s, "2"},
                                                  {u"fournisseur_nom"_s, "SABC"},
                                                  {u"date_commande"_s, "2024-03-01 09:15:00"},
                                                  {u"notes"_s, "Urgent"},
                                                  {u"statut"_s, "partiel"},
                                                  {u"total_ht"_s, "539000"},
                                                  {u"montant_paye"_s, "200000"},
                                                  {u"lignes"_s, lignes},
                                                  {u"emballages"_s, emballages}});
    QCOMPARE(a.id, 3);
    QCOMPARE(a.fournisseurId, std::optional<int>(2));
    QCOMPARE(a.fournisseurNom, u"SABC"_s);
    QCOMPARE(a.dateCommande, u"2024-03-01"_s);
    QCOMPARE(a.notes, u"Urgent"_s);
    QCOMPARE(a.montantTotal, 539000.0);
    QCOMPARE(a.montantPaye, 200000.0);

    QCOMPARE(a.lignes.size(), 2);
    QCOMPARE(a.lignes[0].produitId, 12);
    QCOMPARE(a.lignes[0].produitNom, u"Castel 65cl"_s);
    QCOMPARE(a.lignes[0].quantite, 50.0);
    QCOMPARE(a.lignes[0].qteRecue, 20.0);
    QCOMPARE(a.lignes[0].prixUnitaire, 9800.0);
    QCOMPARE(a.lignes[1].produitId, 13);
    QCOMPARE(a.lignes[1].produitUnite, u"unité"_s);
    QCOMPARE(a.lignes[1].quantite, 5.0);

    QCOMPARE(a.emballages.size(), 1);
    QCOMPARE(a.emballages[0].nom, u"Casier 12"_s);
    QCOMPARE(a.emballages[0].qteEnvoyees, 50.0);
    QCOMPARE(a.emballages[0].qteRetournees, 45.0);

    // When both are present, montant_total wins over total_ht; a missing date_commande gives an
    // empty date, and null emballages gives an empty list.
    const StockAppro bare = StockAppro::fromJson(Row{{u"fournisseur_id"_s, QVariant()},
                                                     {u"montant_total"_s, "1000"},
                                                     {u"total_ht"_s, "900"},
                                                     {u"emballages"_s, QVariant()}});
    QVERIFY(!bare.fournisseurId);
    QCOMPARE(bare.dateCommande, QString());
    QCOMPARE(bare.montantTotal, 1000.0);
    QCOMPARE(bare.montantPaye, 0.0);
    QVERIFY(bare.lignes.isEmpty());
    QVERIFY(bare.emballages.isEmpty());
}

// statut defaults to en_attente when null; estReceptionne holds for recu and partiel, and
// estAnnule only for annule.
void TestRecordsStock::approStatut_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("statut");
    QTest::addColumn<bool>("annule");
    QTest::addColumn<bool>("receptionne");

    QTest::newRow("null") << QVariant() << "en_attente" << false << false;
    QTest::newRow("en_attente") << QVariant("en_attente") << "en_attente" << false << false;
    QTest::newRow("recu") << QVariant("recu") << "recu" << false << true;
    QTest::newRow("partiel") << QVariant("partiel") << "partiel" << false << true;
    QTest::newRow("annule") << QVariant("annule") << "annule" << true << false;
}

void TestRecordsStock::approStatut() {
    QFETCH(QVariant, stored);
    QFETCH(QString, statut);
    QFETCH(bool, annule);
    QFETCH(bool, receptionne);

    const StockAppro a = StockAppro::fromJson(Row{{u"statut"_s, stored}});
    QCOMPARE(a.statut, statut);
    QCOMPARE(a.estAnnule(), annule);
    QCOMPARE(a.estReceptionne(), receptionne);
}

// Builds a main with no GUI application; the moc include is needed because this .cpp defines a
// Q_OBJECT class.
QTEST_GUILESS_MAIN(TestRecordsStock)
#include "test_records_stock.moc"
