/*
 * Builds the printed order history and returns it as PDF bytes. The page format comes from the
 * given name, with 20-point margins. The content is laid out in four steps: the shop header from
 * EnteteListePdf::cave, a borderless title block with the print date and a grey period/filter
 * line, a bordered six-column table with one row per order in the given order, and a shaded totals
 * row. Pages at least as wide as A4 get larger font sizes. The local helpers turn stored state
 * codes into labels and build cells that are each limited to one line.
 */
#include "screens/fournisseur/historique_commandes_pdf.h"

#include "core/utils/bon_commande_pdf.h"
#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_liste_pdf.h"
#include "core/utils/pdf/pdf_font.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QColor kNoir(Qt::black);

// Any code other than "recu", "partiel" or "annule", including an empty one, prints as "Commandé".
// This is the same mapping as ModeleAppros::texteEtat.
QString etat(const QString &statut) {
    if (statut == u"recu"_s)
        return u"Reçu"_s;
    if (statut == u"partiel"_s)
        return u"Partiel"_s;
    if (statut == u"annule"_s)
        return u"Annulé"_s;
    return u"Commandé"_s;
}

// "tous", or any value not listed, gives an empty string; the subtitle then shows only the period.
QString filtre(const QString &statut) {
    if (statut == u"en_cours"_s)
        return u"En cours"_s;
    if (statut == u"receptionne"_s)
        return u"Réceptionné"_s;
    if (statut == u"annule"_s)
        return u"Annulé"_s;
    return {};
}

// Every cell built here has maxLignes set to 1, and all text defaults to black.
CellulePdf cellule(const QString &texte, qreal taille, bool gras = false,
                   const QColor &couleur = kNoir) {
    CellulePdf c(texte);
    c.taille = taille;
    c.gras = gras;
    c.couleur = couleur;
    c.maxLignes = 1;
    return c;
}

} // namespace

QByteArray construireHistoriqueCommandesPdf(const HistoriqueCommandesPdfArgs &args,
                                            const QString &format) {
    FormatPdf f = FormatPdf::depuisNom(format);
    f.marges = QMarginsF(20, 20, 20, 20);
    // From A4 width up the sizes are 18, 11 and 10; below it they are 14, 9 and 8.5. The grey
    // subtitle, at tBase - 1, is therefore 10 or 8.
    const bool grand = f.auMoinsLarge(FormatPdf::largeurA4);
    const qreal tTitre = grand ? 18 : 14, tBase = grand ? 11 : 9, tTable = grand ? 10 : 8.5;

    DocumentPdf doc(f);
    doc.setPolices(loadPdfFont(false), loadPdfFont(true));
    doc.setTitre(u"Historique des commandes"_s);
    EnteteListePdf::cave(doc, args.config, tTitre, tBase);

    QStringList sousTitre{u"Du "_s + args.debut.toString(u"dd/MM/yyyy"_s),
                          u"Au "_s + args.fin.toString(u"dd/MM/yyyy"_s)};
    if (!filtre(args.statut).isEmpty())
        sousTitre << filtre(args.statut);
    // An invalid imprimeLe falls back to the current time.
    const QDateTime quand =
        args.imprimeLe.isValid() ? args.imprimeLe : QDateTime::currentDateTime();
    // A two-column grid with no borders, zebra, padding or spacing, so it only places the title on
    // the left and the print date on the right.
    TablePdf titre;
    titre.colonne(1).colonne(1, Qt::AlignRight);
    StyleTablePdf &st = titre.style();
    st.bordures = StyleTablePdf::Bordures::Aucune;
    st.zebre = QColor();
    st.marge = 0;
    st.espaceAvant = 0;
    st.espaceApres = 0;
    st.texte = kNoir;
    st.taillePolice = tBase;
    titre.ligne({cellule(u"HISTORIQUE DES COMMANDES"_s, tBase + 1, true),
                 cellule(quand.toString(u"dd/MM/yyyy"_s), tBase)});
    // The empty second cell keeps the row at two cells, matching the grid's two columns.
    titre.ligne({cellule(sousTitre.join(u"  •  "_s), tBase - 1, false, QColor(0x75, 0x75, 0x75)),
                 CellulePdf()});
    doc.espace(6).table(titre);

    TablePdf table;
    // The five fixed columns total 300 points; the supplier column is the only one set by weight
    // instead of a fixed width.
    table.colonneFixe(55, Qt::AlignHCenter)
        .colonneFixe(60, Qt::AlignHCenter)
        .colonne(1, Qt::AlignLeft)
        .colonneFixe(45, Qt::AlignHCenter)
        .colonneFixe(75, Qt::AlignRight)
        .colonneFixe(65, Qt::AlignHCenter);
    StyleTablePdf &s = table.style();
    s.taillePolice = tTable;
    s.marge = 4;
    s.texte = kNoir;
    s.fondEntete = QColor(0xE0, 0xE0, 0xE0);
    s.texteEntete = kNoir;
    s.zebre = QColor();
    s.bordure = kNoir;
    s.epaisseurBordure = 0.5;
    s.espaceAvant = 8;
    QList<CellulePdf> entete;
    for (const QString &t :
         {u"N° BC"_s, u"Date"_s, u"Fournisseur"_s, u"Art."_s, u"Montant"_s, u"État"_s})
        entete << cellule(t, tTable, true);
    table.entete(entete);
    // The total is summed in the same loop that writes the rows, so the totals row always matches
    // the rows printed; args.commandes is printed as given, with no filtering here.
    double total = 0.0;
    for (const StockAppro &a : args.commandes) {
        total += a.montantTotal;
        // Only the first ten characters, the date part, are read. A text not in yyyy-MM-dd form
        // gives an invalid QDate, which prints as an empty cell.
        const QDate jour = QDate::fromString(a.dateCommande.left(10), u"yyyy-MM-dd"_s);
        // A name too long for its column is cut at its edge; the figures are drawn whole.
        CellulePdf fournisseur =
            cellule(a.fournisseurNom.isEmpty() ? u"—"_s : a.fournisseurNom, tTable);
        fournisseur.rogner = true;
        table.ligne({cellule(BonCommandePdf::numero(a.id), tTable),
                     cellule(jour.toString(u"dd/MM/yyyy"_s), tTable), fournisseur,
                     cellule(QString::number(a.lignes.size()), tTable),
                     cellule(Formatters::nombre(a.montantTotal), tTable),
                     cellule(etat(a.statut), tTable)});
    }
    // Six cells, one per column: the order count sits under "Fournisseur" and the sum under
    // "Montant".
    QList<CellulePdf> totaux{cellule(u"TOTAUX"_s, tTable, true),
                             CellulePdf(),
                             cellule(u"%1 commande(s)"_s.arg(args.commandes.size()), tTable, true),
                             CellulePdf(),
                             cellule(Formatters::nombre(total), tTable, true),
                             CellulePdf()};
    for (CellulePdf &c : totaux)
        c.fond = QColor(0xEE, 0xEE, 0xEE);
    table.ligne(totaux);
    doc.table(table);
    return doc.pdf();
}
