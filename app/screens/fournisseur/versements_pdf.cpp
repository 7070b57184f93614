/*
 * Writes the printed supplier payments list as a PDF. construireVersementsPdf picks the margins
 * and one set of sizes from the page width, then writes the shop header, a title row with the
 * print day, and a filter line when filters are set. It marks all of that to repeat on each page,
 * registers a foot carrying the totals of the whole list, and writes one table row per movement.
 * TotauxVersements::de sums the amounts by their type text, and those sums feed the foot.
 */
#include "screens/fournisseur/versements_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"
#include "core/utils/pdf/pdf_font.h"
#include "screens/fournisseur/pied_versements_pdf.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QColor kNoir(Qt::black);
const QColor kGris(0x75, 0x75, 0x75);

// Font sizes followed by the three fixed column widths; one set is used for A4 and wider, another
// for smaller pages.
struct Tailles {
    qreal nom, info, titre, date, filtre, table, totalLibelle, soldeLibelle, solde;
    qreal colDate, colType, colMontant;
};

// The amount with the shop's grouping and no currency sign.
QString montant(double valeur) {
    return Formatters::nombre(valeur);
}

// Centred black text with 2 points after it unless the caller says otherwise.
StyleTexte style(qreal taille, bool gras = false, const QColor &couleur = kNoir,
                 Qt::Alignment alignement = Qt::AlignHCenter) {
    StyleTexte s;
    s.taille = taille;
    s.gras = gras;
    s.couleur = couleur;
    s.alignement = alignement;
    s.espaceApres = 2;
    return s;
}

// The shop name always comes first, in capitals and bold; each other header line is written only
// when it has content.
void enteteCave(DocumentPdf &doc, const ConfigCave &c, const Tailles &t) {
    doc.texte(c.nom.toUpper(), style(t.nom, true));
    if (!c.enteteFacture.isEmpty())
        doc.texte(c.enteteFacture, style(t.info));
    if (!c.adresse.isEmpty() || !c.ville.isEmpty()) {
        QString adresse = c.adresse;
        if (!c.ville.isEmpty())
            adresse += u" - "_s + c.ville;
        doc.texte(adresse, style(t.info));
    }
    QStringList contacts;
    // The landline gets a "Tél" prefix and the mobiles are shown bare; empty numbers are skipped.
    if (!c.telephone.isEmpty())
        contacts << u"Tél : "_s + c.telephone;
    for (const QString &m : {c.mobile1, c.mobile2, c.mobile3})
        if (!m.isEmpty())
            contacts << m;
    if (!contacts.isEmpty())
        doc.texte(contacts.join(u"  —  "_s), style(t.info));
    QStringList legal;
    if (!c.rccm.isEmpty())
        legal << u"RCCM : "_s + c.rccm;
    if (!c.ifu.isEmpty())
        legal << u"IFU : "_s + c.ifu;
    if (!legal.isEmpty())
        doc.texte(legal.join(u"  —  "_s), style(t.info));
    // A thick rule closes the shop header.
    doc.espace(4).filet(1.5, kNoir);
}

// Returns an empty text when no filter is set, and the caller then writes no filter line. A
// missing bound of the period shows as "…".
QString ligneFiltres(const VersementsPdfArgs &a) {
    const auto jour = [](const std::optional<QDate> &d) {
        return d ? d->toString(u"dd/MM/yyyy"_s) : u"…"_s;
    };
    QStringList parts;
    if (a.debut || a.fin)
        parts << u"Période : "_s + jour(a.debut) + u" → "_s + jour(a.fin);
    if (!a.fournisseurNom.isEmpty())
        parts << u"Fournisseur : "_s + a.fournisseurNom;
    if (a.type)
        parts << u"Type : "_s + (*a.type == u"debit"_s ? u"Débit"_s : u"Paiement"_s);
    return parts.join(u"   |   "_s);
}

TablePdf tableMouvements(const QList<FournisseurTransaction> &liste, const Tailles &t) {
    // Date, type and amount have fixed widths; supplier and reason share the rest in a 2 : 1.5
    // ratio.
    TablePdf table;
    table.colonneFixe(t.colDate, Qt::AlignHCenter)
        .colonne(2, Qt::AlignLeft)
        .colonneFixe(t.colType, Qt::AlignHCenter)
        .colonne(1.5, Qt::AlignLeft)
        .colonneFixe(t.colMontant, Qt::AlignRight);
    StyleTablePdf &s = table.style();
    s.taillePolice = t.table;
    s.marge = 4;
    s.texte = kNoir;
    s.fondEntete = QColor(0xEE, 0xEE, 0xEE);
    s.texteEntete = kNoir;
    s.zebre = QColor();
    s.bordure = QColor(0xBD, 0xBD, 0xBD);
    s.epaisseurBordure = 0.5;
    s.espaceAvant = 0; // the page header ends with its own space
    table.entete(QList<CellulePdf>{CellulePdf(u"Date"_s).alignee(Qt::AlignHCenter),
                                   CellulePdf(u"Fournisseur"_s), CellulePdf(u"Type"_s),
                                   CellulePdf(u"Motif"_s), CellulePdf(u"Montant"_s)});
    for (const FournisseurTransaction &tr : liste) {
        // Rows whose type is anything but "paiement" are labelled "Débit" in the table.
        const bool paiement = tr.type == u"paiement"_s;
        CellulePdf m(montant(tr.montant));
        // Payment amounts are set in bold so they stand out from debits.
        m.gras = paiement;
        table.ligne({CellulePdf(tr.createdAt.toString(u"dd/MM/yyyy"_s)),
                     CellulePdf(tr.fournisseurNom),
                     CellulePdf(paiement ? u"Paiement"_s : u"Débit"_s),
                     CellulePdf(tr.motif.isEmpty() ? u"—"_s : tr.motif), m});
    }
    return table;
}

} // namespace

// Example: debits of 500 and 300 and one payment of 200 give debits 800, payments 200 and a
// balance of 600.
TotauxVersements TotauxVersements::de(const QList<FournisseurTransaction> &transactions) {
    TotauxVersements t;
    for (const FournisseurTransaction &tr : transactions) {
        // Any other type counts in neither total.
        if (tr.type == u"debit"_s)
            t.debits += tr.montant;
        else if (tr.type == u"paiement"_s)
            t.paiements += tr.montant;
    }
    return t;
}

QByteArray construireVersementsPdf(const VersementsPdfArgs &args, const QString &format) {
    FormatPdf f = FormatPdf::depuisNom(format);
    // Pages at least as wide as A4 get the larger sizes and a 30-point margin; smaller ones get
    // 20.
    const bool grand = f.auMoinsLarge(FormatPdf::largeurA4);
    const qreal marge = grand ? 30 : 20;
    f.marges = QMarginsF(marge, marge, marge, marge);
    const Tailles t = grand ? Tailles{18, 11, 13, 10, 9, 10, 10, 9, 13, 68, 60, 90}
                            : Tailles{14, 9, 11, 9, 8, 8.5, 9, 8, 11, 56, 50, 75};

    DocumentPdf doc(f);
    doc.setPolices(loadPdfFont(false), loadPdfFont(true));
    doc.setTitre(u"Versements fournisseurs"_s);
    doc.setStylePied(8, kGris);
    enteteCave(doc, args.config, t);

    const QDateTime quand =
        args.imprimeLe.isValid() ? args.imprimeLe : QDateTime::currentDateTime();
    doc.espace(4).table(EnteteCavePdf::ligneGaucheDroite(
        CellulePdf::enTaille(u"VERSEMENTS FOURNISSEURS"_s, t.titre, true),
        CellulePdf::enTaille(quand.toString(u"dd/MM/yyyy"_s), t.date), t.date));
    const QString filtres = ligneFiltres(args);
    if (!filtres.isEmpty())
        doc.espace(3).texte(filtres, style(t.filtre, false, kGris, Qt::AlignLeft));
    // Each page opens with all of the above, and the table's column headings under it.
    doc.espace(4).repeterEnTete();
    // The foot shows the totals of the whole list, computed once, not those of the rows on each
    // page.
    const TotauxVersements totaux = TotauxVersements::de(args.transactions);
    doc.piedDePages([&](DocumentPdf &pied) {
        PiedVersementsPdf{t.totalLibelle, t.soldeLibelle, t.solde}.ajouter(pied, totaux);
    });
    doc.table(tableMouvements(args.transactions, t));
    return doc.pdf();
}
