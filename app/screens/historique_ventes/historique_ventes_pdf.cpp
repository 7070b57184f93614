/*
 * Turns stored sale codes into display labels and builds the sales history printout: the shop
 * header, a line with the title on the left and the period on the right, a six-column table of the
 * given sales, and a closing line with the sale count and the summed amount. Every font size and
 * fixed column width depends on whether the page format is at least as wide as A4. The title is
 * built from the status and mode filters, and the rows use the same LibellesVente functions, so
 * the heading and the rows agree.
 */
#include "historique_ventes_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"
#include "core/utils/pdf/entete_liste_pdf.h"

using namespace Qt::StringLiterals;

namespace LibellesVente {

// Both "cash" and "especes" give "Espèces". A code that is not listed comes back unchanged, so an
// unknown mode prints as its raw code.
QString mode(const QString &mode) {
    if (mode == u"tous"_s)
        return u"Tous"_s;
    if (mode == u"cash"_s || mode == u"especes"_s)
        return u"Espèces"_s;
    if (mode == u"mobile"_s)
        return u"Mobile"_s;
    if (mode == u"carte"_s)
        return u"Carte"_s;
    if (mode == u"virement"_s)
        return u"Virement"_s;
    if (mode == u"credit"_s)
        return u"Crédit"_s;
    return mode;
}

QString statut(const QString &statut) {
    // Both the accented and the unaccented spelling of closed are accepted. Any other status,
    // "tous" included, is returned as it is.
    if (statut == u"ferme"_s || statut == u"fermé"_s)
        return u"Réglé"_s;
    if (statut == u"annule"_s)
        return u"Annulé"_s;
    return statut;
}

// Example: statut "annule" and mode "cash" give "HISTORIQUE DES VENTES — ANNULÉES — ESPÈCES". Only
// the unaccented "ferme" adds the settled suffix. "tous" adds nothing for either filter.
QString titre(const QString &statut, const QString &mode) {
    QString t = u"HISTORIQUE DES VENTES"_s;
    if (statut == u"ferme"_s)
        t += u" — RÉGLÉES"_s;
    else if (statut == u"annule"_s)
        t += u" — ANNULÉES"_s;
    if (mode != u"tous"_s)
        t += u" — "_s + LibellesVente::mode(mode).toUpper();
    return t;
}

} // namespace LibellesVente

QByteArray construireHistoriqueVentesPdf(const HistoriqueVentesPdfArgs &a, const QString &format) {
    FormatPdf f = FormatPdf::depuisNom(format);
    f.marges = QMarginsF(24, 24, 24, 24);
    // large drives every size choice below: formats at least A4 wide get the bigger fonts and
    // columns, and narrower ones get the smaller set.
    const bool large = f.auMoinsLarge(FormatPdf::largeurA4);
    DocumentPdf doc(f);
    doc.setNumerotation(false);
    doc.setTitre(u"Historique des ventes"_s);

    EnteteListePdf::cave(doc, a.config, large ? 20 : 15, large ? 13 : 10);
    doc.espace(6);
    QString periode =
        u"Du "_s + a.du.toString(u"dd/MM/yyyy"_s) + u" au "_s + a.au.toString(u"dd/MM/yyyy"_s);
    // The search text is trimmed, so a query made only of spaces adds nothing to the period line.
    const QString recherche = a.recherche.trimmed();
    if (!recherche.isEmpty())
        periode += u"  |  \""_s + recherche + u"\""_s;
    doc.table(EnteteCavePdf::ligneGaucheDroite(
        CellulePdf::enTaille(LibellesVente::titre(a.statut, a.mode), large ? 11 : 9, true),
        CellulePdf::enTaille(periode, large ? 12 : 9).alignee(Qt::AlignRight), large ? 12 : 9));
    doc.espace(8);

    // The six columns follow the header row: number, date, client, amount, mode and status. The
    // client column is the only one added with colonne instead of a fixed width.
    TablePdf t;
    t.colonneFixe(large ? 50 : 40, Qt::AlignHCenter)
        .colonneFixe(54)
        .colonne(1)
        .colonneFixe(large ? 58 : 46, Qt::AlignRight)
        .colonneFixe(large ? 54 : 42, Qt::AlignHCenter)
        .colonneFixe(large ? 46 : 36, Qt::AlignHCenter);
    StyleTablePdf &s = t.style();
    s.taillePolice = large ? 10 : 8.5;
    s.marge = 4;
    s.texte = Qt::black;
    s.bordure = Qt::black;
    s.zebre = QColor();
    s.espaceAvant = 0;
    s.espaceApres = 0;
    QList<CellulePdf> titres;
    for (const QString &h : {u"N°"_s, u"Date"_s, u"Client"_s, u"Montant"_s, u"Mode"_s, u"Statut"_s})
        titres.append(CellulePdf(h).enGras().surFond(QColor(0xD0, 0xD8, 0xE4)));
    t.ligne(titres);
    // total adds the montantTotal of every printed row, so it matches the amount column. With no
    // sales the count line reads "0 vente(s)".
    double total = 0.0;
    for (const LigneHistorique &v : a.ventes) {
        total += v.montantTotal;
        t.ligne(QList<CellulePdf>{
            CellulePdf(QString::number(v.id)), CellulePdf(v.createdAt.toString(u"dd/MM/yyyy"_s)),
            CellulePdf(v.clientNom), CellulePdf(Formatters::nombre(v.montantTotal)).enGras(),
            CellulePdf(LibellesVente::mode(v.modePaiement)),
            CellulePdf(LibellesVente::statut(v.statut))});
    }
    doc.table(t);

    doc.espace(8);
    doc.table(EnteteCavePdf::ligneGaucheDroite(
        CellulePdf::enTaille(u"%1 vente(s)"_s.arg(a.ventes.size()), large ? 10 : 8),
        CellulePdf::enTaille(u"Total période : "_s + Formatters::nombre(total) + u" FCFA"_s,
                             large ? 11 : 9, true)
            .alignee(Qt::AlignRight),
        large ? 11 : 9));
    return doc.pdf();
}
