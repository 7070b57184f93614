/*
 * Builds the packaging-count printout as PDF bytes. It lays everything out top to bottom on one
 * DocumentPdf: the shop header and title line, then a cross table with one column per packaging
 * type and five rows, then a grid of pallet and plastic-crate boxes, and last a borderless closing
 * line with the two global figures. All font sizes come from one of two Tailles sets, chosen by
 * page size. styleNoir gives every table the same black look with a grey header.
 */
#include "compte_emballage_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_liste_pdf.h"
#include "core/utils/pdf/pdf_font.h"
#include "screens/stock/format_quantite.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// One font size per part of the page, in this order: shop name, header lines, title, column
// headers, pallet boxes, cross-table cells, closing line.
struct Tailles {
    qreal nom, lignes, titre, entete, boite, table, cloture;
};

// Black text and 0.5 borders under a light grey header, with espaceAvant at 0, so each caller sets
// the gap before its table itself through espace().
StyleTablePdf styleNoir(qreal taille) {
    StyleTablePdf s;
    s.taillePolice = taille;
    s.texte = Qt::black;
    s.fondEntete = QColor(224, 224, 224);
    s.texteEntete = Qt::black;
    s.zebre = QColor();
    s.bordure = Qt::black;
    s.epaisseurBordure = 0.5;
    s.espaceAvant = 0;
    return s;
}

} // namespace

QByteArray construireCompteEmballagePdf(const ConfigCave &config, const CompteEmballageCroise &c,
                                        const QString &format) {
    // The margins are forced to 20 on every side, whatever the named format carries.
    FormatPdf f = FormatPdf::depuisNom(format, true);
    f.marges = QMarginsF(20, 20, 20, 20);
    // Decided by page id: A4 landscape is the wide page.
    const bool large = f.taille == QPageSize::A4;
    // For example, an A4 page gets a 26 shop name and 10 table cells, while A5 gets 20 and 9.
    const Tailles t =
        large ? Tailles{26, 14, 15, 11, 10, 10, 16} : Tailles{20, 12, 13, 10, 9, 9, 14};

    DocumentPdf doc(f);
    doc.setPolices(loadPdfFont(false), loadPdfFont(true));
    doc.setNumerotation(false);
    doc.setTitre(u"Compte Emballage"_s);
    EnteteListePdf::cave(doc, config, t.nom, t.lignes);
    doc.espace(5).table(EnteteListePdf::ligneTitre(
        u"COMPTE EMBALLAGE"_s, QDateTime::currentDateTime(), t.titre, t.lignes));

    // With no packaging type, the cross table is left out entirely rather than printed with only
    // its label column.
    if (!c.colonnes.isEmpty()) {
        TablePdf table;
        // The label column is 100 wide, plus 48 per packaging type, so six types make the table
        // 388 wide.
        table.colonneFixe(100);
        for (int i = 0; i < c.colonnes.size(); ++i)
            table.colonneFixe(48, Qt::AlignHCenter);
        table.style() = styleNoir(t.table);
        QList<CellulePdf> tete{CellulePdf()};
        for (const auto &col : c.colonnes) {
            CellulePdf h(col.nom);
            h.gras = true;
            h.taille = t.entete;
            tete << h;
        }
        table.entete(tete);
        const QStringList libelles{u"En Stock"_s, u"En Boisson"_s, u"En Sutur Client"_s,
                                   u"En Sutur Affinité"_s};
        // Row r takes the r-th entry of q, so these labels must stay in the same order as the
        // array: stock, boisson, clients, affinite.
        for (int r = 0; r < 4; ++r) {
            QList<CellulePdf> l{CellulePdf(libelles[r]).enGras()};
            for (const auto &col : c.colonnes) {
                const double q[] = {col.stock, col.boisson, col.clients, col.affinite};
                l << CellulePdf(FormatQuantite::groupe(q[r]));
            }
            table.ligne(l);
        }
        const QColor clair(238, 238, 238);
        // The total row is bold on a lighter grey, and each of its cells shows that column's
        // total().
        QList<CellulePdf> total{CellulePdf(u"STOCK TOTAL EN"_s).enGras().surFond(clair)};
        for (const auto &col : c.colonnes)
            total << CellulePdf(FormatQuantite::groupe(col.total())).enGras().surFond(clair);
        table.ligne(total);
        doc.espace(8).table(table);
    }

    // The section appears as soon as there is at least one pallet or a plastic crate.
    if (!c.palettes.isEmpty() || c.plastique) {
        StyleTexte titre;
        titre.taille = t.entete;
        titre.gras = true;
        titre.couleur = Qt::black;
        doc.espace(6).texte(u"STOCK PALETTES & PLASTIQUE"_s, titre);
        // One framed box per pallet, then the plastic crate, wrapping five to a line.
        QList<QPair<QString, double>> boites;
        for (const auto &p : c.palettes)
            boites.append({p.nom.toUpper(), p.stock});
        if (c.plastique)
            boites.append({c.plastique->nom.toUpper(), c.plastique->stock});
        constexpr int parLigne = 5;
        TablePdf table;
        for (int i = 0; i < parLigne; ++i)
            table.colonne(1, Qt::AlignHCenter);
        table.style() = styleNoir(t.boite);
        // Example: seven boxes take two passes, at i = 0 and i = 5. The second line holds boxes 5
        // and 6 and three empty cells. Each pass adds a name row, then a quantity row.
        for (int i = 0; i < boites.size(); i += parLigne) {
            // Each box is a name over its quantity; empty cells fill the last line.
            QList<CellulePdf> noms, quantites;
            for (int k = i; k < i + parLigne; ++k) {
                CellulePdf n(k < boites.size() ? boites[k].first : QString());
                n.gras = true;
                CellulePdf q(k < boites.size() ? FormatQuantite::groupe(boites[k].second)
                                               : QString());
                q.gras = true;
                q.taille = t.lignes;
                noms << n;
                quantites << q;
            }
            table.ligne(noms);
            table.ligne(quantites);
        }
        doc.table(table);
    }

    // The closing line is always printed, even when there is no packaging at all, after a 0.5
    // rule.
    doc.espace(6).filet(0.5);
    TablePdf fin;
    fin.colonne(1).colonne(1, Qt::AlignRight);
    StyleTablePdf s = styleNoir(t.cloture);
    s.bordures = StyleTablePdf::Bordures::Aucune;
    fin.style() = s;
    fin.ligne(
        {CellulePdf(u"Stock global emballage : "_s + FormatQuantite::groupe(c.nbUnites)).enGras(),
         CellulePdf(u"Valeur totale emballage : "_s + Formatters::montant(c.valeurTotale))
             .enGras()});
    doc.table(fin);
    return doc.pdf();
}
