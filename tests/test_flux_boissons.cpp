// The drinks-flow report: its line rules, its PDF read back page by page (orientation,
// rows per page, merged category cells, grand total), and the tab driven against the
// real server, where only the answer of the latest request may be shown.
#include "core/theme/app_theme.h"
#include "core/widgets/dialog_attente.h"
#include "screens/stock/flux_boissons_lignes.h"
#include "screens/stock/flux_boissons_pdf.h"
#include "screens/stock/flux_boissons_tab.h"
#include "screens/stock/flux_boissons_table_model.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/parametres/parametres_service.h"
#include "services/stock/rapports_service.h"
#include "support/donnees_test.h"
#include "support/pdf_lu.h"
#include "support/test_database.h"

#include <QBuffer>
#include <QHeaderView>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Group separators read as plain blanks, so expected texts can be typed.
QString simple(QString t) {
    // The formatters may separate digit groups with a narrow no-break space (U+202F) or an
    // ordinary no-break space (U+00A0). Both are mapped to a plain blank, so "1 250 000" compares
    // equal whichever one was used.
    t.replace(QChar(0x202F), u' ');
    t.replace(QChar(0x00A0), u' ');
    return t;
}

// The text without the layout's line breaks and blanks, for comparing.
struct Lu : PdfLu {
    using PdfLu::PdfLu;
    // This hides PdfLu::texte, so every page text read through a Lu goes through simple() before
    // any contains() or count().
    QString texte(int page) { return simple(PdfLu::texte(page)); }
};

QString nomProduit(int i) {
    // The number is zero-padded to three digits, so 7 gives "Produit 007". This way "Produit 001"
    // is never a substring of "Produit 010", which produitsSurPage relies on when it counts names
    // by substring.
    return u"Produit %1"_s.arg(i, 3, 10, QLatin1Char('0'));
}

// There is one sale line of price × quantity. The defaults give 500 × 2 = 1000, the same figure
// rapport adds to each category's totalVendu.
ProduitSortiProduit produitVendu(int i, double prix = 500, double qte = 2) {
    ProduitSortiProduit p;
    p.nom = nomProduit(i);
    p.prixStandard = prix;
    p.lignesVente = {{prix, qte, prix * qte}};
    return p;
}

// `lignes` products with one sale line each, spread over categories of `parCategorie`.
QList<ProduitSortiCategorie> rapport(int lignes, int parCategorie = 1000) {
    // A new category opens whenever i is a multiple of parCategorie. For example, rapport(39, 35)
    // gives cat0 with products 1–35 and cat1 with 36–39. At i = 0 a category is always appended
    // first, so cats.last() never runs on an empty list. A count of zero returns an empty list.
    QList<ProduitSortiCategorie> cats;
    for (int i = 0; i < lignes; ++i) {
        if (i % parCategorie == 0)
            cats.append({u"cat%1"_s.arg(cats.size()), {}, 0, 0, 0});
        cats.last().produits.append(produitVendu(i + 1));
        // Only the sales total is kept in step with the products. The purchase and defective
        // totals stay 0 unless a test sets them.
        cats.last().totalVendu += 1000;
    }
    return cats;
}

// options is a cumulative level: 1 turns on sales only, 2 adds entries, 3 adds defective and 4
// adds transfers. The fixed period is what cellulesFusionneesEtTotal expects to read in the PDF
// header.
FluxPdfArgs args(const QList<ProduitSortiCategorie> &cats, const QString &format, int options) {
    FluxPdfArgs a;
    a.config.nom = u"Cave Test"_s;
    a.config.adresse = u"Rue 12"_s;
    a.config.formatFacture = format;
    a.categories = cats;
    a.ventes = options >= 1;
    a.entrees = options >= 2;
    a.defectueux = options >= 3;
    a.transferts = options >= 4;
    a.debut = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    a.fin = QDateTime(QDate(2026, 3, 31), QTime(10, 0));
    return a;
}

// This counts how many of products 1..total appear on the page. A name split across two text lines
// would not be counted.
int produitsSurPage(Lu &lu, int page, int total) {
    const QString t = lu.texte(page);
    int n = 0;
    for (int i = 1; i <= total; ++i)
        n += t.contains(nomProduit(i)) ? 1 : 0;
    return n;
}

// The product is inserted with a standard sale price of 500, and its id is returned. A nullopt
// category is stored as NULL.
int produit(const QString &nom, const std::optional<QString> &categorie) {
    return DonneesTest::produit({.nom = nom, .categorie = categorie, .pvStandard = 500});
}

void vente(int produitId, double qte, double prix, const QDateTime &quand) {
    // The sale time is passed as a "yyyy-MM-dd HH:mm:ss" string with a single line of product id,
    // quantity and price.
    DonneesTest::vente(quand.toString(u"yyyy-MM-dd HH:mm:ss"_s), {{produitId, qte, prix}});
}

QString message(FluxBoissonsTab &tab) {
    auto *pile = tab.findChild<QStackedWidget *>();
    auto *label = tab.findChild<QLabel *>(u"message"_s);
    // The label text counts only while the stacked widget is showing that label. A leftover text
    // on a hidden label reads as an empty string.
    return pile->currentWidget() == label ? label->text() : QString();
}

bool attenteOuverte(FluxBoissonsTab &tab) {
    // Only visible wait dialogs count. A dialog that has been closed but is still a child of the
    // tab does not make this true.
    for (auto *d : tab.findChildren<DialogAttente *>())
        if (d->isVisible())
            return true;
    return false;
}

} // namespace

class TestFluxBoissons : public QObject {
    Q_OBJECT

    RapportsService service{TestDatabase::service()};
    AuthService auth{TestDatabase::service()};
    // auth is declared before parametres, which is given it, so auth is built first. Swapping
    // these two members would hand parametres an object not yet constructed.
    ParametresService parametres{TestDatabase::service(), auth};

private slots:
    // The test database is prepared once for the whole class.
    void initTestCase() { TestDatabase::preparer(u"flux_boissons"_s); }
    // The tables are emptied before each slot, so products and sales from one test never reach
    // another.
    void init() { TestDatabase::vider(); }

    // ---- line rules ----

    void nombres_data() {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QString>("quantite");
        // Amounts are rounded to whole units, while quantities keep up to two decimals with a
        // comma. So 2.5 gives "3" and "2,5", and 1234.567 gives "1 235" and "1 234,57".
        QTest::newRow("entier") << 1250000.0 << u"1 250 000"_s << u"1 250 000"_s;
        QTest::newRow("demi") << 2.5 << u"3"_s << u"2,5"_s;
        QTest::newRow("trois décimales") << 1234.567 << u"1 235"_s << u"1 234,57"_s;
        QTest::newRow("zéro") << 0.0 << u"0"_s << u"0"_s;
        // -0.4 rounds to an amount of "0", with no minus sign, yet stays "-0,4" as a quantity.
        QTest::newRow("négatif proche de zéro") << -0.4 << u"0"_s << u"-0,4"_s;
    }
    void nombres() {
        QFETCH(double, valeur);
        QFETCH(QString, montant);
        QFETCH(QString, quantite);
        // Both sides are passed through simple(), so only the digits and the separators' positions
        // are compared.
        QCOMPARE(simple(montantFlux(valeur)), montant);
        QCOMPARE(simple(quantiteFlux(valeur)), quantite);
    }

    // Three sale prices and one purchase price: three lines; "-" where a line has no
    // price of its kind; the product-wide figures on the first line only.
    void lignesDUnProduit() {
        ProduitSortiProduit p;
        p.nom = u"Castel"_s;
        p.prixStandard = 600;
        p.lignesVente = {{500, 2, 1000}, {600, 1, 600}, {650, 2.5, 1625}};
        p.lignesAchat = {{400, 10, 4000}};
        p.qteDefectueux = 2;
        p.qteTransferee = 3;
        // The category totals are sales 3225 (1000 + 600 + 1625), purchases 4000 and defective
        // 1200. That 1200 also equals 2 defective at the standard price of 600.
        const FluxAplati f = aplatirFlux({{u"biere"_s, {p}, 3225, 4000, 1200}});
        QCOMPARE(f.lignes.size(), 3);
        QCOMPARE(f.groupes.size(), 1);
        // A group whose fin is 3 closes after the third and last flattened line.
        QCOMPARE(f.groupes[0].fin, 3);
        using C = ColonneFlux;
        QCOMPARE(texteLigneFlux(f.lignes[0], C::PrixAchat), u"400"_s);
        QCOMPARE(texteLigneFlux(f.lignes[1], C::PrixAchat), u"-"_s);
        QCOMPARE(texteLigneFlux(f.lignes[2], C::MontantEntree), u"-"_s);
        QCOMPARE(texteLigneFlux(f.lignes[2], C::QteVendue), u"2,5"_s);
        QCOMPARE(simple(texteLigneFlux(f.lignes[2], C::MontantVendu)), u"1 625"_s);
        QCOMPARE(texteLigneFlux(f.lignes[2], C::Produit), u"Castel"_s);
        QCOMPARE(simple(texteLigneFlux(f.lignes[0], C::MontantDefect)), u"1 200"_s);
        QCOMPARE(texteLigneFlux(f.lignes[1], C::QteDefect), QString());
        QCOMPARE(texteLigneFlux(f.lignes[0], C::QteTransferee), u"3"_s);
        QCOMPARE(texteLigneFlux(f.lignes[0], C::QteRecue), QString()); // 0: empty, not "-"
        // A group total of zero still prints "0", unlike the empty quantity cells of the product
        // lines.
        QCOMPARE(texteGroupeFlux({u"x"_s, 0, 1, 0, 0, 0}, C::TotalAchat), u"0"_s);

        // The screen's model spans the category block and closes only inner blocks.
        FluxBoissonsTableModel m;
        ProduitSortiProduit seul = produitVendu(9);
        m.setDonnees({{u"biere"_s, {p}, 0, 0, 0}, {u"eau"_s, {seul}, 0, 0, 0}},
                     {true, true, true, true});
        // All four sources on give 15 columns. The rows are 3 for the three-price product plus 1
        // for the one-line product.
        QCOMPARE(m.columnCount(), 15);
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.index(0, 0).data().toString(), u"biere"_s);
        // Row 1 belongs to the spanned biere cell, so its own category text is empty.
        QCOMPARE(m.index(1, 0).data().toString(), QString());
        QVERIFY(m.index(0, 0).data(FluxBoissonsTableModel::FinBlocRole).toBool());
        QVERIFY(!m.index(1, 1).data(FluxBoissonsTableModel::FinBlocRole).toBool());
        // Row 2 is the last row of the biere block, so its product cell is marked as a block end.
        // Row 3 ends the table and is not marked.
        QVERIFY(m.index(2, 1).data(FluxBoissonsTableModel::FinBlocRole).toBool());
        QVERIFY(!m.index(3, 1).data(FluxBoissonsTableModel::FinBlocRole).toBool());
    }

    void pdfSafe_retoursALaLigne() {
        // "\r\n", a lone "\r" and a lone "\n" each become one blank, and the outer blanks are
        // trimmed. A Windows line break therefore yields one space, not two.
        QCOMPARE(pdfSafe(u" Bière\r\nblonde\rfraîche\nXL \n"_s), u"Bière blonde fraîche XL"_s);
    }

    // ---- the PDF ----

    void pagination_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("lignes");
        QTest::addColumn<bool>("paysage");
        QTest::addColumn<QList<int>>("parPage"); // product rows on each page
        QTest::addColumn<int>("pageTotal");

        // On A4 portrait the first page holds 31 product rows and later pages 32. The grand total
        // needs room of its own, so 29 rows keep it on page 0, while 30 or 31 rows push it alone
        // onto a new page.
        QTest::newRow("A4 1 option, 29") << u"A4"_s << 1 << 29 << false << QList<int>{29} << 0;
        QTest::newRow("A4 2 options, 30") << u"A4"_s << 2 << 30 << false << QList<int>{30, 0} << 1;
        QTest::newRow("A4 1 option, 31") << u"A4"_s << 1 << 31 << false << QList<int>{31, 0} << 1;
        QTest::newRow("A4 1 option, 32") << u"A4"_s << 1 << 32 << false << QList<int>{31, 1} << 1;
        // 64 rows fill 31 on the first page and 32 on the second, leaving 1 row and the total for
        // the third.
        QTest::newRow("A4 2 options, 64")
            << u"A4"_s << 2 << 64 << false << QList<int>{31, 32, 1} << 2;
        // Three or more sources turn A4 to landscape, with 20 rows on the first page. 18 rows
        // still leave room for the total.
        QTest::newRow("A4 3 options, 21") << u"A4"_s << 3 << 21 << true << QList<int>{20, 1} << 1;
        QTest::newRow("A4 4 options, 18") << u"A4"_s << 4 << 18 << true << QList<int>{18} << 0;
        // A5 stays portrait with one source, holding 20 rows on the first page. With two sources
        // it turns landscape, holding 12 rows on the first page and 13 on each later one.
        QTest::newRow("A5 1 option, 21") << u"A5"_s << 1 << 21 << false << QList<int>{20, 1} << 1;
        QTest::newRow("A5 2 options, 26")
            << u"A5"_s << 2 << 26 << true << QList<int>{12, 13, 1} << 2;
    }
    void pagination() {
        QFETCH(QString, format);
        QFETCH(int, options);
        QFETCH(int, lignes);
        QFETCH(bool, paysage);
        QFETCH(QList<int>, parPage);
        QFETCH(int, pageTotal);

        Lu lu(genererFluxPdfBytesV2(args(rapport(lignes), format, options)));
        // A trailing page that holds only the total has no entry in parPage, so the page count
        // also covers pageTotal + 1.
        const int pages = int(qMax<qsizetype>(parPage.size(), pageTotal + 1));
        QCOMPARE(lu.pages(), pages);
        const QSizeF page = lu.taille(0);
        QCOMPARE(page.width() > page.height(), paysage);
        // These are the short sides of A5 and A4 in PDF points. The check allows 1 pt either way,
        // whatever the orientation.
        const qreal court = format == u"A5"_s ? 419.5 : 595.3;
        QVERIFY(qAbs(qMin(page.width(), page.height()) - court) < 1);

        for (int i = 0; i < pages; ++i) {
            // parPage.value(i) yields 0 for a page past the list, such as a page that holds only
            // the total.
            QCOMPARE(produitsSurPage(lu, i, lignes), parPage.value(i));
            const QString t = lu.texte(i);
            QCOMPARE(t.contains(u"TOTAL GÉNÉRAL"_s), i == pageTotal);
            // Each page's footer carries its own number out of the page count. On a failure the
            // whole page text is printed.
            QVERIFY2(t.contains(u"Page %1 / %2"_s.arg(i + 1).arg(pages)), qPrintable(t));
            QCOMPARE(t.contains(u"FLUX BOISSONS"_s), i == 0);
            QVERIFY(t.contains(u"Édité le : "_s));
            QVERIFY(t.contains(u"Produit"_s)); // the head on every page
        }
        // The plan the layout followed says the same.
        const PlanFluxPdf plan = planFluxPdf(format, options, lignes);
        QCOMPARE(plan.pages(), pages);
        // The plan's taille is 6 only for portrait A5 and 7 in every other row of the table above.
        QCOMPARE(plan.taille, format == u"A5"_s && !paysage ? 6 : 7);
    }

    // A category running over a page break is labelled and totalled on both pages, the
    // second time with "(Suite)" and "(rappel)"; the grand total sums every category.
    void cellulesFusionneesEtTotal() {
        QList<ProduitSortiCategorie> cats = rapport(39, 35); // cat0: 35 rows, cat1: 4
        // The line break in the name must come out as a blank. The merged category cell is then
        // found exactly once on each page.
        cats[0].nom = u"biere\nblonde"_s;
        cats[0].totalAchat = 7000;
        cats[0].totalDefectueux = 1500;
        cats[1].produits[0].qteTransferee = 2.5;
        cats[1].produits[1].qteRecue = 4;
        FluxPdfArgs a = args(cats, u"A4"_s, 4);
        // With the shop's name and address empty, the header starts with a fixed heading and
        // prints no address line.
        a.config.nom = QString();
        a.config.adresse = QString();
        Lu lu(genererFluxPdfBytesV2(a));
        QCOMPARE(lu.pages(), 2); // landscape: 20 rows, then 19 and the total

        const QString p1 = lu.texte(0);
        const QString p2 = lu.texte(1);
        QVERIFY(p1.startsWith(u"KORVANEL"_s));
        QVERIFY(!p1.contains(u"Rue"_s));
        QVERIFY(p1.contains(u"Du 01/03/2026 au 31/03/2026"_s));
        QCOMPARE(p1.count(u"biere blonde"_s), 1);
        QVERIFY(!p1.contains(u"(Suite)"_s));
        QCOMPARE(p2.count(u"biere blonde"_s), 1);
        QCOMPARE(p2.count(u"(Suite)"_s), 1);
        // One reminder per category total column shown (entries, sales, defective).
        QCOMPARE(p2.count(u"(rappel)"_s), 3);
        // cat0 has 35 rows at 1000 each. Its sales total appears on page 1 and again as the
        // reminder on page 2.
        QVERIFY(p1.contains(u"35 000"_s) && p2.contains(u"35 000"_s)); // cat0's sales
        QVERIFY(p2.contains(u"4 000"_s));                              // cat1's sales

        // Grand total: sales 39 000, entries 7 000, defective 1 500, transfers 2,5 / 4.
        const QString total = p2.mid(p2.indexOf(u"TOTAL GÉNÉRAL"_s));
        QVERIFY2(total.contains(u"39 000"_s) && total.contains(u"7 000"_s) &&
                     total.contains(u"1 500"_s) && total.contains(u"2,5"_s) &&
                     total.contains(u"4"_s),
                 qPrintable(total));
        // Both optional section headings appear when four sources are on.
        QVERIFY(p2.contains(u"RETRAITS DÉFECTUEUX"_s) && p2.contains(u"TRANSFERTS"_s));
    }

    // Figures of ten million and more on both papers, with sales only and with all four
    // sources: every figure is drawn whole inside its column (or the columns its total spans),
    // a figure too wide for its cell smaller rather than cut at the border.
    void montantsDansLeursColonnes_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("options");
        QTest::newRow("A4 ventes") << u"A4"_s << 1;
        QTest::newRow("A4 quatre sources") << u"A4"_s << 4;
        QTest::newRow("A5 ventes") << u"A5"_s << 1;
        QTest::newRow("A5 quatre sources") << u"A5"_s << 4;
    }
    void montantsDansLeursColonnes() {
        QFETCH(QString, format);
        QFETCH(int, options);
        // Two categories of three like products: 1 250 received at 12 500 (15 625 000),
        // 2 400 sold at 9 870 (23 688 000), 1 100 defective (10 857 000).
        QList<ProduitSortiCategorie> cats;
        for (int c = 0; c < 2; ++c) {
            ProduitSortiCategorie cat{
                c == 0 ? u"Bières blondes"_s : u"Bières brunes"_s, {}, 0, 0, 0};
            for (int i = 0; i < 3; ++i) {
                ProduitSortiProduit p;
                p.nom = nomProduit(c * 3 + i + 1);
                p.prixStandard = 9870;
                p.lignesVente = {{9870, 2400, 23688000}};
                p.lignesAchat = {{12500, 1250, 15625000}};
                p.qteDefectueux = 1100;
                p.qteTransferee = 3333.5;
                p.qteRecue = 4444.25;
                cat.produits << p;
                cat.totalVendu += 23688000;
                cat.totalAchat += 15625000;
                cat.totalDefectueux += 10857000;
            }
            cats << cat;
        }
        const FluxPdfArgs a = args(cats, format, options);
        Lu lu(genererFluxPdfBytesV2(a));
        // Six product rows fit one page on either paper.
        QCOMPARE(lu.pages(), 1);

        // The columns share the writing area (22 pt margins) in proportion to their widths.
        const OptionsFlux o{a.ventes, a.defectueux, a.entrees, a.transferts};
        const QList<ColonneFlux> colonnes = colonnesFlux(o);
        qreal somme = 0;
        for (ColonneFlux c : colonnes)
            somme += largeurColonneFluxPdf(c);
        // The writing area is the page width minus two 22 pt margins. Each column takes its share
        // of it in proportion to largeurColonneFluxPdf, laid left to right from x = 22.
        const qreal largeur = lu.taille(0).width() - 44;
        QMap<ColonneFlux, QPair<qreal, qreal>> bornes;
        qreal x = 22;
        for (ColonneFlux c : colonnes) {
            const qreal l = largeur * largeurColonneFluxPdf(c) / somme;
            bornes[c] = {x, x + l};
            x += l;
        }
        // This gives the span from the left edge of one column to the right edge of another. It is
        // used for grand totals drawn across several columns.
        const auto groupe = [&](ColonneFlux de, ColonneFlux a) {
            return QPair<qreal, qreal>{bornes[de].first, bornes[a].second};
        };

        // Each figure with the spans it may stand in.
        QMap<QString, QList<QPair<qreal, qreal>>> attendus;
        const FluxAplati flux = aplatirFlux(cats);
        // Per-line figures may stand in their own column. Block figures, printed once per
        // category, are collected from the groups. Names are left out because they are not
        // numbers.
        for (const LigneFlux &l : flux.lignes)
            for (ColonneFlux c : colonnes)
                if (!colonneDeBloc(c) && c != ColonneFlux::Produit)
                    attendus[texteLigneFlux(l, c)] << bornes[c];
        for (const GroupeFlux &g : flux.groupes)
            for (ColonneFlux c : colonnes)
                if (colonneDeBloc(c) && c != ColonneFlux::Categorie)
                    attendus[texteGroupeFlux(g, c)] << bornes[c];
        // Each grand total is six times the per-product figure, for example 6 × 23 688 000 = 142
        // 128 000 sales. It may occupy the span of the columns it covers.
        if (o.entrees)
            attendus[montantFlux(6 * 15625000)]
                << groupe(ColonneFlux::PrixAchat, ColonneFlux::TotalAchat);
        if (o.ventes)
            attendus[montantFlux(6 * 23688000)]
                << groupe(ColonneFlux::PrixVente, ColonneFlux::TotalVendu);
        if (o.defectueux)
            attendus[montantFlux(6 * 10857000)]
                << groupe(ColonneFlux::QteDefect, ColonneFlux::TotalDefect);
        if (o.transferts) {
            // The transfer totals are quantities, 6 × 3333.5 = 20 001 and 6 × 4444.25 = 26 665.5,
            // each bound to its own single column.
            attendus[quantiteFlux(6 * 3333.5)] << bornes[ColonneFlux::QteTransferee];
            attendus[quantiteFlux(6 * 4444.25)] << bornes[ColonneFlux::QteRecue];
        }
        // "-" marks an absent price rather than a figure, and it appears in many places, so it is
        // not checked.
        attendus.remove(u"-"_s);
        // This makes sure the map holds the main sales figure before the loop relies on it.
        QVERIFY(attendus.contains(montantFlux(23688000)));

        for (auto it = attendus.cbegin(); it != attendus.cend(); ++it) {
            // No frame for a figure means it was not found drawn whole on the page.
            const QList<QRectF> cadres = lu.cadresNombre(0, it.key());
            QVERIFY2(!cadres.isEmpty(), qPrintable(simple(it.key())));
            for (const QRectF &r : cadres) {
                bool dedans = false;
                for (const auto &[gauche, droite] : it.value())
                    dedans = dedans || (r.left() >= gauche - 0.5 && r.right() <= droite + 0.5);
                QVERIFY2(
                    dedans,
                    qPrintable(
                        u"%1 de %2 à %3"_s.arg(simple(it.key())).arg(r.left()).arg(r.right())));
            }
        }
    }

    // ---- the tab against the server ----

    void ongletCharge() {
        const int castel = produit(u"Castel"_s, u"biere"_s);
        const int eau = produit(u"Eau 1,5L"_s, std::nullopt); // NULL category
        const QDateTime hier = QDateTime::currentDateTime().addDays(-1);
        vente(castel, 2, 500, hier);
        vente(castel, 1, 600, hier);
        vente(eau, 3, 300, hier);
        // This sale is 41 days back, so it falls before the default start date and is left out.
        vente(eau, 9, 300, hier.addDays(-40)); // out of the 30 days
        // The last day counts whole: a sale at 23:59 today is in.
        vente(castel, 1, 700, QDateTime(QDate::currentDate(), QTime(23, 59)));

        FluxBoissonsTab tab(service, parametres);
        QSignalSpy fini(&tab, &FluxBoissonsTab::chargementTermine);
        // Loading starts from the constructor, before any option or date is set.
        QVERIFY(tab.isLoading());
        QCOMPARE(tab.fin(), QDate::currentDate());
        // The default start is 2 592 000 s, that is 30 days, before now, taken as a date.
        QCOMPARE(tab.debut(), QDateTime::currentDateTime().addSecs(-2592000).date());
        QVERIFY(fini.wait(5000));
        QCOMPARE(tab.categories().size(), 2);
        auto *m = tab.modele();
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(m->index(3, 2).data().toString(), u"700"_s);
        // The NULL category is shown as "Sans catégorie" and comes first. Castel's three sale
        // prices, 500, 600 and 700, take rows 1 to 3.
        QCOMPARE(m->index(0, 0).data().toString(), u"Sans catégorie"_s);
        QCOMPARE(m->index(1, 0).data().toString(), u"biere"_s);
        QCOMPARE(m->index(0, 3).data().toString(), u"3"_s); // 3 sold, not 12
        QVERIFY(tab.findChild<QPushButton *>(u"imprimer"_s)->isEnabled());
        QVERIFY(tab.findChild<QPushButton *>(u"exporter"_s)->isEnabled());

        // Every option off: the hint at once, even while the (empty) load runs.
        tab.setOptions({false, false, false, false});
        QCOMPARE(message(tab), u"Cochez au moins une option ci-dessus"_s);
        QVERIFY(fini.wait(5000));
        QCOMPARE(message(tab), u"Cochez au moins une option ci-dessus"_s);
        // With nothing to show, printing is turned off.
        QVERIFY(!tab.findChild<QPushButton *>(u"imprimer"_s)->isEnabled());

        // A first day after the last: accepted, nothing found.
        tab.setOptions({});
        // The first day is today and the last is five days ago. This is not rejected, and the
        // server simply finds no sales.
        tab.setPeriode(QDate::currentDate(), QDate::currentDate().addDays(-5));
        QVERIFY(fini.wait(5000));
        QCOMPARE(message(tab), u"Aucun mouvement sur cette période"_s);

        // A cancelled date pick changes nothing; a chosen one reloads.
        fini.clear();
        // A hook that returns no date stands for a cancelled picker. The end date stays where it
        // was and no load starts.
        tab.choisirDate = [](const QDate &, bool) { return std::optional<QDate>(); };
        QTest::mouseClick(tab.findChild<QPushButton *>(u"chipFin"_s), Qt::LeftButton);
        QCOMPARE(tab.fin(), QDate::currentDate().addDays(-5));
        QVERIFY(!tab.isLoading());
        // The hook now answers two days ago for the start chip and today for the end chip.
        tab.choisirDate = [](const QDate &, bool debut) {
            return std::optional<QDate>(QDate::currentDate().addDays(debut ? -2 : 0));
        };
        // Setting the end to today makes the period today..today, since the start is still today.
        QTest::mouseClick(tab.findChild<QPushButton *>(u"chipFin"_s), Qt::LeftButton);
        QCOMPARE(tab.findChild<QPushButton *>(u"chipFin"_s)->text(),
                 QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        QVERIFY(fini.wait(5000));
        QCOMPARE(tab.categories().size(), 1); // today alone: only the 23:59 sale
        QCOMPARE(tab.modele()->rowCount(), 1);
        // Moving the start to two days ago brings yesterday's sales back, and with them the
        // NULL-category product.
        QTest::mouseClick(tab.findChild<QPushButton *>(u"chipDebut"_s), Qt::LeftButton);
        QVERIFY(fini.wait(5000));
        QCOMPARE(tab.categories().size(), 2);
    }

    // A tab closed while its PDF is being built: the bytes are dropped, nothing breaks.
    void ongletFermePendantLaGeneration() {
        vente(produit(u"Castel"_s, u"biere"_s), 2, 500, QDateTime::currentDateTime());
        // The tab is on the heap so it can be deleted while its export worker runs.
        auto *tab = new FluxBoissonsTab(service, parametres);
        QSignalSpy fini(tab, &FluxBoissonsTab::chargementTermine);
        QVERIFY(fini.wait(5000));
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(u"flux.pdf"_s);
        tab->document().choisirFichier = [&](const QString &, const QString &) { return chemin; };
        QTest::mouseClick(tab->findChild<QPushButton *>(u"exporter"_s), Qt::LeftButton);
        // One turn of the event loop lets the click start the worker before the tab is destroyed.
        QTest::qWait(0); // the worker is started
        delete tab;
        // The worker ends and its answer is delivered to nobody.
        QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        // Pending events are delivered, so any answer the worker queued would arrive now and could
        // write the file.
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(chemin));
    }

    // Changes made in a row: only the latest request's answer is shown, once.
    void seuleLaDerniereRequeteEstAffichee() {
        const int castel = produit(u"Castel"_s, u"biere"_s);
        vente(castel, 2, 500, QDateTime::currentDateTime().addDays(-1));
        FluxBoissonsTab tab(service, parametres);
        QSignalSpy fini(&tab, &FluxBoissonsTab::chargementTermine);
        QVERIFY(fini.wait(5000));
        fini.clear();

        // Three changes are made with no waiting between them. Each may start a request, and only
        // the last one's answer may reach the view.
        tab.setPeriode(QDate::currentDate(), QDate::currentDate()); // nothing today
        QTest::mouseClick(tab.findChild<QPushButton *>(u"optionDefectueux"_s), Qt::LeftButton);
        tab.setPeriode(QDate::currentDate().addDays(-3), QDate::currentDate());
        QVERIFY(tab.isLoading());
        QVERIFY(fini.wait(5000));
        // The earlier requests were queued before the latest: none is left to answer.
        QCoreApplication::processEvents();
        QCOMPARE(fini.size(), 1);
        QCOMPARE(tab.categories().size(), 1);
        // The column count is checked so the answer shown is the one built with the option the
        // click toggled.
        QCOMPARE(tab.modele()->columnCount(), 2 + 4 + 3);
    }

    // Every option ticked on a wide window: each heading's widest word fits its column, the
    // product column giving way when the window is narrower.
    void entetesEntieres_data() {
        QTest::addColumn<int>("largeur");
        QTest::newRow("1280") << 1280;
        QTest::newRow("1600") << 1600;
    }
    void entetesEntieres() {
        QFETCH(int, largeur);
        // The light theme is applied so the header font and section sizes come from a known style.
        AppTheme::light().apply();
        const int castel = produit(u"Castel"_s, u"biere"_s);
        vente(castel, 2, 500, QDateTime::currentDateTime().addDays(-1));
        FluxBoissonsTab tab(service, parametres);
        QSignalSpy fini(&tab, &FluxBoissonsTab::chargementTermine);
        QVERIFY(fini.wait(5000));
        tab.setOptions({true, true, true, true});
        QVERIFY(fini.wait(5000));
        tab.resize(largeur, 700);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        auto *table = tab.findChild<QTableView *>();
        QHeaderView *entete = table->horizontalHeader();
        QFont police = entete->font();
        // The header words are measured at 9 pt DemiBold, with 12 px added for the section's
        // padding.
        police.setPointSizeF(9);
        police.setWeight(QFont::DemiBold);
        const QFontMetrics fm(police);
        for (int c = 0; c < tab.modele()->columnCount(); ++c) {
            const QString titre = tab.modele()->headerData(c, Qt::Horizontal).toString();
            for (const QString &mot : titre.split(u' '))
                QVERIFY2(entete->sectionSize(c) >= fm.horizontalAdvance(mot) + 12,
                         qPrintable(titre));
        }
        // Even at 1280 px, the product column keeps at least 180 px.
        QVERIFY(table->columnWidth(1) >= 180);
        if (largeur >= 1600)
            QVERIFY(entete->length() <= table->viewport()->width());
    }

    void exportEtImpression() {
        const int castel = produit(u"Castel"_s, u"biere"_s);
        vente(castel, 2, 500, QDateTime::currentDateTime().addDays(-1));
        FluxBoissonsTab tab(service, parametres);
        QSignalSpy fini(&tab, &FluxBoissonsTab::chargementTermine);
        QSignalSpy pdf(&tab, &FluxBoissonsTab::pdfTermine);
        QVERIFY(fini.wait(5000));

        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(u"flux.pdf"_s);
        QString propose;
        // The hook records the proposed file name and answers the temporary path, so no file
        // dialog opens.
        tab.document().choisirFichier = [&](const QString &p, const QString &) {
            propose = p;
            return chemin;
        };
        auto *exporter = tab.findChild<QPushButton *>(u"exporter"_s);

        // Options changed while the PDF is being built: that PDF is dropped.
        QTest::mouseClick(exporter, Qt::LeftButton);
        // The first export shows the wait dialog while its worker builds the PDF.
        QVERIFY(attenteOuverte(tab));
        // Changing options during the build drops that PDF: no pdfTermine signal, no file.
        tab.setOptions({true, true, false, false});
        QTRY_VERIFY_WITH_TIMEOUT(!attenteOuverte(tab), 5000);
        QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(pdf.size(), 0);
        QVERIFY(!QFile::exists(chemin));
        // The options change also started a reload, which has to finish before the next export.
        QTRY_VERIFY(!tab.isLoading());

        QTest::mouseClick(exporter, Qt::LeftButton);
        QVERIFY(pdf.wait(10000));
        QVERIFY(!attenteOuverte(tab));
        QVERIFY(
            QRegularExpression(u"/flux_boissons_\\d{8}_\\d{4}\\.pdf$"_s).match(propose).hasMatch());
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::ReadOnly));
        Lu lu(f.readAll());
        QCOMPARE(lu.pages(), 1);
        QVERIFY(lu.texte(0).contains(u"Castel"_s));
        QVERIFY(lu.texte(0).contains(u"RETRAITS DÉFECTUEUX"_s));

        // The print choice: cancel does nothing; preview and print get the bytes.
        QByteArray vu, imprime;
        tab.document().montrerApercu = [&](const DocumentImprimable &, const QByteArray &b) {
            vu = b;
        };
        tab.document().imprimerDirectement = [&](const QByteArray &b, const QString &) {
            imprime = b;
        };
        auto *imprimer = tab.findChild<QPushButton *>(u"imprimer"_s);
        // An empty choice is a cancel: no wait dialog and no PDF is built.
        tab.document().choisir = [](const QString &, const QString &) { return QString(); };
        QTest::mouseClick(imprimer, Qt::LeftButton);
        QVERIFY(!attenteOuverte(tab));
        tab.document().choisir = [](const QString &, const QString &) { return u"apercu"_s; };
        QTest::mouseClick(imprimer, Qt::LeftButton);
        QVERIFY(pdf.wait(10000));
        // A preview gets the PDF bytes and leaves the direct-print hook untouched.
        QVERIFY(vu.startsWith("%PDF") && imprime.isEmpty());
        tab.document().choisir = [](const QString &, const QString &) { return u"imprimer"_s; };
        QTest::mouseClick(imprimer, Qt::LeftButton);
        QVERIFY(pdf.wait(10000));
        QVERIFY(imprime.startsWith("%PDF"));
    }
};

// QTEST_MAIN builds the application object that the widgets, the signal spies and the event loop
// need, then runs every private slot in order.
QTEST_MAIN(TestFluxBoissons)
#include "test_flux_boissons.moc"
