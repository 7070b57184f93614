/*
 * Builds the drinks-flow PDF in two stages. planFluxPdf first picks the paper, orientation, text
 * size and rows per page, and Constructeur then draws page by page from that plan. The row
 * capacities it computes must therefore match the heights actually drawn. Each page gets the full
 * banner (first page) or a thin edition band (later pages), then its own table: the two-row
 * heading, its slice of rows with block cells spanning the rows of their category, and, on the
 * chosen page, the grand total.
 */
#include "flux_boissons_pdf.h"

#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/pdf_font.h"
#include "core/utils/pdf/table_pdf.h"
#include "flux_boissons_lignes.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

// Page sizes in points as the layout rules count them.
constexpr qreal largeurA4 = FormatPdf::largeurA4;
constexpr qreal hauteurA4 = FormatPdf::hauteurA4;
constexpr qreal largeurA5 = 419.53;

// The heights below feed both planFluxPdf's capacity sums and the drawing code; changing one
// without the other makes pages overflow or leave gaps.
constexpr qreal marge = 22;
// Total height of the first-page banner; bandeau pads its text rows and rule up to exactly this.
constexpr qreal hauteurBandeau = 46;
// The banner's three lines of text: name and title, address and period, edition time.
constexpr qreal hauteurTitreBandeau = 20;
constexpr qreal hauteurLigneBandeau = 11;
// The band on later pages together with its rule; bandeEdition draws its row 1.5 points shorter so
// the two take exactly this height.
constexpr qreal hauteurBandeEdition = 14;
constexpr qreal hauteurRubriques = 16;
constexpr qreal hauteurTitres = 26;
constexpr qreal hauteurLigne = 22;
// Room the grand total needs below the last row of a page.
constexpr qreal hauteurTotal = 32;
constexpr qreal hauteurPied = 16;
constexpr qreal epaisseurFilet = 1.5;

const QColor bleuFonce(26, 58, 92);
const QColor fondEntete(220, 227, 236);
const QColor fondTotal(238, 241, 245);

// Heading text and relative width of one report column.
struct ColonnePdf {
    QString titre;
    qreal largeur;
};

ColonnePdf colonnePdf(ColonneFlux c) {
    switch (c) {
    case ColonneFlux::Categorie:
        return {QStringLiteral("Catég."), 140};
    case ColonneFlux::Produit:
        return {QStringLiteral("Produit"), 300};
    case ColonneFlux::PrixAchat:
        return {QStringLiteral("P.Ach"), 65};
    case ColonneFlux::QteEntree:
        return {QStringLiteral("Qté Ent."), 65};
    case ColonneFlux::MontantEntree:
        return {QStringLiteral("Mt Ent"), 75};
    case ColonneFlux::TotalAchat:
        return {QStringLiteral("Mt Ent/Cat."), 95};
    case ColonneFlux::PrixVente:
        return {QStringLiteral("P.Vte"), 65};
    case ColonneFlux::QteVendue:
        return {QStringLiteral("Qté Vte"), 65};
    case ColonneFlux::MontantVendu:
        return {QStringLiteral("Mt Vendu"), 75};
    case ColonneFlux::TotalVendu:
        return {QStringLiteral("Mt Vendu/Cat."), 95};
    case ColonneFlux::QteDefect:
        return {QStringLiteral("Qté Defect."), 65};
    case ColonneFlux::MontantDefect:
        return {QStringLiteral("Mt Def."), 75};
    case ColonneFlux::TotalDefect:
        return {QStringLiteral("Mt Def/Cat."), 95};
    case ColonneFlux::QteTransferee:
        return {QStringLiteral("Qté Transf."), 70};
    case ColonneFlux::QteRecue:
        return {QStringLiteral("Qté Reçue"), 70};
    }
    return {};
}

// The groups of the two-level head, in column order.
struct Rubrique {
    QString titre;
    int colonnes;
};

// Each count is the number of columns colonnesFlux adds for that option (4 entries, 4 sales, 3
// defective, 2 transfers). The order matches too, so each heading sits over its own columns.
QList<Rubrique> rubriques(const OptionsFlux &o) {
    QList<Rubrique> r;
    if (o.entrees)
        r.append({QStringLiteral("ENTRÉES"), 4});
    if (o.ventes)
        r.append({QStringLiteral("VENTES"), 4});
    if (o.defectueux)
        r.append({QStringLiteral("RETRAITS DÉFECTUEUX"), 3});
    if (o.transferts)
        r.append({QStringLiteral("TRANSFERTS"), 2});
    return r;
}

CellulePdf cellule(const QString &texte, Qt::Alignment alignement, int maxLignes = 1) {
    CellulePdf c(texte);
    c.alignement = alignement;
    c.maxLignes = maxLignes;
    return c;
}

// A bold, centred, shaded cell in the dark blue, used for block totals and the grand-total row;
// colonnes lets it span several columns.
CellulePdf celluleTotal(const QString &texte, int colonnes = 1) {
    CellulePdf c = cellule(texte, Qt::AlignCenter).enGras().surFond(fondTotal);
    c.colonnes = colonnes;
    c.couleur = bleuFonce;
    return c;
}

StyleTablePdf styleTable(qreal taille) {
    StyleTablePdf s;
    s.taillePolice = taille;
    s.marge = 3;
    s.texte = Qt::black;
    s.fondEntete = fondEntete;
    s.texteEntete = bleuFonce;
    s.zebre = QColor();
    s.bordure = Qt::black;
    s.epaisseurBordure = 0.5;
    s.espaceAvant = 0;
    s.espaceApres = 0;
    return s;
}

// A borderless 7-point table with no cell margin, used for the banner and the edition band.
StyleTablePdf styleSansBordure() {
    StyleTablePdf s = styleTable(7);
    s.marge = 0;
    s.bordures = StyleTablePdf::Bordures::Aucune;
    return s;
}

// Holds everything derived from the arguments for one build. _args is a reference, so the
// arguments must outlive the builder; genererFluxPdfBytesV2 keeps them alive for the whole call.
// Members are initialised in declaration order and _plan reads _options and _flux, so those two
// must stay declared before it.
class Constructeur {
public:
    Constructeur(const FluxPdfArgs &args)
        : _args(args), _options{args.ventes, args.defectueux, args.entrees, args.transferts},
          _colonnes(colonnesFlux(_options)), _flux(aplatirFlux(args.categories)),
          _plan(
              planFluxPdf(args.config.formatFacture, _options.nombre(), int(_flux.lignes.size()))),
          _edition(QStringLiteral("Édité le : ") +
                   QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))) {}

    // Draws one table per page, each with its own heading. The page index runs to pageTotal, which
    // may be one past the last page of rows. That page gets n = 0 and holds only the heading and
    // the grand total.
    QByteArray construire() {
        FormatPdf format;
        format.taille = _plan.a5 ? QPageSize::A5 : QPageSize::A4;
        format.paysage = _plan.paysage;
        // The footer sits under the table area, in a band of its own above the margin.
        format.marges = QMarginsF(marge, marge, marge, marge + hauteurPied);
        DocumentPdf doc(format);
        const QFont normale = loadPdfFont(false);
        const QFont grasse = loadPdfFont(true);
        doc.setPolices(normale, grasse);
        doc.setTitre(QStringLiteral("Flux boissons"));
        doc.setStylePied(_plan.taille + 1, Qt::black);

        int premiere = 0;
        for (int page = 0; page < _plan.pages(); ++page) {
            if (page > 0)
                doc.sautDePage();
            if (page == 0)
                bandeau(doc);
            else
                bandeEdition(doc);
            const int n = page < _plan.lignesParPage.size() ? _plan.lignesParPage[page] : 0;
            doc.table(tablePage(premiere, n, page == _plan.pageTotal));
            premiere += n;
        }
        return doc.pdf();
    }

private:
    // Three two-column rows: shop name and title, address and period, then an empty cell and the
    // edition time. The rule and a spacer bring the banner to hauteurBandeau: 46 − 20 − 2×11 − 1.5
    // = 2.5 points of padding.
    void bandeau(DocumentPdf &doc) const {
        const ConfigCave &c = _args.config;
        const qreal petit = _plan.taille + 1;
        auto texte = [](const QString &t, qreal taille, bool gras, Qt::Alignment a) {
            CellulePdf cl = cellule(t, a | Qt::AlignVCenter);
            cl.taille = taille;
            cl.gras = gras;
            return cl;
        };
        const QString periode = QStringLiteral("Du %1 au %2")
                                    .arg(_args.debut.toString(QStringLiteral("dd/MM/yyyy")),
                                         _args.fin.toString(QStringLiteral("dd/MM/yyyy")));
        // The shop's name and address are cut at their half of the banner when too long.
        CellulePdf nom = texte(c.nom.trimmed().isEmpty() ? QStringLiteral("KORVANEL") : c.nom, 16,
                               true, Qt::AlignLeft);
        CellulePdf adresse = texte(c.adresse, petit, false, Qt::AlignLeft);
        nom.rogner = adresse.rogner = true;
        TablePdf t;
        t.style() = styleSansBordure();
        t.colonne(1).colonne(1);
        t.ligne({nom, texte(QStringLiteral("FLUX BOISSONS"), 16, true, Qt::AlignRight)},
                hauteurTitreBandeau);
        t.ligne({adresse, texte(periode, petit, false, Qt::AlignRight)}, hauteurLigneBandeau);
        t.ligne({CellulePdf(), texte(_edition, petit, false, Qt::AlignRight)}, hauteurLigneBandeau);
        doc.table(t);
        doc.filet(epaisseurFilet);
        doc.espace(hauteurBandeau - hauteurTitreBandeau - 2 * hauteurLigneBandeau - epaisseurFilet);
    }

    void bandeEdition(DocumentPdf &doc) const {
        TablePdf t;
        t.style() = styleSansBordure();
        t.colonne(1);
        CellulePdf c = cellule(_edition, Qt::AlignRight | Qt::AlignVCenter);
        c.taille = _plan.taille + 1;
        // 12.5 points of text plus the 1.5-point rule equal hauteurBandeEdition, the figure
        // planFluxPdf subtracts for later pages.
        t.ligne({c}, hauteurBandeEdition - epaisseurFilet);
        doc.table(t);
        doc.filet(epaisseurFilet);
    }

    // Holds rows [premiere, premiere + nombre) of the flattened report, then the grand total when
    // this is its page.
    TablePdf tablePage(int premiere, int nombre, bool avecTotal) const {
        TablePdf t;
        t.style() = styleTable(_plan.taille);
        for (ColonneFlux c : _colonnes)
            t.colonne(colonnePdf(c).largeur, alignementFlux(c));
        entete(t);
        for (int i = premiere; i < premiere + nombre; ++i)
            t.ligne(ligne(i, premiere, premiere + nombre), hauteurLigne);
        if (avecTotal)
            t.ligne(totalGeneral(), hauteurTotal);
        return t;
    }

    // In the top row, Catég. and Produit each span both heading rows (lignes = 2), followed by one
    // group title per option across its columns. The second row therefore starts at the third
    // column, hence mid(2).
    void entete(TablePdf &t) const {
        QList<CellulePdf> haut{cellule(colonnePdf(ColonneFlux::Categorie).titre, Qt::AlignCenter),
                               cellule(colonnePdf(ColonneFlux::Produit).titre, Qt::AlignCenter)};
        haut[0].lignes = haut[1].lignes = 2;
        for (const Rubrique &r : rubriques(_options)) {
            CellulePdf c = cellule(r.titre, Qt::AlignCenter);
            c.colonnes = r.colonnes;
            haut.append(c);
        }
        QList<CellulePdf> titres;
        for (ColonneFlux c : _colonnes.mid(2))
            titres.append(cellule(colonnePdf(c).titre, Qt::AlignCenter, 2));
        t.entete(haut, hauteurRubriques);
        t.entete(titres, hauteurTitres);
    }

    // Row `i` of the report drawn on the page holding rows [debutPage, finPage): the
    // block cells are written once, at the block's first row on this page.
    QList<CellulePdf> ligne(int i, int debutPage, int finPage) const {
        const LigneFlux &l = _flux.lignes[i];
        const GroupeFlux *g = groupeDe(i);
        // Block geometry is clipped to this page. Example: a block over rows [10, 25) on a page
        // holding [12, 24). debutBloc is 12, so row 12 writes the cells, suite is true and marks
        // them as continued, and they span min(25, 24) − 12 = 12 rows.
        const int debutBloc = qMax(g->debut, debutPage);
        const bool ouvreBloc = i == debutBloc;
        const bool suite = g->debut < debutPage;
        const int hauteurBloc = qMin(g->fin, finPage) - debutBloc;
        QList<CellulePdf> r;
        for (ColonneFlux c : _colonnes) {
            if (colonneDeBloc(c)) {
                // Other rows of the block leave these columns out because the spanning cell above
                // already covers them.
                if (!ouvreBloc)
                    continue;
                CellulePdf b;
                if (c == ColonneFlux::Categorie) {
                    b = cellule(pdfSafe(g->categorie), Qt::AlignCenter, 2)
                            .enGras()
                            .surFond(Qt::white);
                    if (suite)
                        b.note = QStringLiteral("(Suite)");
                } else {
                    b = celluleTotal(texteGroupeFlux(*g, c));
                    if (suite)
                        b.note = QStringLiteral("(rappel)");
                }
                b.lignes = hauteurBloc;
                r.append(b);
            } else if (c == ColonneFlux::Produit) {
                r.append(
                    cellule(pdfSafe(l.produitNom), Qt::AlignLeft | Qt::AlignVCenter, 2).enGras());
            } else {
                r.append(cellule(texteLigneFlux(l, c), alignementFlux(c)));
            }
        }
        return r;
    }

    // Sums straight from the categories: amounts from their totals, and transfer quantities from
    // each product, since blocks carry no transfer totals. The spans (2, then 4, 4, 3, 1 and 1)
    // line up with the columns from colonnesFlux.
    QList<CellulePdf> totalGeneral() const {
        double achat = 0, vendu = 0, defect = 0, transfere = 0, recu = 0;
        for (const ProduitSortiCategorie &c : _args.categories) {
            achat += c.totalAchat;
            vendu += c.totalVendu;
            defect += c.totalDefectueux;
            for (const ProduitSortiProduit &p : c.produits) {
                transfere += p.qteTransferee;
                recu += p.qteRecue;
            }
        }
        QList<CellulePdf> r{celluleTotal(QStringLiteral("TOTAL GÉNÉRAL"), 2)};
        if (_options.entrees)
            r.append(celluleTotal(montantFlux(achat), 4));
        if (_options.ventes)
            r.append(celluleTotal(montantFlux(vendu), 4));
        if (_options.defectueux)
            r.append(celluleTotal(montantFlux(defect), 3));
        if (_options.transferts)
            r << celluleTotal(quantiteFlux(transfere)) << celluleTotal(quantiteFlux(recu));
        return r;
    }

    // Linear search for the block holding a row; blocks from aplatirFlux cover every row.
    const GroupeFlux *groupeDe(int ligne) const {
        for (const GroupeFlux &g : _flux.groupes)
            if (ligne >= g.debut && ligne < g.fin)
                return &g;
        return &_flux.groupes.first(); // unreachable: every row belongs to a block
    }

    const FluxPdfArgs &_args;
    OptionsFlux _options;
    QList<ColonneFlux> _colonnes;
    FluxAplati _flux;
    PlanFluxPdf _plan;
    QString _edition;
};

} // namespace

// Worked case, A5 with two options: the page is landscape, so its height is largeurA5 = 419.53.
// The fixed parts take 2×22 + 16 + 16 + 26 = 102. The first page therefore holds floor((419.53 −
// 102 − 46) / 22) = 12 rows, and each later page holds floor((419.53 − 102 − 14) / 22) = 13.
PlanFluxPdf planFluxPdf(const QString &formatFacture, int nombreOptions, int nombreLignes) {
    PlanFluxPdf p;
    p.a5 = formatFacture == QLatin1String("A5");
    // Three or four options always mean landscape; two options mean landscape only on A5.
    p.paysage = nombreOptions >= 3 || (nombreOptions == 2 && p.a5);
    const qreal court = p.a5 ? largeurA5 : largeurA4;
    const qreal long_ = p.a5 ? largeurA4 : hauteurA4;
    const qreal largeur = p.paysage ? long_ : court;
    const qreal hauteur = p.paysage ? court : long_;
    p.taille = largeur >= largeurA4 ? 7 : 6;

    const qreal fixe = 2 * marge + hauteurPied + hauteurRubriques + hauteurTitres;
    p.capacitePremiere = int(std::floor((hauteur - fixe - hauteurBandeau) / hauteurLigne));
    p.capaciteSuivante = int(std::floor((hauteur - fixe - hauteurBandeEdition) / hauteurLigne));

    // The do-while guarantees one page entry even with zero rows. With 30 rows on the plan above,
    // the pages hold 12, 13 and 5.
    int reste = qMax(nombreLignes, 0);
    int capacite = p.capacitePremiere;
    do {
        const int n = qMin(reste, capacite);
        p.lignesParPage.append(n);
        reste -= n;
        if (reste > 0)
            capacite = p.capaciteSuivante;
    } while (reste > 0);
    const int derniere = int(p.lignesParPage.size()) - 1;
    // Checks the room left under the last row. With 30 rows, (13 − 5) × 22 = 176 ≥ 32, so the
    // total stays on page 2. With 25 rows the pages hold 12 and 13, nothing is left, and the total
    // moves to a page 2 that holds no rows.
    const bool place = (capacite - p.lignesParPage.last()) * hauteurLigne >= hauteurTotal;
    p.pageTotal = place ? derniere : derniere + 1;
    return p;
}

qreal largeurColonneFluxPdf(ColonneFlux colonne) {
    return colonnePdf(colonne).largeur;
}

QString pdfSafe(const QString &texte) {
    QString t = texte;
    // The pair is replaced first so a Windows line break gives one blank, not two.
    t.replace(QLatin1String("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.trimmed();
}

QByteArray genererFluxPdfBytesV2(const FluxPdfArgs &args) {
    return Constructeur(args).construire();
}

// args is captured by value, so the caller's copy may be destroyed before the worker finishes.
QFuture<QByteArray> genererFluxPdfEnArrierePlan(const FluxPdfArgs &args) {
    return QtConcurrent::run([args] { return genererFluxPdfBytesV2(args); });
}
