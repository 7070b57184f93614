/*
 * Builds the printed stock list as PDF bytes. construireListeStockPdf picks the page size and a
 * set of text sizes, then writes the shop header, the dated title line, an optional filters line
 * and the product table built by tableProduits. Each table row formats its prices with prix and
 * its packaging with emballage. criteresListeStock produces the filters text that the caller
 * passes back in through ListeStockPdfArgs.
 */
#include "screens/stock/stock_liste_pdf.h"

#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_liste_pdf.h"
#include "core/utils/pdf/pdf_font.h"
#include "screens/stock/categories_produit.h"
#include "screens/stock/format_quantite.h"

#include <QLocale>
#include <QStringList>

namespace {

const QColor noir(Qt::black);

struct Tailles {
    qreal nom, entete, titre, info, table;
};

// Zero or negative prices print as a dash. Others are rounded to the nearest whole number with
// French digit grouping, so 1499.6 prints as 1500 grouped.
QString prix(double valeur) {
    if (valeur <= 0)
        return QStringLiteral("—");
    return QLocale(QLocale::French, QLocale::France).toString(qint64(std::llround(valeur)));
}

// A product with no packaging id is "Jetable". An id missing from the list gives an empty cell
// rather than an error. The first matching id wins.
QString emballage(const StockProduit &p, const QList<Emballage> &emballages) {
    if (!p.emballageId)
        return QStringLiteral("Jetable");
    for (const Emballage &e : emballages)
        if (e.id == *p.emballageId)
            return e.nom;
    return QString();
}

// Black text with no space after, so the caller's espace() calls alone set the gaps.
StyleTexte style(qreal taille) {
    StyleTexte s;
    s.taille = taille;
    s.couleur = noir;
    s.espaceApres = 0;
    return s;
}

TablePdf tableProduits(const ListeStockPdfArgs &args, const Tailles &t) {
    TablePdf table;
    // Eight columns whose relative widths sum to 9.7, so the name column takes about 31% of the
    // width. Their order must match titres, alignements and the cells of each row.
    table.colonne(3, Qt::AlignLeft)
        .colonne(1.5, Qt::AlignHCenter)
        .colonne(1.1, Qt::AlignHCenter)
        .colonne(0.9, Qt::AlignHCenter)
        .colonne(0.8, Qt::AlignRight)
        .colonne(0.8, Qt::AlignRight)
        .colonne(0.8, Qt::AlignRight)
        .colonne(0.8, Qt::AlignRight);
    StyleTablePdf &s = table.style();
    s.taillePolice = t.table;
    s.marge = 4;
    s.texte = noir;
    s.fondEntete = QColor(0xE0, 0xE0, 0xE0);
    s.texteEntete = noir;
    s.zebre = QColor();
    s.bordure = noir;
    s.epaisseurBordure = 0.5;
    s.bordures = StyleTablePdf::Bordures::Grille;
    s.espaceAvant = 0;
    const QStringList titres{QStringLiteral("Désignation"), QStringLiteral("Emballage"),
                             QStringLiteral("Catégorie"),   QStringLiteral("Stock"),
                             QStringLiteral("Prix V."),     QStringLiteral("Sp. 1"),
                             QStringLiteral("Sp. 2"),       QStringLiteral("Sp. 3")};
    // Header cells repeat the column alignments so each title sits over its values.
    const Qt::Alignment alignements[] = {Qt::AlignLeft,    Qt::AlignHCenter, Qt::AlignHCenter,
                                         Qt::AlignHCenter, Qt::AlignRight,   Qt::AlignRight,
                                         Qt::AlignRight,   Qt::AlignRight};
    QList<CellulePdf> entete;
    for (int i = 0; i < titres.size(); ++i)
        entete << CellulePdf(titres[i]).alignee(alignements[i]);
    table.entete(entete);
    // Rows keep the order of args.produits, which is the on-screen order.
    for (const StockProduit &p : args.produits) {
        table.ligne({CellulePdf(p.nom).enGras(), CellulePdf(emballage(p, args.emballages)),
                     CellulePdf(CategoriesProduit::libelle(p.categorie)),
                     CellulePdf(FormatQuantite::texte(p.stockActuel)),
                     CellulePdf(prix(p.pvStandard)), CellulePdf(prix(p.pvSpecial1)),
                     CellulePdf(prix(p.pvSpecial2)), CellulePdf(prix(p.pvSpecial3))});
    }
    return table;
}

} // namespace

QString criteresListeStock(const QString &recherche, const QString &libelleCategorie, bool alerte,
                           bool rupture, bool enStock) {
    // Example: recherche "cola" with only alerte set gives `Recherche: "cola"  •  Alerte stock`.
    // With nothing set, the result is empty.
    QStringList pieces;
    if (!recherche.isEmpty())
        pieces << QStringLiteral("Recherche: \"%1\"").arg(recherche);
    if (!libelleCategorie.isEmpty())
        pieces << QStringLiteral("Catégorie: ") + libelleCategorie;
    if (alerte)
        pieces << QStringLiteral("Alerte stock");
    if (rupture)
        pieces << QStringLiteral("Rupture totale");
    if (enStock)
        pieces << QStringLiteral("En stock");
    return pieces.join(QStringLiteral("  •  "));
}

QByteArray construireListeStockPdf(const ListeStockPdfArgs &args, const QString &format,
                                   bool paysage) {
    FormatPdf f;
    // Only the exact setting "A5" prints on A5.
    f.taille = format == QStringLiteral("A5") ? QPageSize::A5 : QPageSize::A4;
    f.paysage = paysage;
    f.marges = QMarginsF(20, 20, 20, 20);
    // Large sizes from the width of A4 portrait on: A4 either way, or A5 turned landscape.
    const bool grand = f.taille == QPageSize::A4 || f.paysage;
    // Example: A5 portrait uses the small sizes (name 14, table 7). A5 landscape or any A4 uses
    // the large ones (name 18, table 8).
    const Tailles t = grand ? Tailles{18, 11, 12, 10, 8} : Tailles{14, 9, 10, 8, 7};

    DocumentPdf doc(f);
    doc.setPolices(loadPdfFont(false), loadPdfFont(true));
    doc.setNumerotation(false);
    doc.setTitre(QStringLiteral("Stock actuel"));
    EnteteListePdf::cave(doc, args.config, t.nom, t.entete);

    // An invalid imprimeLe falls back to the current time.
    const QDateTime quand =
        args.imprimeLe.isValid() ? args.imprimeLe : QDateTime::currentDateTime();
    doc.espace(5).table(
        EnteteListePdf::ligneTitre(QStringLiteral("STOCK ACTUEL"), quand, t.titre, t.info));
    // The filters line is left out entirely when no criteria are in force.
    if (!args.criteres.isEmpty())
        doc.espace(3).texte(QStringLiteral("Filtres: ") + args.criteres, style(t.info));
    doc.espace(8).table(tableProduits(args, t));
    return doc.pdf();
}
