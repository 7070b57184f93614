/*
 * Builds the printed expense list as PDF bytes: the shop header and title through ListeCaissePdf,
 * a band with the period, one table row per expense, then the count and three totals. The page
 * format comes from its name, and whether it is at least A4 wide picks every font size and column
 * width in the file, the larger set on A4. The totals are summed while the rows are written, so
 * they cover exactly the expenses passed in.
 */
#include "depenses_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"
#include "screens/caisse/liste_caisse_pdf.h"

using namespace Qt::StringLiterals;

QByteArray construireDepensesPdf(const DepensesPdfArgs &a, const QString &format) {
    FormatPdf f = FormatPdf::depuisNom(format);
    f.marges = QMarginsF(22, 22, 22, 22);
    // Every size below branches on this flag; e.g. the shop name is set at 18 on A4 and 14
    // otherwise.
    const bool a4 = f.auMoinsLarge(FormatPdf::largeurA4);
    DocumentPdf doc(f);
    EnteteCavePdf entete;
    entete.tailleNom = a4 ? 18 : 14;
    entete.tailleLigne = a4 ? 11 : 9;
    ListeCaissePdf::ouvrir(doc, u"Dépenses de caisse"_s, entete, a.config);

    doc.espace(5);
    const QString periode =
        u"Du "_s + a.du.toString(u"dd/MM/yyyy"_s) + u" au "_s + a.au.toString(u"dd/MM/yyyy"_s);
    doc.table(EnteteCavePdf::ligneGaucheDroite(
        CellulePdf::enTaille(u"DÉPENSES DE CAISSE"_s, a4 ? 11 : 9, true),
        CellulePdf::enTaille(periode, a4 ? 10 : 8), a4 ? 11 : 9));
    doc.espace(8);

    TablePdf t;
    // Five columns: date, type and amount have fixed widths, while description and beneficiary
    // share the remaining width 3 to 2.
    t.colonneFixe(a4 ? 62 : 52, Qt::AlignHCenter)
        .colonne(3)
        .colonne(2, Qt::AlignHCenter)
        .colonneFixe(a4 ? 58 : 48, Qt::AlignHCenter)
        .colonneFixe(a4 ? 55 : 46, Qt::AlignRight);
    ListeCaissePdf::preparer(
        t, a4 ? 9.5 : 8, {u"Date"_s, u"Description"_s, u"Bénéficiaire"_s, u"Type"_s, u"Montant"_s});
    t.style().espaceApres = 0;
    double totalCaisse = 0;
    double totalComptable = 0;
    // Each amount goes to the till total when estCaisse() holds and to the accounting total
    // otherwise, so the two always add up to the grand total; e.g. 5 000 till plus 2 000
    // accounting prints Total : 7 000 FCFA.
    for (const Depense &d : a.depenses) {
        (d.estCaisse() ? totalCaisse : totalComptable) += d.montant;
        t.ligne(QList<CellulePdf>{CellulePdf(d.date.toString(u"dd/MM/yyyy"_s)),
                                  CellulePdf(d.description), CellulePdf(d.beneficiaire),
                                  CellulePdf(d.estCaisse() ? u"Caisse"_s : u"Comptable"_s),
                                  CellulePdf(Formatters::nombre(d.montant)).enGras()});
    }
    doc.table(t);

    const qreal tailleTotal = a4 ? 10 : 8.5;
    doc.espace(8);
    doc.table(EnteteCavePdf::ligneGaucheDroite(
        CellulePdf::enTaille(u"%1 dépense(s)"_s.arg(a.depenses.size()), a4 ? 9 : 7.5),
        CellulePdf::enTaille(u"Dép. caisse : "_s + Formatters::nombre(totalCaisse) + u" FCFA"_s,
                             tailleTotal, true),
        tailleTotal));
    // Writes one bold, black, right-aligned line at the totals' size after a 3-point gap, so the
    // two remaining totals stack under the till total.
    const auto aDroite = [&](const QString &texte) {
        StyleTexte st;
        st.taille = tailleTotal;
        st.gras = true;
        st.alignement = Qt::AlignRight;
        st.couleur = Qt::black;
        st.espaceApres = 0;
        doc.espace(3).texte(texte, st);
    };
    aDroite(u"Dép. comptables : "_s + Formatters::nombre(totalComptable) + u" FCFA"_s);
    aDroite(u"Total : "_s + Formatters::nombre(totalCaisse + totalComptable) + u" FCFA"_s);
    return doc.pdf();
}
