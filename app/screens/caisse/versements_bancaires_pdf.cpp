/*
 * Builds the bank deposit list as PDF bytes: the shop's header, a title line with the period and
 * print time, then one table of deposits ending with a shaded total row. Text sizes are larger
 * when the page is at least as wide as landscape A4, smaller on a narrower page.
 */
#include "versements_bancaires_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"
#include "screens/caisse/liste_caisse_pdf.h"
#include "screens/caisse/modes_versement.h"

using namespace Qt::StringLiterals;

QByteArray construireVersementsBancairesPdf(const VersementsBancairesPdfArgs &a,
                                            const QString &format) {
    FormatPdf f = FormatPdf::depuisNom(format, true);
    f.marges = QMarginsF(20, 20, 20, 20);
    // The large sizes go with a page at least as wide as landscape A4.
    const bool grand = f.auMoinsLarge(FormatPdf::hauteurA4);
    DocumentPdf doc(f);
    EnteteCavePdf entete;
    // On a wide page this gives a 20-point name and 12-point lines; on a narrower one, 15 and 10.
    entete.tailleNom = grand ? 20 : 15;
    entete.tailleLigne = grand ? 12 : 10;
    entete.espaceEntete = 3;
    entete.espaceLigne = 2;
    entete.espaceFilet = 5;
    ListeCaissePdf::ouvrir(doc, u"Versements bancaires"_s, entete, a.config);

    doc.espace(5);
    CellulePdf titre(u"VERSEMENTS BANCAIRES"_s);
    titre.gras = true;
    titre.taille = grand ? 13 : 11;
    CellulePdf periode(u"Du "_s + a.du.toString(u"dd/MM/yyyy"_s) + u" au "_s +
                       a.au.toString(u"dd/MM/yyyy"_s) + u"  |  Imprimé le "_s +
                       a.imprimeLe.toString(u"dd/MM/yyyy HH:mm"_s));
    periode.taille = grand ? 11 : 9;
    // Title on the left, period and print time on the right, in one row.
    doc.table(EnteteCavePdf::ligneGaucheDroite(titre, periode, grand ? 11 : 9));
    doc.espace(8);

    TablePdf t;
    // The date gets a fixed width of 72; the other columns share the rest by weight, bank and
    // account taking 2 each against 1.2 to 1.5 for the others.
    t.colonneFixe(72)
        .colonne(2)
        .colonne(2)
        .colonne(1.2, Qt::AlignHCenter)
        .colonne(1.5, Qt::AlignRight)
        .colonne(1.5, Qt::AlignHCenter)
        .colonne(1.5, Qt::AlignHCenter);
    ListeCaissePdf::preparer(
        t, grand ? 9 : 8,
        {u"Date"_s, u"Banque"_s, u"Compte"_s, u"Mode"_s, u"Montant"_s, u"Référence"_s, u"Agent"_s});
    // Summed in the same loop that writes the rows, so the total matches exactly the rows printed;
    // an empty list gives 0 and "0 versement(s)".
    double total = 0;
    for (const VersementBancaire &v : a.versements) {
        total += v.montant;
        t.ligne(QList<CellulePdf>{CellulePdf(v.date.toString(u"dd/MM/yyyy"_s)),
                                  CellulePdf(v.banqueNom).enGras(),
                                  CellulePdf(v.compteNumero.isEmpty() ? u"-"_s : v.compteNumero),
                                  CellulePdf(ModesVersement::libelle(v.mode)),
                                  CellulePdf(Formatters::nombre(v.montant)).enGras(),
                                  CellulePdf(v.reference.isEmpty() ? u"-"_s : v.reference),
                                  CellulePdf(v.agentNom.value_or(u"-"_s))});
    }
    const QColor fondTotal(0xEE, 0xEE, 0xEE);
    QList<CellulePdf> ligneTotal{CellulePdf(u"TOTAL"_s).enGras(),
                                 CellulePdf(u"%1 versement(s)"_s.arg(a.versements.size())).enGras(),
                                 CellulePdf(),
                                 CellulePdf(),
                                 CellulePdf(Formatters::nombre(total)).enGras(),
                                 CellulePdf(),
                                 CellulePdf()};
    // Every cell of the total row, empty ones included, gets the grey background, so the row reads
    // as one band.
    for (CellulePdf &c : ligneTotal)
        c.fond = fondTotal;
    t.ligne(ligneTotal);
    doc.table(t);
    return doc.pdf();
}
