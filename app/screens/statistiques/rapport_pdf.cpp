/*
 * Builds the statistics report as PDF bytes. The format name gives the page; Echelle picks larger
 * or smaller font sizes and column widths depending on whether that page is at least as wide as
 * A4. buildRapportPdf writes, in order: the business header, the title and period, the
 * inflow/outflow table, the net cash band and the sales indicators. Then come optional sections:
 * payment modes, top products, packaging, and a monthly or daily breakdown. A closing line ends
 * the report. Every table starts from grille, so they share one style, and bande and section put
 * the bold bands and spacing around them.
 */
#include "rapport_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"

#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Grey fills headings, titles and total rows; the pale blue-grey fills only the net cash band.
const QColor kGris(0xE0, 0xE0, 0xE0);
const QColor kBleuGris(0xF0, 0xF4, 0xF8);

// `large` chooses between two sizes for each text role. petit(grand, petit) does the same for any
// pair of widths, e.g. petit(70, 55) gives 70 on wide pages.
struct Echelle {
    bool large;
    qreal nom() const { return large ? 20 : 15; }
    qreal entete() const { return large ? 13 : 10; }
    qreal periode() const { return large ? 12 : 9; }
    qreal cellule() const { return large ? 10 : 8.5; }
    qreal finDroite() const { return large ? 11 : 9; }
    qreal finGauche() const { return large ? 10 : 8; }
    qreal petit(qreal grand, qreal petit) const { return large ? grand : petit; }
};

QString montant(double v, const QString &devise) {
    // With no currency configured, amounts read in FCFA.
    return Formatters::nombre(v) + u" "_s + (devise.isEmpty() ? u"FCFA"_s : devise);
}

QString quantite(double x) {
    // Whole quantities show no decimals (12.0 gives "12"); others show one (2.5 gives "2.5").
    return x == std::floor(x) ? QString::number(static_cast<qint64>(x))
                              : QString::number(x, 'f', 1);
}

QString part(double valeur, double total) {
    // A zero or negative total gives "0 %"; 25 out of 200 gives "12.5 %".
    return total > 0.0 ? QString::number(valeur / total * 100.0, 'f', 1) + u" %"_s : u"0 %"_s;
}

CellulePdf cellule(const QString &texte, Qt::Alignment a = Qt::AlignLeft) {
    return CellulePdf(texte).alignee(a);
}

// The report's common table: a thin black grid, white rows, grey bold centred headings.
TablePdf grille(const Echelle &e) {
    TablePdf t;
    StyleTablePdf &s = t.style();
    s.taillePolice = e.cellule();
    s.marge = 4;
    s.texte = Qt::black;
    s.fondEntete = kGris;
    s.texteEntete = Qt::black;
    s.zebre = QColor();
    s.bordure = Qt::black;
    s.epaisseurBordure = 0.5;
    // No space before or after, so bands and tables touch; callers add gaps with doc.espace.
    s.espaceAvant = 0;
    s.espaceApres = 0;
    return t;
}

void entetes(TablePdf &t, const QStringList &textes) {
    QList<CellulePdf> c;
    for (const QString &x : textes)
        c << cellule(x, Qt::AlignHCenter).enGras();
    t.entete(c);
}

// A bold line across the page on a band: section titles, totals under a table.
void bande(DocumentPdf &doc, const Echelle &e, const QString &gauche, const QString &droite,
           const QColor &fond = kGris) {
    TablePdf t = grille(e);
    // A null string on the right means one cell across the whole width. The test is on null, not
    // empty, so an empty but non-null right text still gets two columns.
    if (droite.isNull()) {
        t.colonne(1).ligne(QList<CellulePdf>{cellule(gauche).enGras().surFond(fond)});
    } else {
        t.colonne(1).colonne(1, Qt::AlignRight);
        t.ligne(QList<CellulePdf>{cellule(gauche).enGras().surFond(fond),
                                  cellule(droite, Qt::AlignRight).enGras().surFond(fond)});
    }
    doc.table(t);
}

void section(DocumentPdf &doc, const Echelle &e, const QString &titre, const TablePdf &table,
             const std::function<void()> &apres = {}) {
    // Order: title band, a 4-point gap, the table, then the optional follow-up (a total band)
    // right under the table, and a 10-point gap.
    bande(doc, e, titre, QString());
    doc.espace(4).table(table);
    if (apres)
        apres();
    doc.espace(10);
}

// Each share is taken against `kpis.caPaye`, which is also the amount on the TOTAL row. The TOTAL
// count is the sum of the mode counts, and its percentage is the fixed text "100 %".
TablePdf tableModes(const RapportStatsArgs &a, const Echelle &e) {
    TablePdf t = grille(e);
    t.colonne(3).colonneFixe(50).colonne(2.5).colonneFixe(52);
    entetes(t, {u"Mode"_s, u"Nb ventes"_s, u"Montant"_s, u"%"_s});
    int nb = 0;
    for (const StatModePaiement &m : a.modes) {
        nb += m.nb;
        t.ligne(
            QList<CellulePdf>{cellule(m.label()), cellule(QString::number(m.nb), Qt::AlignHCenter),
                              cellule(montant(m.montant, a.config.devise), Qt::AlignRight).enGras(),
                              cellule(part(m.montant, a.kpis.caPaye), Qt::AlignHCenter)});
    }
    t.ligne(QList<CellulePdf>{
        cellule(u"TOTAL"_s).enGras().surFond(kGris),
        cellule(QString::number(nb), Qt::AlignHCenter).enGras().surFond(kGris),
        cellule(montant(a.kpis.caPaye, a.config.devise), Qt::AlignRight).enGras().surFond(kGris),
        cellule(u"100 %"_s, Qt::AlignHCenter).enGras().surFond(kGris)});
    return t;
}

TablePdf tableProduits(const RapportStatsArgs &a, const Echelle &e) {
    TablePdf t = grille(e);
    t.colonneFixe(24)
        .colonne(4)
        .colonneFixe(e.petit(70, 55))
        .colonneFixe(e.petit(40, 32))
        .colonneFixe(e.petit(110, 88));
    entetes(t, {u"N°"_s, u"Produit"_s, u"Catégorie"_s, u"Qté"_s, u"CA"_s});
    // Ranks start at 1 and follow the list's order.
    for (int i = 0; i < a.topProduits.size(); ++i) {
        const StatProduit &p = a.topProduits.at(i);
        t.ligne(QList<CellulePdf>{
            cellule(QString::number(i + 1), Qt::AlignHCenter), cellule(p.nom), cellule(p.categorie),
            cellule(quantite(p.qteVendue), Qt::AlignHCenter),
            cellule(montant(p.caTtc, a.config.devise), Qt::AlignRight).enGras()});
    }
    return t;
}

TablePdf tableEmballages(const RapportStatsArgs &a, const Echelle &e) {
    TablePdf t = grille(e);
    t.colonneFixe(24)
        .colonne(4)
        .colonneFixe(e.petit(45, 36))
        .colonneFixe(e.petit(70, 55))
        .colonneFixe(e.petit(110, 88));
    entetes(t, {u"N°"_s, u"Emballage"_s, u"Ventes"_s, u"Qté"_s, u"CA"_s});
    for (int i = 0; i < a.topEmballages.size(); ++i) {
        const StatEmballageVendu &v = a.topEmballages.at(i);
        t.ligne(QList<CellulePdf>{
            cellule(QString::number(i + 1), Qt::AlignHCenter), cellule(v.nom),
            cellule(QString::number(v.nbVentes), Qt::AlignHCenter),
            cellule(quantite(v.qteVendue), Qt::AlignHCenter),
            cellule(montant(v.montant, a.config.devise), Qt::AlignRight).enGras()});
    }
    return t;
}

// Groups the days by calendar month and sums sales, amount and paid amount. A day in the same
// month as the last group is added directly. Otherwise the existing groups are searched, so a
// month met again out of order doesn't get a second row. Days in January, January, then February
// give two rows.
TablePdf tableMensuelle(const RapportStatsArgs &a, const Echelle &e) {
    struct Mois {
        QDate premier;
        int nb = 0;
        double ca = 0;
        double paye = 0;
    };
    QList<Mois> mois;
    for (const StatCaveJour &j : a.jours) {
        const QDate d = j.jour.date();
        if (mois.isEmpty() || mois.last().premier.year() != d.year() ||
            mois.last().premier.month() != d.month()) {
            // Groups keep the order of their first day; a month met again joins its group.
            auto it = std::find_if(mois.begin(), mois.end(), [&](const Mois &m) {
                return m.premier.year() == d.year() && m.premier.month() == d.month();
            });
            if (it == mois.end()) {
                // The group keeps the first day met only for its year and month, which the "MMM
                // yyyy" label uses.
                mois << Mois{d};
                it = mois.end() - 1;
            }
            it->nb += j.nbVentes;
            it->ca += j.caTtc;
            it->paye += j.caPaye;
            continue;
        }
        mois.last().nb += j.nbVentes;
        mois.last().ca += j.caTtc;
        mois.last().paye += j.caPaye;
    }
    const QLocale fr(QLocale::French, QLocale::France);
    TablePdf t = grille(e);
    t.colonne(2).colonneFixe(50).colonne(2).colonne(2);
    entetes(t, {u"Mois"_s, u"Nb ventes"_s, u"CA total"_s, u"Encaissé"_s});
    for (const Mois &m : mois)
        t.ligne(QList<CellulePdf>{cellule(fr.toString(m.premier, u"MMM yyyy"_s)),
                                  cellule(QString::number(m.nb), Qt::AlignHCenter),
                                  cellule(Formatters::nombre(m.ca), Qt::AlignRight).enGras(),
                                  cellule(Formatters::nombre(m.paye), Qt::AlignRight)});
    return t;
}

TablePdf tableJournaliere(const RapportStatsArgs &a, const Echelle &e) {
    TablePdf t = grille(e);
    t.colonneFixe(e.petit(62, 50)).colonneFixe(44).colonne(2).colonne(2).colonne(2);
    entetes(t, {u"Date"_s, u"Nb ventes"_s, u"CA total"_s, u"Encaissé"_s, u"Créances"_s});
    // One row per day, in the order given. Receivables here are `caTtc − caPaye`, with no floor.
    for (const StatCaveJour &j : a.jours)
        t.ligne(QList<CellulePdf>{cellule(j.jour.date().toString(u"dd/MM/yyyy"_s)),
                                  cellule(QString::number(j.nbVentes), Qt::AlignHCenter),
                                  cellule(Formatters::nombre(j.caTtc), Qt::AlignRight).enGras(),
                                  cellule(Formatters::nombre(j.caPaye), Qt::AlignRight),
                                  cellule(Formatters::nombre(j.caTtc - j.caPaye), Qt::AlignRight)});
    return t;
}

} // namespace

QString nomFichierRapport(const QDate &debut, const QDate &fin) {
    // Dates use dashes, so the name holds no slashes: "Stats_dd-MM-yyyy_dd-MM-yyyy.pdf".
    return u"Stats_"_s + debut.toString(u"dd-MM-yyyy"_s) + u"_"_s + fin.toString(u"dd-MM-yyyy"_s) +
           u".pdf"_s;
}

QByteArray buildRapportPdf(const RapportStatsArgs &a, const QString &format) {
    FormatPdf f = FormatPdf::depuisNom(format);
    f.marges = QMarginsF(24, 24, 24, 24);
    // `large` is true for formats at least as wide as A4, which selects the larger fonts and
    // columns.
    const Echelle e{f.auMoinsLarge(FormatPdf::largeurA4)};
    const QString &devise = a.config.devise;
    const auto m = [&](double v) { return montant(v, devise); };
    const StatKpis &k = a.kpis;

    DocumentPdf doc(f);
    doc.setTitre(u"Rapport de statistiques"_s);
    doc.setStylePied(8, Qt::black);
    // The print date is computed once and captured, so every page's footer shows the same date
    // next to "Page n/total".
    const QString imprime = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    doc.setPied(
        [imprime](int page, int pages) {
            return u"Imprimé le %1  •  Page %2/%3"_s.arg(imprime).arg(page).arg(pages);
        },
        Qt::AlignRight, 0.5);

    EnteteCavePdf entete;
    entete.tailleNom = e.nom();
    entete.tailleLigne = e.entete();
    entete.espaceFilet = 6;
    entete.ajouter(doc, a.config);

    doc.espace(6).table(EnteteCavePdf::ligneGaucheDroite(
        CellulePdf::enTaille(u"RAPPORT DE STATISTIQUES"_s, e.entete(), true),
        CellulePdf::enTaille(u"Du "_s + a.debut.toString(u"dd/MM/yyyy"_s) + u" au "_s +
                                 a.fin.toString(u"dd/MM/yyyy"_s),
                             e.periode()),
        e.entete()));
    doc.espace(10);
    bande(doc, e, u"INDICATEURS CLÉS"_s, QString());
    doc.espace(4);

    // Inflows and outflows side by side, with their totals.
    // "ENTRÉES" and "SORTIES" each over two columns.
    TablePdf flux = grille(e);
    flux.colonne(3).colonne(2, Qt::AlignRight).colonne(3).colonne(2, Qt::AlignRight);
    {
        // Each heading spans two columns, its label column and its amount column.
        CellulePdf entrees(u"ENTRÉES"_s, 2);
        CellulePdf sorties(u"SORTIES"_s, 2);
        flux.ligne(QList<CellulePdf>{entrees.alignee(Qt::AlignHCenter).enGras().surFond(kGris),
                                     sorties.alignee(Qt::AlignHCenter).enGras().surFond(kGris)});
    }
    QList<CellulePdf> tete;
    for (const QString &x : {u"Désignation"_s, u"Montant"_s, u"Désignation"_s, u"Montant"_s})
        tete << cellule(x, Qt::AlignHCenter).enGras().surFond(kGris);
    flux.ligne(tete);
    // Five paired rows. "Vers. Compte" has no outflow counterpart, so it gets its own row with
    // empty right-hand cells.
    const QList<std::tuple<QString, double, QString, double>> lignes{
        {u"Ventes reçues"_s, k.caPaye, u"Dép. caisse"_s, k.depCaisse},
        {u"Vers. client"_s, k.versementsClient, u"Dép. comptables"_s, k.depComptable},
        {u"Vers. affinité"_s, k.versementsAffinite, u"Retours boisson"_s, k.retours},
        {u"Pmt emballages"_s, k.paiementsEmballages, u"Déconsignation"_s, k.consigne},
        {u"Vente emballages"_s, k.caEmbPaye, u"Avoir affinité"_s, k.avoir}};
    for (const auto &[le, ve, ls, vs] : lignes)
        flux.ligne(QList<CellulePdf>{cellule(le), cellule(m(ve), Qt::AlignRight).enGras(),
                                     cellule(ls), cellule(m(vs), Qt::AlignRight).enGras()});
    flux.ligne(QList<CellulePdf>{cellule(u"Vers. Compte"_s),
                                 cellule(m(k.versCompte), Qt::AlignRight).enGras(), cellule({}),
                                 cellule({})});
    // The inflow total includes both collected packaging sales (`caEmbPaye`) and packaging
    // payments. The net cash band takes StatKpis::netEspeces, not these two totals.
    const double entreesTotal = k.caPaye + k.caEmbPaye + k.versementsClient + k.versementsAffinite +
                                k.paiementsEmballages + k.versCompte;
    const double sortiesTotal = k.depCaisse + k.depComptable + k.retours + k.consigne + k.avoir;
    flux.ligne(QList<CellulePdf>{cellule(u"TOTAL ENTRÉES"_s).enGras().surFond(kGris),
                                 cellule(m(entreesTotal), Qt::AlignRight).enGras().surFond(kGris),
                                 cellule(u"TOTAL SORTIES"_s).enGras().surFond(kGris),
                                 cellule(m(sortiesTotal), Qt::AlignRight).enGras().surFond(kGris)});
    doc.table(flux);
    bande(doc, e, u"Net Espèces"_s, m(k.netEspeces()), kBleuGris);

    TablePdf ventes = grille(e);
    ventes.colonne(3).colonne(2, Qt::AlignRight).colonne(3).colonne(2, Qt::AlignRight);
    // An empty period gives a basket of 0 rather than a division by zero.
    const double panier = k.nbVentes < 1 ? 0.0 : k.caTtc / k.nbVentes;
    const QList<std::tuple<QString, QString, QString, QString>> indicateurs{
        {u"CA Période"_s, m(k.caTtc), u"Créances"_s, m(k.caTtc - k.caPaye)},
        {u"Nb Ventes"_s, QString::number(k.nbVentes), u"Panier moyen"_s, m(panier)},
        {u"CA Emballages"_s, m(k.caEmb), u"Emb. encaissé"_s, m(k.caEmbPaye)},
        {u"Ventes emb."_s, QString::number(k.nbVentesEmb), u"Créances emb."_s,
         m(std::max(0.0, k.caEmb - k.caEmbPaye))}};
    for (const auto &[l1, v1, l2, v2] : indicateurs)
        ventes.ligne(QList<CellulePdf>{cellule(l1), cellule(v1, Qt::AlignRight).enGras(),
                                       cellule(l2), cellule(v2, Qt::AlignRight).enGras()});
    doc.table(ventes);
    doc.espace(10);

    // Each section appears only when its list has entries. The product and packaging totals sum
    // only the rows listed.
    if (!a.modes.isEmpty())
        section(doc, e, u"RÉPARTITION PAR MODE DE PAIEMENT"_s, tableModes(a, e));
    if (!a.topProduits.isEmpty()) {
        double total = 0;
        for (const StatProduit &p : a.topProduits)
            total += p.caTtc;
        section(doc, e, u"TOP PRODUITS BOISSONS"_s, tableProduits(a, e),
                [&] { bande(doc, e, u"TOTAL TOP %1"_s.arg(a.topProduits.size()), m(total)); });
    }
    if (!a.topEmballages.isEmpty()) {
        double total = 0;
        for (const StatEmballageVendu &v : a.topEmballages)
            total += v.montant;
        section(doc, e, u"EMBALLAGES VENDUS"_s, tableEmballages(a, e),
                [&] { bande(doc, e, u"TOTAL EMBALLAGES"_s, m(total)); });
    }
    if (!a.jours.isEmpty()) {
        // A gap of more than 31 days between start and end switches to monthly rows. A `daysTo` of
        // exactly 31, i.e. 32 calendar days, stays daily.
        if (a.debut.daysTo(a.fin) > 31)
            section(doc, e, u"ÉVOLUTION MENSUELLE DU CA"_s, tableMensuelle(a, e));
        else
            section(doc, e, u"ÉVOLUTION JOURNALIÈRE DU CA"_s, tableJournaliere(a, e));
    }

    // Closing line: the number of days with data and the sales count on the left, the period's
    // sales amount on the right.
    doc.espace(8).table(EnteteCavePdf::ligneGaucheDroite(
        CellulePdf::enTaille(u"%1 jour(s)  •  %2 vente(s)"_s.arg(a.jours.size()).arg(k.nbVentes),
                             e.finGauche()),
        CellulePdf::enTaille(u"CA Période : "_s + m(k.caTtc), e.finDroite(), true), e.finDroite()));
    return doc.pdf();
}
