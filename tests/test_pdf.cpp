/*
 * Qt Test suite for the PDF layer: it builds documents with DocumentPdf and TablePdf, reads the
 * bytes back with PdfLu (aliased Lu), and checks in points where the text lands against the
 * margins and column edges each test sets up. Two file-local helpers build a reusable stock table
 * and a two-page document, shared by the layout, printing and preview tests. Most layout tests
 * follow the same order: describe the table or text, render with pdf(), wrap the bytes in Lu,
 * check pret() where it matters, then measure with cadre, cadresNombre or tailleLue. The printing
 * tests rely on environment variables and a CUPS queue prepared outside the test. The preview
 * tests drive DialogApercuPdf through its named buttons and its replaceable print and save
 * callbacks.
 */
#include "core/utils/formatters.h"
#include "core/utils/impression_pdf.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/pdf_font.h"
#include "core/widgets/dialog_apercu_pdf.h"
#include "core/widgets/snack_bar.h"

#include "support/papier_relu.h"
#include "support/pdf_lu.h"
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfView>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtConcurrent>

#include <QtTest>

#include <algorithm>
#include <memory>

// Registers ImprimanteListee with the meta-type system so that QList<ImprimanteListee> can serve
// as a QTest data column and be read back with QFETCH in choixDeLImprimante.
Q_DECLARE_METATYPE(ImprimanteListee)

using namespace Qt::StringLiterals;

namespace {

using Lu = PdfLu;

// Zero-pads to three digits, so code(7) is "R007" and code(85) is "R085". Every code has the same
// length, so up to 999 no code is a substring of another, and texte.count(code(i)) counts only row
// i.
QString code(int i) {
    return QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
}

// A stock list shaped like the program's: a two-level header with merged cells, long
// product names that wrap, rows tied by a merged category cell, and a total row.
TablePdf tableStock(int lignes) {
    // The column order is Code, Produit, Catégorie, Entrées, Sorties. The first column is fixed at
    // 40 points; the other four share the rest by weights 3, 2, 1 and 1, and the two figure
    // columns are right-aligned.
    TablePdf t;
    t.colonneFixe(40).colonne(3).colonne(2).colonne(1, Qt::AlignRight).colonne(1, Qt::AlignRight);
    // The CellulePdf arguments after the text are column span then row span. Code, Produit and
    // Catégorie each cover two header rows, and Mouvements covers two columns.
    t.entete({CellulePdf(QStringLiteral("Code"), 1, 2), CellulePdf(QStringLiteral("Produit"), 1, 2),
              CellulePdf(QStringLiteral("Catégorie"), 1, 2),
              CellulePdf(QStringLiteral("Mouvements"), 2)});
    // This second header row holds only two cells because the first three columns are already
    // covered by the row-spanning cells above. The two cells fall under Mouvements.
    t.entete(QStringList{QStringLiteral("Entrées"), QStringLiteral("Sorties")});
    for (int i = 1; i <= lignes; ++i) {
        // Every seventh product gets a name long enough to wrap. With 85 rows that is rows 7, 14,
        // …, 84, twelve in all, which is the count tableSurTroisPages expects.
        const QString produit = i % 7 == 0 ? QStringLiteral("Produit %1 au nom assez long pour "
                                                            "passer sur deux lignes dans sa case")
                                                 .arg(i)
                                           : QStringLiteral("Produit %1").arg(i);
        // A row ending in 1 opens a category cell spanning three rows, but only when two more rows
        // follow. With 85 rows, rows 1, 11, …, 81 qualify, since 81 + 2 = 83 ≤ 85.
        if (i % 10 == 1 && i + 2 <= lignes) {
            t.ligne({CellulePdf(code(i)), CellulePdf(produit),
                     CellulePdf(QStringLiteral("Fusion%1").arg(i), 1, 3),
                     CellulePdf(QString::number(i * 3)), CellulePdf(QString::number(i))});
        } else {
            // Rows ending in 2 or 3 sit under the merged category cell, so they leave out their
            // Catégorie cell and have four cells instead of five.
            const bool sousFusion = i % 10 == 2 || i % 10 == 3;
            QList<CellulePdf> rang{CellulePdf(code(i)), CellulePdf(produit)};
            if (!sousFusion)
                rang.append(CellulePdf(QStringLiteral("Bière")));
            rang << CellulePdf(QString::number(i * 3)) << CellulePdf(QString::number(i));
            t.ligne(rang);
        }
    }
    // The total row has a bold label spanning the first three columns and aligned right, then the
    // two figures, of which only the first is bold.
    t.ligne({CellulePdf(QStringLiteral("TOTALGENERAL"), 3).enGras().alignee(Qt::AlignRight),
             CellulePdf(QStringLiteral("9999")).enGras(), CellulePdf(QStringLiteral("8888"))});
    return t;
}

// Builds a title, the first text, a forced page break and the second text. The printing tests use
// it to check that a printed copy keeps both pages.
QByteArray documentDeDeuxPages(const QString &un, const QString &deux) {
    DocumentPdf doc;
    doc.titre(QStringLiteral("Essai d'impression")).texte(un).sautDePage().texte(deux);
    return doc.pdf();
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data supplies the rows that its
// namesake runs once each.
class TestPdf : public QObject {
    Q_OBJECT

private slots:
    // These run once before the first test, so the application-wide names are set before any code
    // under test reads them.
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("test_pdf"));
    }

    // Arial where present, else Liberation Sans, each face from its own file, the same
    // from a background worker as from the UI thread, and embedded in what it writes.
    void policesDesDocuments() {
        // Checks both faces: each must come from one of the two accepted families, carry the
        // matching weight, and have a readable font file behind it.
        for (const bool gras : {false, true}) {
            const QFont f = loadPdfFont(gras);
            QVERIFY2(QStringList({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")})
                         .contains(f.family()),
                     qPrintable(f.family()));
            QCOMPARE(f.bold(), gras);
            QVERIFY(QFileInfo(pdfFontFile(gras)).isReadable());
        }
        // The regular and bold faces must be separate files, not one file rendered bold.
        QVERIFY(pdfFontFile(false) != pdfFontFile(true));

        // Eight loads run on the global thread pool, alternating regular and bold. Every family
        // they report must match the default load on the UI thread, so a worker gets the same font
        // as the interface.
        const QList<QString> familles =
            QtConcurrent::blockingMapped(QList<int>{0, 1, 2, 3, 4, 5, 6, 7},
                                         [](int i) { return loadPdfFont(i % 2 == 1).family(); });
        for (const QString &f : familles)
            QCOMPARE(f, loadPdfFont().family());

        // The whole document is built on a worker thread; result() blocks until the worker's bytes
        // are ready.
        const QByteArray pdf = QtConcurrent::run([] {
                                   DocumentPdf doc;
                                   doc.titre(QStringLiteral("Flux des boissons"))
                                       .texte(QStringLiteral("Écrit dans le travailleur"));
                                   return doc.pdf();
                               }).result();
        // PDF base font names carry no spaces, so Liberation Sans is looked for as
        // "LiberationSans". Both the regular name and its "-Bold" variant must appear in the raw
        // bytes, next to a /BaseFont entry.
        const QByteArray police =
            loadPdfFont().family() == QLatin1String("Arial") ? "Arial" : "LiberationSans";
        QVERIFY(pdf.contains("/BaseFont /"));
        QVERIFY(pdf.contains(police));
        QVERIFY(pdf.contains(police + "-Bold"));
        // Reading the text back, accented É included, shows that the embedded font maps its glyphs
        // back to characters.
        Lu lu(pdf);
        QVERIFY(lu.texte(0).contains(QStringLiteral("Écrit dans le travailleur")));
    }

    // A date and a figure wider than their narrow columns are drawn whole and inside them,
    // smaller; a sentence in a narrow column still breaks between its words only.
    void motTropLargePourSaColonne_data() {
        // false runs the date and figure cells with maxLignes 0, so they may wrap; true runs them
        // with maxLignes 1.
        QTest::addColumn<bool>("uneLigne");
        QTest::newRow("cellule qui passe à la ligne") << false;
        QTest::newRow("cellule d'une ligne") << true;
    }
    void motTropLargePourSaColonne() {
        QFETCH(bool, uneLigne);
        FormatPdf f;
        f.marges = QMarginsF(40, 40, 40, 40);
        const QString date = QStringLiteral("17/12/2026");
        const QString montant = Formatters::nombre(15625000);
        const QString phrase = QStringLiteral("Bière blonde fraîche du pays");
        TablePdf t;
        // With the 40-point left margin, the column edges fall at 40, 86, 126 and 186 points. The
        // date, figure and phrase checks below measure against these edges.
        t.colonneFixe(46).colonneFixe(40, Qt::AlignRight).colonneFixe(60).colonne(1);
        t.style().taillePolice = 10;
        t.style().marge = 4;
        QList<CellulePdf> rang{CellulePdf(date), CellulePdf(montant), CellulePdf(phrase),
                               CellulePdf(QStringLiteral("Fin"))};
        // Only the date and the figure change with the data row; the phrase cell keeps its default
        // and may always wrap.
        rang[0].maxLignes = rang[1].maxLignes = uneLigne ? 1 : 0;
        t.ligne(rang);
        DocumentPdf doc(f);
        doc.table(t);
        Lu lu(doc.pdf());
        QVERIFY(lu.pret());

        const QRectF cadreDate = lu.cadre(0, date);
        // An empty box means the date was not found as one piece, so it was split or cut. The page
        // text is printed to help diagnose.
        QVERIFY2(!cadreDate.isEmpty(), qPrintable(lu.texte(0)));
        QVERIFY2(
            cadreDate.left() >= 40 && cadreDate.right() <= 86,
            qPrintable(QStringLiteral("%1 – %2").arg(cadreDate.left()).arg(cadreDate.right())));
        // Exactly one box for the formatted figure means it was drawn once, in one piece, in the
        // 86–126 column.
        const QList<QRectF> cadresMontant = lu.cadresNombre(0, montant);
        QCOMPARE(cadresMontant.size(), 1);
        QVERIFY2(cadresMontant[0].left() >= 86 && cadresMontant[0].right() <= 126,
                 qPrintable(QStringLiteral("%1 – %2")
                                .arg(cadresMontant[0].left())
                                .arg(cadresMontant[0].right())));
        // Drawn smaller than the words around it.
        const QRectF fin = lu.cadre(0, QStringLiteral("Fin"));
        // A box shorter than that of "Fin", which sits in the wide column at the style's size,
        // shows the date was drawn at a smaller size.
        QVERIFY(cadreDate.height() < fin.height());

        // Every word whole, on more than one line, inside the column.
        qreal haut = 1e9, bas = -1e9;
        for (const QString &mot : phrase.split(u' ')) {
            const QRectF r = lu.cadre(0, mot);
            QVERIFY2(!r.isEmpty(), qPrintable(mot));
            QVERIFY2(r.left() >= 126 && r.right() <= 186, qPrintable(mot));
            haut = qMin(haut, r.top());
            bas = qMax(bas, r.top());
        }
        QVERIFY(bas > haut);
    }

    // A figure fitted to a narrow column is no wider than the column's inside: the steps that
    // finish the fit leave none of it over the cell's inner margin, whether the cell keeps to
    // one line or wraps.
    void ligneAjusteeDansSaBoite_data() {
        QTest::addColumn<qreal>("largeur"); // the column's, with 4 points of margin each side
        // Widths run from 26 to 57 points, and each data row runs the whole figure list against
        // one width.
        for (const qreal l : {26.0, 29.0, 33.0, 37.0, 41.0, 46.0, 51.0, 57.0})
            QTest::addRow("colonne de %g points", l) << l;
    }
    void ligneAjusteeDansSaBoite() {
        QFETCH(qreal, largeur);
        const qreal gauche = 40, marge = 4;
        FormatPdf f;
        f.marges = QMarginsF(gauche, 40, 40, 40);
        TablePdf t;
        // The first column is right-aligned and holds the one-line copy. The second is
        // left-aligned and holds the wrapping copy. The third stretches and holds "Fin".
        t.colonneFixe(largeur, Qt::AlignRight).colonneFixe(largeur).colonne(1);
        t.style().taillePolice = 10;
        t.style().marge = marge;
        // Each figure twice: in a one-line cell aligned right, in a wrapping cell at the left.
        QStringList chiffres;
        // The figures grow from 4 to 11 digits, so in a narrow column most of them must be shrunk
        // to fit.
        for (const double v : {7382.0, 51627.0, 639184.0, 2846153.0, 93571206.0, 418265937.0,
                               5729604318.0, 86153492075.0})
            chiffres << Formatters::nombre(v);
        for (const QString &c : chiffres) {
            CellulePdf uneLigne(c);
            uneLigne.maxLignes = 1;
            t.ligne({uneLigne, CellulePdf(c), CellulePdf(u"Fin"_s)});
        }
        DocumentPdf doc(f);
        doc.table(t);
        Lu lu(doc.pdf());
        QVERIFY(lu.pret());
        for (const QString &c : chiffres) {
            const QList<QRectF> cadres = lu.cadresNombre(0, c);
            // Two boxes per figure, in page order: the first for column 1, the second for column
            // 2.
            QCOMPARE(cadres.size(), 2);
            for (int i = 0; i < 2; ++i) {
                // For a 26-point column the insides are 44–62 for column 1 and 70–88 for column 2.
                // The 0.25-point slack absorbs rounding in the boxes read back.
                const qreal debut = gauche + i * largeur + marge;
                const qreal fin = gauche + (i + 1) * largeur - marge;
                QVERIFY2(cadres[i].left() >= debut - 0.25 && cadres[i].right() <= fin + 0.25,
                         qPrintable(u"%1 (colonne %2) : %3 – %4 pour %5 – %6"_s.arg(c)
                                        .arg(i + 1)
                                        .arg(cadres[i].left())
                                        .arg(cadres[i].right())
                                        .arg(debut)
                                        .arg(fin)));
            }
        }
    }

    // A figure too wide for its column is drawn smaller and stays where its column puts it:
    // at the right edge of the inside when aligned right, in the middle when centred, at the
    // left edge when aligned left.
    void chiffreReduitGardeSonAlignement_data() {
        QTest::addColumn<int>("alignement");
        QTest::addColumn<qreal>("largeur");
        for (const qreal l : {40.0, 52.0}) {
            // The alignment is stored as int in the data table and converted back to Qt::Alignment
            // when the column is declared.
            QTest::addRow("à droite, %g points", l) << int(Qt::AlignRight) << l;
            QTest::addRow("au centre, %g points", l) << int(Qt::AlignHCenter) << l;
            QTest::addRow("à gauche, %g points", l) << int(Qt::AlignLeft) << l;
        }
    }
    void chiffreReduitGardeSonAlignement() {
        QFETCH(int, alignement);
        QFETCH(qreal, largeur);
        const qreal gauche = 40, marge = 4;
        FormatPdf f;
        f.marges = QMarginsF(gauche, 40, 40, 40);
        // A nine-digit figure is too wide for either 40 or 52 points at size 10, so every data row
        // exercises the shrink.
        const QString montant = Formatters::nombre(483052509);
        TablePdf t;
        t.colonneFixe(largeur, Qt::Alignment(alignement)).colonne(1);
        t.style().taillePolice = 10;
        t.style().marge = marge;
        CellulePdf uneLigne(montant);
        uneLigne.maxLignes = 1;
        // The same figure appears in a one-line cell and in a wrapping cell, and both must shrink
        // and align alike.
        t.ligne({uneLigne, CellulePdf(u"Fin"_s)});
        t.ligne({CellulePdf(montant), CellulePdf(u"Fin"_s)});
        DocumentPdf doc(f);
        doc.table(t);
        Lu lu(doc.pdf());
        const QList<QRectF> cadres = lu.cadresNombre(0, montant);
        QCOMPARE(cadres.size(), 2);
        // For a 40-point column the inside is 44–76, with its middle at 60.
        const qreal debut = gauche + marge, fin = gauche + largeur - marge;
        for (const QRectF &r : cadres) {
            const qreal taille = tailleLue(montant, r);
            const QString ou = u"%1 – %2 dans %3 – %4, %5 points"_s.arg(r.left())
                                   .arg(r.right())
                                   .arg(debut)
                                   .arg(fin)
                                   .arg(taille);
            // Smaller, yet as large as its column lets it be, and short of the whole inside:
            // where it stands in it shows.
            QVERIFY2(taille > 4.5 && taille < 9.5, qPrintable(ou));
            // The box must be clearly narrower than the inside. A figure filling the whole inside
            // would pass all three alignment checks at once and show nothing about where it
            // stands.
            QVERIFY2(r.width() < fin - debut - 1.5, qPrintable(ou));
            // 0.75 points of slack on the edge or centre the alignment names.
            if (alignement == Qt::AlignRight)
                QVERIFY2(qAbs(r.right() - fin) <= 0.75, qPrintable(ou));
            else if (alignement == Qt::AlignHCenter)
                QVERIFY2(qAbs(r.center().x() - (debut + fin) / 2) <= 0.75, qPrintable(ou));
            else
                QVERIFY2(qAbs(r.left() - debut) <= 0.75, qPrintable(ou));
        }
    }

    // No name, word or date under the smallest readable size: a text too wide for its cell
    // even at that size wraps there between its words where its row has room, and what
    // still does not fit is cut after its stored start with « … ».
    void textesLisibles_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("maxLignes");
        // 0 lets the row grow to fit the cell; a positive value fixes the row's height in points.
        QTest::addColumn<qreal>("hauteurRang"); // 0: the row grows
        // Style font size in points. The remaining columns say whether the result must end in « …
        // » and the least number of printed lines.
        QTest::addColumn<qreal>("taille");
        QTest::addColumn<bool>("coupe");
        QTest::addColumn<int>("lignesMin");
        const QString avecBlancs =
            u"Établissements Commerciaux Kouassi-Diallo et Fils Distribution Générale"_s;
        const QString sansBlanc = u"BRASSERIESDUBENINSOCIETEANONYMEPORTONOVOCOTONOU"_s;
        // The first row's text is too wide for one line at 8.5 points but can wrap freely, so it
        // must appear whole on at least two lines. At 16 points of row height only one line fits,
        // so it must be cut. At 40 points it wraps whole.
        QTest::newRow("une ligne, rang libre") << avecBlancs << 1 << 0.0 << 8.5 << false << 2;
        QTest::newRow("une ligne, rang de 16 points")
            << avecBlancs << 1 << 16.0 << 8.5 << true << 1;
        QTest::newRow("une ligne, rang de 40 points")
            << avecBlancs << 1 << 40.0 << 7.0 << false << 2;
        // sansBlanc has no blank to break at, so it is cut whether the cell may wrap or not.
        QTest::newRow("une ligne, sans blanc") << sansBlanc << 1 << 0.0 << 8.5 << true << 1;
        QTest::newRow("à la ligne, sans blanc") << sansBlanc << 0 << 0.0 << 9.0 << true << 1;
        QTest::newRow("deux lignes au plus") << avecBlancs << 2 << 0.0 << 9.0 << true << 2;
        QTest::newRow("à la ligne, rang de 16 points")
            << avecBlancs << 0 << 16.0 << 9.0 << true << 1;
        // The requested size is 5 points, under the readable floor, yet the size check below still
        // expects at least 5.9, and the short word must appear whole.
        QTest::newRow("demandé à 5 points") << u"Emballage"_s << 1 << 0.0 << 5.0 << false << 1;
    }
    void textesLisibles() {
        QFETCH(QString, texte);
        QFETCH(int, maxLignes);
        QFETCH(qreal, hauteurRang);
        QFETCH(qreal, taille);
        QFETCH(bool, coupe);
        QFETCH(int, lignesMin);
        // A 90-point column with 3-point margins leaves an inside of 43–127.
        const qreal gauche = 40, marge = 3, largeur = 90;
        FormatPdf f;
        f.marges = QMarginsF(gauche, 40, 40, 40);
        TablePdf t;
        t.colonneFixe(largeur).colonne(1);
        t.style().taillePolice = taille;
        t.style().marge = marge;
        CellulePdf c(texte);
        c.maxLignes = maxLignes;
        // "Haut" and "Bas" anchor the rows above and below, and "Milieu" marks where the tested
        // cell's text ends in the page text.
        t.ligne({CellulePdf(u"Avant"_s), CellulePdf(u"Haut"_s)}, hauteurRang);
        t.ligne({c, CellulePdf(u"Milieu"_s)}, hauteurRang);
        t.ligne({CellulePdf(u"Après"_s), CellulePdf(u"Bas"_s)}, hauteurRang);
        DocumentPdf doc(f);
        doc.table(t);
        Lu lu(doc.pdf());
        QVERIFY(lu.pret());
        const QString lu0 = lu.texte(0);

        // What is printed of the text, line by line, between the rows around it.
        const qsizetype debut = lu0.indexOf(u"Haut"_s) + 4;
        const qsizetype fin = lu0.indexOf(u"Milieu"_s);
        QVERIFY2(debut >= 4 && fin > debut, qPrintable(lu0));
        QStringList lignes =
            lu0.mid(debut, fin - debut).split(QRegularExpression(u"[\r\n]+"_s), Qt::SkipEmptyParts);
        for (QString &l : lignes)
            l = l.trimmed();
        lignes.removeAll(QString());
        QVERIFY2(lignes.size() >= lignesMin, qPrintable(lignes.join(u" | "_s)));
        // A one-line cell wraps where its row has room; a cell of more lines keeps to them.
        if (maxLignes > 1)
            QVERIFY2(lignes.size() <= maxLignes, qPrintable(lignes.join(u" | "_s)));
        const QString imprime = lignes.join(u' ');
        // U+2026, the horizontal ellipsis drawn where text is cut.
        const QString suspension(QChar(0x2026));
        if (coupe) {
            QVERIFY2(imprime.endsWith(suspension), qPrintable(imprime));
            // Blanks and the ellipsis are dropped from the printed head, which must be a prefix of
            // the text without blanks and hold at least three characters. For example,
            // "BRASSERIES…" gives "BRASSERIES", the start of sansBlanc.
            const QString tete = imprime.chopped(1).trimmed().remove(u' ');
            QVERIFY2(tete.size() >= 3 && QString(texte).remove(u' ').startsWith(tete),
                     qPrintable(imprime));
        } else {
            // A compound may break after its hyphen: the blanks are left out.
            QVERIFY2(!imprime.contains(suspension), qPrintable(imprime));
            QCOMPARE(QString(imprime).remove(u' '), QString(texte).remove(u' '));
        }

        // Each printed word at 6 points or more, inside its cell and its row.
        const QRectF haut = lu.cadre(0, u"Haut"_s), bas = lu.cadre(0, u"Bas"_s);
        // de moves past each word found, so a word that repeats is matched at its next position
        // and not at its first.
        qsizetype de = debut;
        for (const QString &mot : imprime.split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype i = lu0.indexOf(mot, de);
            QVERIFY2(i >= 0, qPrintable(mot));
            de = i + mot.size();
            // The full box, ellipsis included, is used to check position. The size is read on the
            // letters alone so the ellipsis glyph does not skew it.
            const QRectF r =
                lu.document.getSelectionAtIndex(0, int(i), int(mot.size())).boundingRectangle();
            const QString lettres = mot.endsWith(suspension) ? mot.chopped(1) : mot;
            const QRectF rLettres =
                lu.document.getSelectionAtIndex(0, int(i), int(lettres.size())).boundingRectangle();
            QVERIFY2(tailleLue(lettres, rLettres) >= 5.9,
                     qPrintable(u"%1 : %2 points"_s.arg(mot).arg(tailleLue(lettres, rLettres))));
            QVERIFY2(r.left() >= gauche + marge - 0.25 &&
                         r.right() <= gauche + largeur - marge + 0.25,
                     qPrintable(u"%1 : %2 – %3"_s.arg(mot).arg(r.left()).arg(r.right())));
            // Strict inequalities: each word must lie fully below the row holding "Haut" and above
            // the row holding "Bas".
            QVERIFY2(r.top() > haut.bottom() && r.bottom() < bas.top(), qPrintable(mot));
        }
    }

    // Three pages of a table: the header on each, the footers, every row once and whole
    // inside the writing area, merged cells written once.
    void tableSurTroisPages() {
        DocumentPdf doc;
        doc.titre(QStringLiteral("Liste du stock"))
            .cleValeur(QStringLiteral("Dépôt :"), QStringLiteral("Cave Test"))
            .table(tableStock(85));
        Lu lu(doc.pdf());
        QVERIFY(lu.pret());
        // 85 stock rows after a title and a key-value line are expected to take exactly three A4
        // pages.
        QCOMPARE(lu.pages(), 3);

        const qreal hauteurPage = lu.document.pagePointSize(0).height();
        QMap<QString, int> vus;
        for (int p = 0; p < 3; ++p) {
            const QString texte = lu.texte(p);
            for (const QString &entete : {QStringLiteral("Code"), QStringLiteral("Produit"),
                                          QStringLiteral("Catégorie"), QStringLiteral("Mouvements"),
                                          QStringLiteral("Entrées"), QStringLiteral("Sorties")})
                QVERIFY2(texte.contains(entete),
                         qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(entete)));
            // Exactly one "Page " per page means the footer is written once per page. The text
            // must give this page's number out of 3.
            QCOMPARE(texte.count(QStringLiteral("Page ")), 1);
            QVERIFY(texte.contains(QStringLiteral("Page %1 / 3").arg(p + 1)));
            // Codes found on a page are tallied into vus. The loop after the pages requires a
            // total of one per code, so no row is lost or repeated across a break.
            for (int i = 1; i <= 85; ++i) {
                const QString c = code(i);
                if (!texte.contains(c))
                    continue;
                vus[c] += int(texte.count(c));
                // Whole: inside the margins, the footer below it.
                const QRectF r = lu.cadre(p, c);
                // The row's top must be no higher than the top margin and its bottom no lower than
                // the bottom margin, with one point of slack.
                QVERIFY2(r.top() >= FormatPdf::deuxCentimetres - 1 &&
                             r.bottom() <= hauteurPage - FormatPdf::deuxCentimetres + 1,
                         qPrintable(c));
                // The row's other cells are on the same page.
                QVERIFY2(texte.contains(QStringLiteral("Produit %1").arg(i)), qPrintable(c));
                QVERIFY(texte.contains(QString::number(i * 3)));
            }
        }
        for (int i = 1; i <= 85; ++i)
            QVERIFY2(vus.value(code(i)) == 1, qPrintable(code(i)));

        QString tout;
        for (int p = 0; p < 3; ++p)
            tout += lu.texte(p);
        // The merged category text appears once per group, not once per row the cell spans.
        QCOMPARE(tout.count(QStringLiteral("Fusion")), 9); // 1, 11, …, 81
        QCOMPARE(tout.count(QStringLiteral("TOTALGENERAL")), 1);
        QVERIFY(lu.texte(2).contains(QStringLiteral("9999")));
        QCOMPARE(tout.count(QStringLiteral("dans sa case")), 12); // wrapped names, whole
        // The title belongs to the first page only and is not repeated with the header.
        QCOMPARE(tout.count(QStringLiteral("Liste du stock")), 1);
    }

    // Rows tied by a merged cell are never split over a page break, wherever the break
    // falls.
    void fusionJamaisCoupee() {
        // Varying the number of rows before the group from 28 to 40 moves the four-row group
        // across a range of positions relative to the page break.
        for (int avant = 28; avant <= 40; ++avant) {
            TablePdf t;
            t.entete(QStringList{QStringLiteral("A"), QStringLiteral("B")});
            for (int i = 0; i < avant; ++i)
                t.ligne(QStringList{QStringLiteral("ligne"), QString::number(i)});
            // GROUPE spans four rows. The rows for G2 to G4 then hold a single cell, since column
            // A is covered.
            t.ligne({CellulePdf(QStringLiteral("GROUPE"), 1, 4), CellulePdf(QStringLiteral("G1"))});
            for (const QString &g :
                 {QStringLiteral("G2"), QStringLiteral("G3"), QStringLiteral("G4")})
                t.ligne({CellulePdf(g)});
            DocumentPdf doc;
            doc.table(t);
            Lu lu(doc.pdf());
            // The page holding GROUPE must also hold all four of its rows.
            int page = -1;
            for (int p = 0; p < lu.pages(); ++p)
                if (lu.texte(p).contains(QStringLiteral("GROUPE")))
                    page = p;
            QVERIFY(page >= 0);
            for (const QString &g : {QStringLiteral("G1"), QStringLiteral("G2"),
                                     QStringLiteral("G3"), QStringLiteral("G4")})
                QVERIFY2(lu.texte(page).contains(g),
                         qPrintable(QStringLiteral("%1 rangs avant, %2").arg(avant).arg(g)));
        }
    }

    // A merged cell taller than a page cannot stay on one: its rows go on page after
    // page and none is lost.
    void fusionPlusHauteQueLaPage() {
        TablePdf t;
        t.entete(QStringList{QStringLiteral("Groupe"), QStringLiteral("Rang")});
        // A 60-row merged cell; the test expects it to need at least two pages.
        t.ligne({CellulePdf(QStringLiteral("GRANDGROUPE"), 1, 60), CellulePdf(code(0))});
        for (int i = 1; i < 60; ++i)
            t.ligne({CellulePdf(code(i))});
        t.ligne(QStringList{QStringLiteral("APRES"), QStringLiteral("fin")});
        DocumentPdf doc;
        doc.table(t);
        Lu lu(doc.pdf());
        QVERIFY(lu.pages() >= 2);
        QString tout;
        for (int p = 0; p < lu.pages(); ++p) {
            // The header row, here "Rang", must be repeated on every page.
            QVERIFY(lu.texte(p).contains(QStringLiteral("Rang")));
            // A newline between pages keeps the last text of one page from running into the first
            // text of the next when counting.
            tout += lu.texte(p) + QLatin1Char('\n');
        }
        for (int i = 0; i < 60; ++i)
            QCOMPARE(tout.count(code(i)), 1);
        // The merged text is written once, though its rows run over several pages.
        QCOMPARE(tout.count(QStringLiteral("GRANDGROUPE")), 1);
        QVERIFY(lu.texte(lu.pages() - 1).contains(QStringLiteral("APRES")));
    }

    // Proportional columns share what the fixed ones leave; fixed columns too wide for
    // the page shrink to fit it.
    void largeursDeColonnes() {
        const qreal gauche = FormatPdf::deuxCentimetres;
        // A4 width in points minus both side margins gives the writing width.
        const qreal largeur = 595.28 - 2 * gauche;
        const qreal marge = StyleTablePdf().marge;

        TablePdf proportions;
        proportions.colonneFixe(100, Qt::AlignRight)
            .colonne(1, Qt::AlignRight)
            .colonne(3, Qt::AlignRight);
        proportions.ligne(QStringList{QStringLiteral("FIXE"), QStringLiteral("UNQUART"),
                                      QStringLiteral("TROISQUARTS")});
        Lu lu(DocumentPdf().table(proportions).pdf());
        // The 100 fixed points leave reste for the weights 1 and 3, a quarter and three quarters.
        // Right-aligned text ends one inner margin short of each column's right edge, with two
        // points of slack.
        const qreal reste = largeur - 100;
        QVERIFY(qAbs(lu.cadre(0, QStringLiteral("FIXE")).right() - (gauche + 100 - marge)) < 2);
        QVERIFY(qAbs(lu.cadre(0, QStringLiteral("UNQUART")).right() -
                     (gauche + 100 + reste / 4 - marge)) < 2);
        QVERIFY(qAbs(lu.cadre(0, QStringLiteral("TROISQUARTS")).right() -
                     (gauche + largeur - marge)) < 2);

        TablePdf tropLarges;
        // 800 fixed points are more than the writing width. After the shrink, the right-aligned
        // text of the second column must end at the page's right inner edge.
        tropLarges.colonneFixe(400).colonneFixe(400, Qt::AlignRight);
        tropLarges.ligne(QStringList{QStringLiteral("A"), QStringLiteral("BORDDROIT")});
        Lu lu2(DocumentPdf().table(tropLarges).pdf());
        QVERIFY(qAbs(lu2.cadre(0, QStringLiteral("BORDDROIT")).right() -
                     (gauche + largeur - marge)) < 2);
    }

    // Headings of narrow columns: a wrapped one breaks only between words, a one-line one
    // in a right-aligned column keeps its first letter inside the column. Where the
    // stretching column has room, they widen and keep the heading size; where it has
    // none, they shrink to their columns, never under the smallest readable size: the
    // one-line heading too wide even then wraps between its words.
    void entetesEntiers_data() {
        // 0 leaves the stretching column its share. 380 points of fixed column are meant to take
        // that room away.
        QTest::addColumn<qreal>("remplissage"); // a fixed column eating the stretching one
        QTest::newRow("place") << qreal(0);
        QTest::newRow("sans place") << qreal(380);
    }
    void entetesEntiers() {
        QFETCH(qreal, remplissage);
        const qreal gauche = FormatPdf::deuxCentimetres;
        const qreal marge = StyleTablePdf().marge;
        TablePdf t;
        // The stretching column comes first, then the optional filler, then a centred 34-point
        // column and a right-aligned 40-point one.
        t.colonne(1);
        if (remplissage > 0)
            t.colonneFixe(remplissage);
        t.colonneFixe(34, Qt::AlignHCenter).colonneFixe(40, Qt::AlignRight);
        CellulePdf uneLigne(QStringLiteral("Total achats"));
        uneLigne.maxLignes = 1;
        QList<CellulePdf> entete{CellulePdf(QStringLiteral("Client"))};
        if (remplissage > 0)
            entete << CellulePdf();
        entete << CellulePdf(QStringLiteral("Casier 12")) << uneLigne;
        t.entete(entete);
        t.ligne(QStringList{QStringLiteral("Awa"), QString(), QStringLiteral("2"),
                            QStringLiteral("4 000")});
        Lu lu(DocumentPdf().table(t).pdf());
        const qreal droite = 595.28 - gauche;
        const QRectF client = lu.cadre(0, QStringLiteral("Client"));
        const QRectF casier = lu.cadre(0, QStringLiteral("Casier"));
        // With room, both headings stay whole on one line. "Total achats" ends inside the right
        // edge, and "Casier 12" ends before it with the two cell margins between them. Both keep
        // at least 95% of the height of "Client", which is in the heading size.
        if (remplissage == 0) {
            const QRectF total = lu.cadre(0, QStringLiteral("Total achats"));
            QVERIFY2(!casier.isEmpty() && !total.isEmpty(), qPrintable(lu.texte(0)));
            QVERIFY(total.right() <= droite - marge + 1);
            QVERIFY(casier.right() <= total.left() - 2 * marge + 1);
            for (const QRectF &r : {casier, total})
                QVERIFY2(r.height() >= client.height() * 0.95,
                         qPrintable(QString::number(r.height())));
            return;
        }
        QVERIFY2(!casier.isEmpty(), qPrintable(lu.texte(0)));
        // Without room, the centred column spans droite − 74 to droite − 40. "Casier" must stay
        // inside that minus the margins and at a readable size.
        QVERIFY(casier.left() >= droite - 74 + marge - 1);
        QVERIFY(casier.right() <= droite - 40 - marge + 1);
        QVERIFY2(tailleLue(u"Casier"_s, casier) >= 5.9, qPrintable(lu.texte(0)));
        // The one-line heading, too wide even at the smallest size, must be drawn as two readable
        // words inside the last column.
        for (const QString &mot : {u"Total"_s, u"achats"_s}) {
            const QRectF r = lu.cadre(0, mot);
            QVERIFY2(!r.isEmpty(), qPrintable(lu.texte(0)));
            QVERIFY2(r.left() >= droite - 40 + marge - 1 && r.right() <= droite - marge + 1,
                     qPrintable(u"%1: %2 – %3"_s.arg(mot).arg(r.left()).arg(r.right())));
            QVERIFY2(tailleLue(mot, r) >= 5.9, qPrintable(mot));
        }
        // "achats" sits below "Total", so the heading wrapped between its words.
        QVERIFY(lu.cadre(0, u"achats"_s).top() > lu.cadre(0, u"Total"_s).bottom() - 1);
    }

    // A text cut in a cell too narrow even for its first letter and « … » keeps that
    // letter: « … » alone says nothing, in a heading (which has its cell's margin too) as in
    // a row.
    void coupeGardeSaPremiereLettre_data() {
        QTest::addColumn<bool>("entete");
        QTest::addColumn<int>("maxLignes");
        QTest::newRow("titre sur une ligne") << true << 1;
        QTest::newRow("titre à la ligne") << true << 0;
        QTest::newRow("cellule sur une ligne") << false << 1;
        QTest::newRow("cellule à la ligne") << false << 0;
    }
    void coupeGardeSaPremiereLettre() {
        QFETCH(bool, entete);
        QFETCH(int, maxLignes);
        TablePdf t;
        // No stretching column to lend the narrow one its heading's width.
        t.colonneFixe(8).colonneFixe(200);
        // An 8-point column with 3-point margins leaves 2 points inside, too narrow for "E…". The
        // test expects the letter to be kept all the same.
        t.style().marge = 3;
        CellulePdf c(u"Emballage"_s);
        c.maxLignes = maxLignes;
        if (entete) {
            t.entete(QList<CellulePdf>{c, CellulePdf(u"Fin"_s)});
        } else {
            // Without a data row the table would have no header, so the row case gets a plain
            // two-cell heading.
            t.entete(QStringList{u"A"_s, u"B"_s});
            t.ligne(QList<CellulePdf>{c, CellulePdf(u"Fin"_s)});
        }
        Lu lu(DocumentPdf().table(t).pdf());
        const QString texte = lu.texte(0);
        // Either way the page text must contain "E" followed directly by the ellipsis.
        QVERIFY2(texte.contains(u"E\u2026"_s), qPrintable(texte));
    }

    void formatsDePage_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("paysage");
        QTest::addColumn<QSizeF>("taille");
        // Sizes in points, checked within one point. The lower-case name must be accepted, and an
        // unknown name falls back to A4 portrait.
        QTest::newRow("A4") << "A4" << false << QSizeF(595.28, 841.89);
        QTest::newRow("A5") << "A5" << false << QSizeF(419.53, 595.28);
        QTest::newRow("A4 paysage") << "A4" << true << QSizeF(841.89, 595.28);
        QTest::newRow("a5 paysage") << "a5" << true << QSizeF(595.28, 419.53);
        QTest::newRow("inconnu: A4") << "Letter" << false << QSizeF(595.28, 841.89);
    }

    // Page sizes, and the same table taking more pages on the smaller format.
    void formatsDePage() {
        QFETCH(QString, nom);
        QFETCH(bool, paysage);
        QFETCH(QSizeF, taille);
        const FormatPdf format = FormatPdf::depuisNom(nom, paysage);
        // Margins of 56.69 points on every side, whatever the format or orientation.
        QCOMPARE(format.marges, QMarginsF(56.69, 56.69, 56.69, 56.69));
        DocumentPdf doc(format);
        doc.table(tableStock(60));
        Lu lu(doc.pdf());
        QVERIFY(lu.pret());
        for (int p = 0; p < lu.pages(); ++p) {
            const QSizeF s = lu.document.pagePointSize(p);
            QVERIFY2(qAbs(s.width() - taille.width()) < 1 && qAbs(s.height() - taille.height()) < 1,
                     qPrintable(QStringLiteral("%1x%2").arg(s.width()).arg(s.height())));
        }
        // Rows per page follow the writing height.
        if (taille.height() < 841)
            QVERIFY(lu.pages() > Lu(DocumentPdf().table(tableStock(60)).pdf()).pages());
    }

    // Text runs: alignment, bold key before its value, a long text carried over pages.
    void blocsDeTexte() {
        DocumentPdf doc;
        StyleTexte droite;
        droite.alignement = Qt::AlignRight;
        StyleTexte centre;
        centre.alignement = Qt::AlignHCenter;
        doc.texte(QStringLiteral("ADROITE"), droite)
            .texte(QStringLiteral("AUCENTRE"), centre)
            .cleValeur(QStringLiteral("Client :"), QStringLiteral("VALEURCLIENT"));
        QStringList mots;
        // 1500 distinct words m0000 to m1499, all five characters long, so none is a substring of
        // another and each can be counted alone.
        for (int i = 0; i < 1500; ++i)
            mots << QStringLiteral("m%1").arg(i, 4, 10, QLatin1Char('0'));
        doc.texte(mots.join(QLatin1Char(' ')));
        Lu lu(doc.pdf());
        QVERIFY(lu.pages() >= 2);

        const qreal largeur = lu.document.pagePointSize(0).width();
        const qreal droiteZone = largeur - FormatPdf::deuxCentimetres;
        QVERIFY(qAbs(lu.cadre(0, QStringLiteral("ADROITE")).right() - droiteZone) < 2);
        QVERIFY(qAbs(lu.cadre(0, QStringLiteral("AUCENTRE")).center().x() - largeur / 2) < 2);
        const QRectF cle = lu.cadre(0, QStringLiteral("Client"));
        const QRectF valeur = lu.cadre(0, QStringLiteral("VALEURCLIENT"));
        QVERIFY(qAbs(cle.left() - FormatPdf::deuxCentimetres) < 2);
        QVERIFY(qAbs(valeur.left() - (FormatPdf::deuxCentimetres + 110)) < 2);
        // Vertical centres within two points show the key and value share one line.
        QVERIFY(qAbs(valeur.center().y() - cle.center().y()) < 2);

        QString tout;
        for (int p = 0; p < lu.pages(); ++p) {
            QVERIFY(
                lu.texte(p).contains(QStringLiteral("Page %1 / %2").arg(p + 1).arg(lu.pages())));
            // A space between pages keeps the last word of a page from joining the first word of
            // the next.
            tout += lu.texte(p) + QLatin1Char(' ');
        }
        // Sampling every 37th word checks that none is dropped or repeated where the text crosses
        // a page.
        for (int i = 0; i < 1500; i += 37)
            QCOMPARE(tout.count(QStringLiteral("m%1").arg(i, 4, 10, QLatin1Char('0'))), 1);
    }

    void choixDeLImprimante_data() {
        QTest::addColumn<QList<ImprimanteListee>>("imprimantes");
        QTest::addColumn<QString>("choisie");
        // The data expects an empty list to yield an empty name, a printer marked default to win
        // over list order, the first entry to be taken when none is marked, and the first marked
        // one to be taken when several are.
        QTest::newRow("aucune") << QList<ImprimanteListee>{} << QString();
        QTest::newRow("la seconde par défaut")
            << QList<ImprimanteListee>{{"Bureau", false}, {"Caisse", true}} << "Caisse";
        QTest::newRow("pas de défaut: la première")
            << QList<ImprimanteListee>{{"Bureau", false}, {"Caisse", false}} << "Bureau";
        QTest::newRow("deux par défaut: la première marquée")
            << QList<ImprimanteListee>{{"A", false}, {"B", true}, {"C", true}} << "B";
    }

    void choixDeLImprimante() {
        QFETCH(QList<ImprimanteListee>, imprimantes);
        QFETCH(QString, choisie);
        QCOMPARE(choisirImprimante(imprimantes), choisie);
    }

    // End to end on the private cups-pdf queue of the test script: the queue is listed as
    // the default printer, and the printed file holds both pages' text.
    void impressionDirecteSurLaFileCups() {
        // A failure to start the test print server is reported as a failure and not a skip, so a
        // missing queue cannot pass unnoticed.
        const QString erreur = qEnvironmentVariable("KORVANEL_TEST_CUPS_ERREUR");
        if (!erreur.isEmpty())
            QFAIL(qPrintable(QStringLiteral("serveur d'impression de test indisponible : ") +
                             erreur));
        const QString sortie = qEnvironmentVariable("KORVANEL_TEST_PDF_SORTIE");
        if (sortie.isEmpty() || !QFileInfo(sortie).isDir())
            QFAIL("aucune file d'impression de test : lancer par scripts/test, qui démarre CUPS "
                  "avec une file cups-pdf (KORVANEL_TEST_PDF_SORTIE)");

        // The queue named in the environment must be listed and marked as the default.
        const QList<ImprimanteListee> listees = imprimantesSysteme();
        const QString file = qEnvironmentVariable("KORVANEL_TEST_IMPRIMANTE");
        QVERIFY2(
            std::any_of(listees.begin(), listees.end(),
                        [&](const ImprimanteListee &i) { return i.nom == file && i.parDefaut; }),
            "la file cups-pdf n'est pas l'imprimante par défaut");

        // PDFs already in the output folder are noted so that only a file from this job is read.
        const QStringList avant = QDir(sortie).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        // A shown widget gives imprimerDirect a parent. No SnackBar under it means no error
        // message was shown.
        QWidget ecran;
        ecran.resize(400, 300);
        ecran.show();
        const QString un = QStringLiteral("IMPRESSIONPAGEUN");
        const QString deux = QStringLiteral("IMPRESSIONPAGEDEUX");
        QVERIFY(
            imprimerDirect(&ecran, documentDeDeuxPages(un, deux), QStringLiteral("Bon de test")));
        QVERIFY(ecran.findChildren<SnackBar *>().isEmpty());

        // cups-pdf writes the file once the job has gone through the filters.
        QElapsedTimer montre;
        montre.start();
        std::unique_ptr<Lu> imprime;
        // Polls every 200 ms for up to 60 seconds. A new file counts only once it parses and has
        // two pages, since a half-written file may fail to read.
        while (montre.elapsed() < 60000 && !imprime) {
            const QStringList fichiers =
                QDir(sortie).entryList({QStringLiteral("*.pdf")}, QDir::Files);
            for (const QString &f : fichiers) {
                if (avant.contains(f))
                    continue;
                QFile fichier(QDir(sortie).filePath(f));
                if (!fichier.open(QIODevice::ReadOnly))
                    continue;
                auto lu = std::make_unique<Lu>(fichier.readAll());
                if (lu->pret() && lu->pages() == 2) {
                    imprime = std::move(lu);
                    // cups-pdf names the file after the job.
                    QVERIFY2(f.startsWith(QLatin1String("Bon_de_test")), qPrintable(f));
                }
            }
            if (!imprime)
                QTest::qWait(200);
        }
        QVERIFY2(imprime, qPrintable(QStringLiteral("rien d'imprimé dans ") + sortie));
        QVERIFY2(imprime->texte(0).contains(un), qPrintable(imprime->texte(0)));
        QVERIFY2(imprime->texte(1).contains(deux), qPrintable(imprime->texte(1)));
        // The footer on the second page gives "Page 2 / 2", so the printed copy keeps the
        // document's own page numbering.
        QVERIFY(imprime->texte(1).contains(QStringLiteral("Page 2 / 2")));
    }

    void sansImprimante() {
        QWidget ecran;
        ecran.resize(400, 300);
        ecran.show();
        const QString sortie = qEnvironmentVariable("KORVANEL_TEST_PDF_SORTIE");
        // The count covers every file in the output folder, and none may be added by a failed
        // print.
        const qsizetype avant =
            sortie.isEmpty() ? 0
                             : QDir(sortie).entryList(QDir::Files | QDir::NoDotAndDotDot).size();
        bool liste = false;
        // The lister is passed in and returns no printer. imprimerDirect must then return false
        // after calling it and show exactly one message.
        QVERIFY(!imprimerDirect(&ecran,
                                documentDeDeuxPages(QStringLiteral("a"), QStringLiteral("b")),
                                QStringLiteral("Document"), [&] {
                                    liste = true;
                                    return QList<ImprimanteListee>{};
                                }));
        QVERIFY(liste);
        const QList<SnackBar *> barres = ecran.findChildren<SnackBar *>();
        QCOMPARE(barres.size(), 1);
        QCOMPARE(barres.first()->texte(), QStringLiteral("Aucune imprimante détectée."));
        // The wait gives any job wrongly sent time to write a file before the folder is counted
        // again.
        QTest::qWait(300);
        if (!sortie.isEmpty())
            QCOMPARE(QDir(sortie).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), avant);
    }

    // The preview: its pages, the A4/A5 choice and the orientation switch build the
    // document again, print renders its pages on the chosen printer, share saves a copy.
    void apercu() {
        // Each call made by the dialog to build the document is recorded with its format and
        // orientation, so the test can count rebuilds.
        QList<QPair<QString, bool>> appels;
        auto construire = [&](const QString &format, bool paysage) {
            appels.append({format, paysage});
            DocumentPdf doc(FormatPdf::depuisNom(format, paysage));
            doc.titre(QStringLiteral("Bon de commande")).table(tableStock(40));
            return doc.pdf();
        };
        // The fourth argument is the name expected as the print job's document name and as the
        // base of the proposed save file name.
        DialogApercuPdf dialogue(construire, QStringLiteral("Bon de commande BC-0012"),
                                 QStringLiteral("A4"), QStringLiteral("BC-0012"));
        dialogue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogue));
        // Opening the dialog builds the document once, in the given format and in portrait.
        QCOMPARE(appels, (QList<QPair<QString, bool>>{{"A4", false}}));
        QCOMPARE(dialogue.findChild<QPdfView *>()->document(), dialogue.document());
        const int pagesA4 = dialogue.document()->pageCount();
        QVERIFY(pagesA4 >= 2);
        QCOMPARE(dialogue.findChild<QLabel *>(QStringLiteral("pages"))->text(),
                 QStringLiteral("%1 pages").arg(pagesA4));
        // The dialog must fit within 720 pixels of width.
        QVERIFY(dialogue.width() <= 720);

        auto bouton = [&](const char *nom) {
            return dialogue.findChild<QPushButton *>(QLatin1String(nom));
        };
        QVERIFY(bouton("formatA4")->isChecked());
        // Choosing A5 rebuilds in portrait, with more pages than A4 and a page width of 419.53
        // points.
        QTest::mouseClick(bouton("formatA5"), Qt::LeftButton);
        QCOMPARE(appels.last(), qMakePair(QStringLiteral("A5"), false));
        QVERIFY(dialogue.document()->pageCount() > pagesA4);
        QVERIFY(qAbs(dialogue.document()->pagePointSize(0).width() - 419.53) < 1);

        QTest::mouseClick(bouton("paysage"), Qt::LeftButton);
        QCOMPARE(appels.last(), qMakePair(QStringLiteral("A5"), true));
        const QSizeF page = dialogue.document()->pagePointSize(0);
        QVERIFY(page.width() > page.height());
        // A second click on the orientation already chosen must not rebuild: the count stays at
        // three calls.
        QTest::mouseClick(bouton("paysage"), Qt::LeftButton); // already chosen
        QCOMPARE(appels.size(), 3);

        QTemporaryDir dossier;
        const QString imprime = dossier.filePath(QStringLiteral("imprime.pdf"));
        QString travail;
        // This replaces the system print dialog: it records the job name, sends output to a PDF
        // file and returns true so printing goes ahead.
        dialogue.dialogueImpression = [&](QPrinter &imprimante) {
            travail = imprimante.docName();
            imprimante.setOutputFormat(QPrinter::PdfFormat);
            imprimante.setOutputFileName(imprime);
            return true;
        };
        QTest::mouseClick(bouton("imprimer"), Qt::LeftButton);
        QCOMPARE(travail, QStringLiteral("BC-0012"));
        QFile fichierImprime(imprime);
        QVERIFY(fichierImprime.open(QIODevice::ReadOnly));
        Lu lu(fichierImprime.readAll());
        // The printed file must have as many pages as the shown document and stay in landscape.
        QCOMPARE(lu.pages(), dialogue.document()->pageCount());
        QVERIFY(lu.document.pagePointSize(0).width() > lu.document.pagePointSize(0).height());

        QString propose;
        const QString copie = dossier.filePath(QStringLiteral("copie.pdf"));
        // Returning an empty path cancels the save; the proposed path must end in "BC-0012.pdf"
        // and nothing is written.
        dialogue.dialogueEnregistrement = [&](const QString &chemin) {
            propose = chemin;
            return QString();
        };
        QTest::mouseClick(bouton("partager"), Qt::LeftButton);
        QCOMPARE(QFileInfo(propose).fileName(), QStringLiteral("BC-0012.pdf"));
        QVERIFY(!QFileInfo::exists(copie));
        // Returning a path saves a copy byte for byte equal to the dialog's PDF and shows a
        // confirmation.
        dialogue.dialogueEnregistrement = [&](const QString &) { return copie; };
        QTest::mouseClick(bouton("partager"), Qt::LeftButton);
        QFile fichierCopie(copie);
        QVERIFY(fichierCopie.open(QIODevice::ReadOnly));
        QCOMPARE(fichierCopie.readAll(), dialogue.pdf());
        QCOMPARE(dialogue.findChild<SnackBar *>()->texte(), QStringLiteral("PDF enregistré."));

        QTest::mouseClick(dialogue.findChild<QToolButton *>(QStringLiteral("fermer")),
                          Qt::LeftButton);
        QVERIFY(!dialogue.isVisible());
    }

    // The function opens the dialog on the given format and comes back when it closes;
    // without a file name the document is shared and printed as "Document".
    void ouvrirApercu() {
        QWidget ecran;
        ecran.resize(1000, 700);
        ecran.show();
        QString formatVu;
        QString nomFichier;
        // ouvrirApercuPdf waits until the dialog closes, so this zero-delay timer fires inside the
        // dialog's own event loop. It reads the proposed file name and closes the dialog so the
        // call returns.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<DialogApercuPdf *>(QApplication::activeModalWidget());
            if (!d)
                return;
            nomFichier = d->nomFichierPdf();
            d->close();
        });
        // No file name is passed, so the expected default is "Document.pdf". The builder notes the
        // format it is asked for, which must be the given A5.
        ouvrirApercuPdf(
            &ecran,
            [&](const QString &format, bool) {
                formatVu = format;
                return DocumentPdf(FormatPdf::depuisNom(format)).texte(QStringLiteral("x")).pdf();
            },
            QStringLiteral("Ticket"), QStringLiteral("A5"));
        QCOMPARE(formatVu, QStringLiteral("A5"));
        QCOMPARE(nomFichier, QStringLiteral("Document.pdf"));
    }
};

// Supplies main() for the suite; the widget tests need an application object able to show windows.
QTEST_MAIN(TestPdf)
#include "test_pdf.moc"
