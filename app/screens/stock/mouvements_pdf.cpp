/*
 * Renders a list of stock movements as a PDF. A borderless two-column header with the shop's
 * details and a summary of the filters is repeated on every page, followed by a table of movements
 * and a closing summary row. Font sizes follow the page: A5 landscape gets the smaller ones. With
 * a type filter, the type column is dropped and the column widths are redistributed. The two
 * public helpers, libelleType and ligneFiltres, are also used by construire itself.
 */
#include "mouvements_pdf.h"

#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/pdf_font.h"
#include "screens/stock/format_quantite.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Adds an "s" from 2 on: 0 and 1 give "0 mouvement" and "1 mouvement", and 3 gives "3 mouvements".
QString pluriel(qsizetype n, const QString &mot) {
    return QString::number(n) + u' ' + mot + (n >= 2 ? u"s"_s : QString());
}

// Tries ISO form first, then the space-separated form. A text that neither parses is printed as it
// came.
QString datePdf(const QString &texte) {
    QDateTime d = QDateTime::fromString(texte, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(texte, u"yyyy-MM-dd HH:mm:ss"_s);
    return d.isValid() ? d.toString(u"dd/MM/yy HH:mm"_s) : texte;
}

// Counts movements whose type matches the given string exactly.
qsizetype compter(const QList<StockMouvement> &l, const QString &type) {
    return std::count_if(l.cbegin(), l.cend(),
                         [&](const StockMouvement &m) { return m.type == type; });
}

} // namespace

// Both transfer directions get their own label. An unknown type is returned unchanged.
QString MouvementsPdf::libelleType(const QString &type) {
    static const QHash<QString, QString> libelles{{u"entree"_s, u"Entrée"_s},
                                                  {u"sortie"_s, u"Sortie"_s},
                                                  {u"defectueux"_s, u"Défectueux"_s},
                                                  {u"inventaire"_s, u"Inventaire"_s},
                                                  {u"ajustement"_s, u"Ajustement"_s},
                                                  {u"transfert_sortie"_s, u"Transfert"_s},
                                                  {u"transfert_entree"_s, u"Réception"_s}};
    return libelles.value(type, type);
}

// The date part depends on which bounds are set: only au gives "Jusqu'au …". The type part uses
// a.libelleType from the caller, not libelleType(). With no filter at all, the line reads "Tous
// les mouvements".
QString MouvementsPdf::ligneFiltres(const MouvementsPdfArgs &a) {
    QStringList parts;
    const QString f = u"dd/MM/yyyy"_s;
    if (a.du && a.au)
        parts << u"Du %1 au %2"_s.arg(a.du->toString(f), a.au->toString(f));
    else if (a.au)
        parts << u"Jusqu'au "_s + a.au->toString(f);
    else if (a.du)
        parts << u"Depuis le "_s + a.du->toString(f);
    if (!a.produit.isEmpty())
        parts << u"Produit : "_s + a.produit;
    if (a.filtreType)
        parts << u"Type : "_s + a.libelleType;
    return parts.isEmpty() ? u"Tous les mouvements"_s : parts.join(u" | "_s);
}

QByteArray MouvementsPdf::construire(const MouvementsPdfArgs &a, const QString &format,
                                     bool paysage) {
    // Margins are set to 22 on every side, whatever the chosen format.
    FormatPdf f = FormatPdf::depuisNom(format, paysage);
    f.marges = QMarginsF(22, 22, 22, 22);
    // Decided by page and orientation: A5 landscape is the compact page.
    const bool compact = f.taille == QPageSize::A5 && f.paysage;
    // Header texts use base − 1, so 7 or 8.
    const qreal base = compact ? 8 : 9;
    const qreal titre = compact ? 11 : 13;

    DocumentPdf doc(f);
    doc.setPolices(loadPdfFont(false), loadPdfFont(true));
    doc.setNumerotation(false);
    doc.setTitre(u"Mouvements de stock"_s);

    // The right-hand column is right-aligned, and the table has no borders, zebra striping or
    // spacing, so it reads as plain text.
    TablePdf entete;
    entete.colonne(1).colonne(1, Qt::AlignRight);
    StyleTablePdf &se = entete.style();
    se.bordures = StyleTablePdf::Bordures::Aucune;
    se.zebre = QColor();
    se.texte = Qt::black;
    se.marge = 0;
    se.espaceAvant = 0;
    se.espaceApres = 0;
    auto cellule = [](const QString &t, qreal taille, bool gras = false) {
        CellulePdf c(t);
        c.taille = taille;
        c.gras = gras;
        return c;
    };
    // An empty shop name falls back to a fixed name.
    entete.ligne({cellule(a.config.nom.isEmpty() ? u"KORVANEL"_s : a.config.nom, titre, true),
                  cellule(u"MOUVEMENTS DE STOCK"_s, titre, true)});
    entete.ligne({cellule(a.config.adresse, base - 1), cellule(ligneFiltres(a), base - 1)});
    // With no phone number the cell stays empty but the row remains, so the print date still shows
    // on the right.
    entete.ligne(
        {cellule(a.config.telephone.isEmpty() ? QString() : u"Tél : "_s + a.config.telephone,
                 base - 1),
         cellule(u"Édité le : "_s + QDate::currentDate().toString(u"dd/MM/yyyy"_s), base - 1)});
    doc.table(entete);
    // The shop and the filters head every page.
    doc.espace(5).filet(1.5).espace(3).repeterEnTete();

    TablePdf t;
    // With a type filter, the type column is left out because the header line already names the
    // type. Both sets of widths sum to 1.00, with 0.27 and 0.21 taking the freed 0.10.
    const bool sansType = a.filtreType;
    if (sansType)
        t.colonne(0.13)
            .colonne(0.27)
            .colonne(0.09, Qt::AlignRight)
            .colonne(0.09, Qt::AlignRight)
            .colonne(0.09, Qt::AlignRight)
            .colonne(0.21)
            .colonne(0.12);
    else
        t.colonne(0.13)
            .colonne(0.23)
            .colonne(0.10, Qt::AlignHCenter)
            .colonne(0.08, Qt::AlignRight)
            .colonne(0.08, Qt::AlignRight)
            .colonne(0.08, Qt::AlignRight)
            .colonne(0.18)
            .colonne(0.12);
    StyleTablePdf &s = t.style();
    s.taillePolice = base;
    s.marge = 4;
    s.texte = Qt::black;
    s.fondEntete = QColor(0x1A, 0x3A, 0x5C);
    s.texteEntete = Qt::white;
    s.zebre = QColor(0xF8, 0xF9, 0xFA);
    s.bordure = QColor(0xDD, 0xDD, 0xDD);
    s.epaisseurBordure = 0.5;
    s.espaceAvant = 0;
    // The column titles head the first page only; later pages carry the page header.
    s.repeterEntete = false;
    // Removing index 2 drops "Type", so the titles match the seven columns.
    QStringList titres{u"Date"_s,  u"Produit"_s, u"Type"_s,  u"Quantité"_s,
                       u"Avant"_s, u"Après"_s,   u"Motif"_s, u"Par"_s};
    if (sansType)
        titres.removeAt(2);
    QList<CellulePdf> tete;
    for (const QString &ti : titres)
        tete << CellulePdf(ti).enGras();
    t.entete(tete);
    // The sign comes from estEntree(), not from the quantity. The type cell is inserted third only
    // when there is no type filter.
    for (const StockMouvement &m : a.mouvements) {
        QList<CellulePdf> l{CellulePdf(datePdf(m.createdAt)), CellulePdf(m.produitNom)};
        if (!sansType)
            l << CellulePdf(libelleType(m.type));
        l << CellulePdf((m.estEntree() ? u"+"_s : u"-"_s) + FormatQuantite::groupe(m.quantite))
                 .enGras()
          << CellulePdf(FormatQuantite::groupe(m.stockAvant))
          << CellulePdf(FormatQuantite::groupe(m.stockApres)) << CellulePdf(m.motif)
          << CellulePdf(m.userNom);
        // Each cell is limited to two lines through maxLignes.
        for (CellulePdf &c : l)
            c.maxLignes = 2;
        t.ligne(l);
    }
    // The total is followed by counts for four types, each left out when zero. For example, 12
    // movements with 7 entries and 5 exits gives "12 mouvements  |  7 entr.  |  5 sort.".
    QStringList resume{pluriel(a.mouvements.size(), u"mouvement"_s)};
    const std::pair<const char16_t *, const char16_t *> comptes[] = {{u"entree", u"entr."},
                                                                     {u"sortie", u"sort."},
                                                                     {u"defectueux", u"déf."},
                                                                     {u"inventaire", u"inv."}};
    for (const auto &[type, abr] : comptes)
        if (const qsizetype n = compter(a.mouvements, QString::fromUtf16(type)))
            resume << QString::number(n) + u' ' + QString::fromUtf16(abr);
    // An empty first cell, then one spanning titres.size() − 1 columns: 7 with the type column and
    // 6 without, so the row covers the whole table.
    QList<CellulePdf> total{CellulePdf().surFond(QColor(0xE0, 0xE0, 0xE0)),
                            CellulePdf(resume.join(u"  |  "_s), int(titres.size()) - 1)
                                .enGras()
                                .surFond(QColor(0xE0, 0xE0, 0xE0))};
    t.ligne(total);
    doc.table(t);
    return doc.pdf();
}
