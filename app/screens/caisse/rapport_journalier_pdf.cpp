/*
 * Renders the daily report as a portrait PDF in A4 or A5, as chosen by the shop's invoice format
 * setting. construireRapportJournalierPdf writes a centred shop header, then four sections in
 * turn: drinks, customers, packaging sales and stock check. Each section opens through sectTitle
 * with a summary on the right, and the page ends with a printed-on footer. Tailles holds every
 * font size for both formats, so one flag switches the whole layout. mkTable and buildClientsTable
 * share the same grey-ruled table style, and an empty section prints one grey line instead of a
 * table.
 */
#include "rapport_journalier_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QColor kGris(0x75, 0x75, 0x75);
const QColor kFond(0xEE, 0xEE, 0xEE);
const QColor kFilet(0x9E, 0x9E, 0x9E);

// The sizes of one page format.
struct Tailles {
    // True for A4. Each size below picks its A4 or A5 value from this flag; table text, for
    // example, is 8.5 points against 7.
    bool a4;
    qreal nom() const { return a4 ? 16 : 12; }
    qreal ligne() const { return a4 ? 9 : 7.5; }
    qreal section() const { return a4 ? 10 : 8.5; }
    qreal titre() const { return a4 ? 12 : 10.5; }
    qreal table() const { return a4 ? 8.5 : 7; }
    qreal petit() const { return a4 ? 7.5 : 6; }
    qreal enteteClients() const { return a4 ? 7 : 5.5; }
};

QString n(double v) {
    return Formatters::nombre(v);
}
QString q(double v) {
    return Formatters::quantite(v);
}

// The style leaves no space after the text, so callers add spacing themselves through espace.
StyleTexte style(qreal taille, bool gras = false, Qt::Alignment a = Qt::AlignLeft,
                 const QColor &couleur = Qt::black) {
    StyleTexte s;
    s.taille = taille;
    s.gras = gras;
    s.alignement = a;
    s.couleur = couleur;
    s.espaceApres = 0;
    return s;
}

// A black rule in a band 16 points high.
void filet(DocumentPdf &doc, qreal epaisseur) {
    // Half the leftover height goes above the rule and half below it: a 1.5-point rule gets 7.25
    // points on each side.
    doc.espace((16 - epaisseur) / 2).filet(epaisseur, Qt::black).espace((16 - epaisseur) / 2);
}

// Adds 10 points above, then the upper-cased bold title on the left and the small grey summary on
// the right on one line, then 4 points below.
void sectTitle(DocumentPdf &doc, const Tailles &t, const QString &titre, const QString &resume) {
    doc.espace(10);
    CellulePdf g(titre.toUpper());
    g.gras = true;
    g.taille = t.section();
    CellulePdf d(resume);
    d.taille = t.petit();
    d.couleur = kGris;
    doc.table(EnteteCavePdf::ligneGaucheDroite(g, d, t.section()));
    doc.espace(4);
}

void sousTitre(DocumentPdf &doc, const Tailles &t, const QString &texte) {
    doc.texte(texte, style(t.table(), false, Qt::AlignLeft, kGris)).espace(2);
}

void vide(DocumentPdf &doc, const Tailles &t, const QString &texte) {
    doc.texte(texte, style(t.table(), false, Qt::AlignLeft, kGris));
}

// A ruled table: columns of fixed widths and one flex column, a grey header row, an optional
// grey total row.
void mkTable(DocumentPdf &doc, const Tailles &t, const QStringList &headers,
             const QList<Qt::Alignment> &aligns, const QList<QStringList> &rows,
             const QList<qreal> &cols, const QStringList &totalRow = {}) {
    TablePdf table;
    // cols, aligns and headers are read by the same index, so aligns needs at least as many
    // entries as cols.
    for (int i = 0; i < cols.size(); ++i) {
        // A negative width is the flex column's weight.
        if (cols[i] < 0)
            table.colonne(-cols[i], aligns[i]);
        else
            table.colonneFixe(cols[i], aligns[i]);
    }
    StyleTablePdf &s = table.style();
    s.taillePolice = t.table();
    s.texte = Qt::black;
    s.bordure = kFilet;
    s.fondEntete = kFond;
    s.texteEntete = Qt::black;
    s.zebre = QColor();
    s.marge = 3;
    s.espaceAvant = 0;
    s.espaceApres = 0;
    QList<CellulePdf> entete;
    for (const QString &h : headers)
        entete.append(CellulePdf(h).enGras());
    table.entete(entete);
    for (const QStringList &r : rows)
        table.ligne(r);
    // The default empty total row adds no total line; the payment-mode and stock tables pass none.
    if (!totalRow.isEmpty()) {
        QList<CellulePdf> total;
        for (const QString &c : totalRow)
            total.append(CellulePdf(c).enGras().surFond(kFond));
        table.ligne(total);
    }
    doc.table(table);
}

// The customers: nine cells per row of 16 points; a customer's own five cells span its
// packaging rows, so that they read as one block.
void buildClientsTable(DocumentPdf &doc, const Tailles &t, const QList<LigneClientJour> &clients) {
    TablePdf table;
    // The nine weights add up to 100: 21+4+10+10+9+21+8+9+8.
    const QList<QPair<qreal, Qt::Alignment>> cols{
        {21, Qt::AlignLeft},   {4, Qt::AlignHCenter}, {10, Qt::AlignRight},
        {10, Qt::AlignRight},  {9, Qt::AlignRight},   {21, Qt::AlignLeft},
        {8, Qt::AlignHCenter}, {9, Qt::AlignHCenter}, {8, Qt::AlignHCenter}};
    for (const auto &[poids, a] : cols)
        table.colonne(poids, a);
    StyleTablePdf &s = table.style();
    s.taillePolice = t.table();
    s.texte = Qt::black;
    s.bordure = kFilet;
    s.fondEntete = kFond;
    s.texteEntete = Qt::black;
    s.zebre = QColor();
    s.marge = 3;
    s.espaceAvant = 0;
    s.espaceApres = 0;
    QList<CellulePdf> entete;
    for (const QString &h : {u"Client"_s, u"Vts"_s, u"Achats"_s, u"Payé"_s, u"Impayé"_s,
                             u"Emballage"_s, u"Livrés"_s, u"Rendus"_s, u"Restants"_s}) {
        CellulePdf c(h);
        c.gras = true;
        // Header cells use the smaller enteteClients size and are limited to one line.
        c.taille = t.enteteClients();
        c.maxLignes = 1;
        entete.append(c);
    }
    // The header row is given the same height of 16 as the data rows.
    table.entete(entete, 16);
    for (const LigneClientJour &c : clients) {
        // A customer with no packaging still takes one row. With three packagings lignes is 3, and
        // each of the five customer cells spans those 3 rows.
        const int lignes = qMax(1, int(c.emballages.size()));
        const auto bloc = [&](const QString &texte, bool gras = false) {
            CellulePdf cell(texte, 1, lignes);
            cell.gras = gras;
            cell.maxLignes = 1;
            return cell;
        };
        QList<CellulePdf> premiere{bloc(c.clientNom, true), bloc(QString::number(c.nbVentes)),
                                   bloc(n(c.totalAchats)), bloc(n(c.totalPaye)),
                                   bloc(c.impaye() > 0 ? n(c.impaye()) : u"-"_s)};
        // With no packaging, a dash and three empty cells fill the four packaging columns, so the
        // row still has nine cells.
        if (c.emballages.isEmpty()) {
            premiere << CellulePdf(u"-"_s) << CellulePdf() << CellulePdf() << CellulePdf();
            table.ligne(premiere, 16);
            continue;
        }
        for (int i = 0; i < c.emballages.size(); ++i) {
            const LigneEmballageClient &e = c.emballages[i];
            // Only the first packaging row carries the five spanning customer cells. Later rows
            // hold just the four packaging cells, because the columns to their left are covered by
            // the spans from above.
            QList<CellulePdf> ligne = i == 0 ? premiere : QList<CellulePdf>();
            ligne << CellulePdf(e.emballageNom) << CellulePdf(q(e.qteLivree))
                  << CellulePdf(q(e.qteRendue)) << CellulePdf(q(e.qteRestante()));
            // Every cell in the row, the spanning ones included, is limited to one line.
            for (CellulePdf &cell : ligne)
                cell.maxLignes = 1;
            table.ligne(ligne, 16);
        }
    }
    doc.table(table);
}

} // namespace

// Both "especes" and "cash" map to Espèces, so the two stored keys print the same label.
QString libelleModeVenteEmballage(const QString &cle) {
    static const QHash<QString, QString> libelles{
        {u"especes"_s, u"Espèces"_s},   {u"mobile"_s, u"Mobile Money"_s},
        {u"virement"_s, u"Virement"_s}, {u"cheque"_s, u"Chèque"_s},
        {u"credit"_s, u"Crédit"_s},     {u"cash"_s, u"Espèces"_s}};
    return libelles.value(cle, cle);
}

QByteArray construireRapportJournalierPdf(const RapportJournalierPdfArgs &a) {
    // Any value other than exactly "A5" gives A4, and the page format chosen on the next line
    // follows the same flag.
    const Tailles t{a.config.formatFacture != u"A5"_s};
    FormatPdf f = FormatPdf::depuisNom(t.a4 ? u"A4"_s : u"A5"_s);
    // The margins are 28 points on every side, in both formats.
    f.marges = QMarginsF(28, 28, 28, 28);
    DocumentPdf doc(f);
    doc.setNumerotation(false);
    doc.setTitre(u"Rapport journalier"_s);
    const RapportJournalierData &d = a.data;
    const Qt::Alignment C = Qt::AlignHCenter, L = Qt::AlignLeft, R = Qt::AlignRight;

    // Header.
    doc.texte(a.config.nom.toUpper(), style(t.nom(), true, C));
    // The invoice header line is skipped when empty, and so is the address. The city is added
    // after a dash only when it is present.
    if (!a.config.enteteFacture.isEmpty())
        doc.texte(a.config.enteteFacture, style(t.ligne(), false, C));
    if (!a.config.adresse.isEmpty())
        doc.texte(a.config.ville.isEmpty() ? a.config.adresse
                                           : a.config.adresse + u" — "_s + a.config.ville,
                  style(t.ligne(), false, C));
    doc.espace(6);
    // Three rules of decreasing weight divide the page: 1.5 points under the header, 0.8 under the
    // date line and 0.5 above the footer.
    filet(doc, 1.5);
    doc.texte(u"RAPPORT JOURNALIER"_s, style(t.titre(), true, C)).espace(4);
    CellulePdf date(u"Date : "_s + d.date.toString(u"dd/MM/yyyy"_s));
    CellulePdf agent(u"Agent : "_s + a.agent);
    // The date goes on the left and the agent's name on the right, on one line.
    doc.table(EnteteCavePdf::ligneGaucheDroite(date, agent, t.ligne()));
    doc.espace(8);
    filet(doc, 0.8);

    // Drinks.
    sectTitle(doc, t, u"Boissons vendues"_s,
              u"%1 produit(s) — %2 FCFA"_s.arg(d.produits.size()).arg(n(d.totalBoissons())));
    if (d.produits.isEmpty()) {
        vide(doc, t, u"Aucune vente de boissons"_s);
    } else {
        QList<QStringList> rows;
        for (const LigneProduitVendu &p : d.produits)
            rows.append({p.nom, q(p.qte), q(p.qteRendue), q(p.qteRestante()), n(p.prixUnitaire),
                         n(p.montant)});
        // The product column is the flex one, with weight 2, and takes the leftover width. The
        // five other columns are fixed, narrower in A5.
        mkTable(doc, t,
                {u"Produit"_s, u"Qté livrée"_s, u"Qté rendue"_s, u"Restants"_s, u"Prix unit."_s,
                 u"Montant (FCFA)"_s},
                {L, C, C, C, R, R}, rows,
                t.a4 ? QList<qreal>{-2, 45, 45, 45, 58, 82} : QList<qreal>{-2, 30, 30, 30, 40, 58},
                {u"TOTAL"_s, {}, {}, {}, {}, n(d.totalBoissons())});
    }

    // Customers.
    sectTitle(doc, t, u"Clients du jour"_s,
              u"%1 client(s) — %2 vente(s)"_s.arg(d.clients.size()).arg(d.nbFolios()));
    // The customer table is built without mkTable because its cells span rows.
    if (d.clients.isEmpty())
        vide(doc, t, u"Aucune vente"_s);
    else
        buildClientsTable(doc, t, d.clients);

    // Packaging sales.
    sectTitle(doc, t, u"Ventes d'emballages"_s,
              u"%1 vente(s) — %2 FCFA"_s.arg(d.nbVentesEmb()).arg(n(d.totalEmb())));
    // The section shows its placeholder only when both lists are empty; either sub-table can print
    // on its own.
    if (d.emballagesVendus.isEmpty() && d.modesEmballage.isEmpty()) {
        vide(doc, t, u"Aucune vente d'emballages"_s);
    } else {
        if (!d.emballagesVendus.isEmpty()) {
            sousTitre(doc, t, u"Détail par emballage"_s);
            QList<QStringList> rows;
            for (const LigneEmballageVendu &e : d.emballagesVendus)
                rows.append({e.nom, q(e.qte), n(e.montant)});
            mkTable(doc, t, {u"Emballage"_s, u"Qté"_s, u"Montant (FCFA)"_s}, {L, C, R}, rows,
                    t.a4 ? QList<qreal>{-2, 55, 100} : QList<qreal>{-2, 38, 68},
                    {u"TOTAL"_s, {}, n(d.totalEmb())});
        }
        if (!d.modesEmballage.isEmpty()) {
            // These 8 points are added before the sub-title even when the detail table above is
            // absent.
            doc.espace(8);
            sousTitre(doc, t, u"Par mode de paiement"_s);
            QList<QStringList> rows;
            for (const LigneModeVenteEmb &m : d.modesEmballage)
                rows.append({libelleModeVenteEmballage(m.modePaiement), QString::number(m.nb),
                             n(m.total), n(m.paye), m.impaye > 0 ? n(m.impaye) : u"-"_s});
            mkTable(doc, t, {u"Mode"_s, u"Nb"_s, u"Total (FCFA)"_s, u"Payé"_s, u"Impayé"_s},
                    {L, C, R, R, R}, rows,
                    t.a4 ? QList<qreal>{-2, 28, 88, 80, 80} : QList<qreal>{-2, 19, 60, 54, 54});
        }
    }

    // Stock check.
    sectTitle(doc, t, u"Vérification stock"_s,
              u"Depuis le dernier arrêt — %1 produit(s)"_s.arg(a.stock.size()));
    if (a.stock.isEmpty()) {
        vide(doc, t, u"Aucun produit actif"_s);
    } else {
        QList<QStringList> rows;
        for (const RapportStockLigne &l : a.stock)
            rows.append({l.nom, l.stockArret ? q(*l.stockArret) : u"-"_s, q(l.entrees), q(l.vendus),
                         q(l.defectueux), q(l.stockActuel)});
        // The product column is flex with weight 3; the five quantity columns are fixed at 60
        // points in A4 or 40 in A5.
        mkTable(doc, t,
                {u"Boisson"_s, u"Stock initial"_s, u"Qté Entrée"_s, u"Qté Vendue"_s,
                 u"Qté Défectueux"_s, u"Stock Final"_s},
                {L, C, C, C, C, C}, rows,
                t.a4 ? QList<qreal>{-3, 60, 60, 60, 60, 60} : QList<qreal>{-3, 40, 40, 40, 40, 40});
    }

    // Footer.
    doc.espace(16);
    filet(doc, 0.5);
    // The print time comes from the args, not the clock, so the same args always render the same
    // footer.
    doc.texte(u"Imprimé le "_s + a.imprimeLe.toString(u"dd/MM/yyyy HH:mm"_s),
              style(t.petit(), false, C, kGris));
    return doc.pdf();
}
