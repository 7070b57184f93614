/*
 * Builds the supply-order PDF with DocumentPdf, appending blocks top to bottom: the letterhead,
 * the title row, the supplier (with notes when present), the lines table, the packaging table once
 * received, the signatures and the legal notice. The page width picks between two Tailles sets and
 * two sets of column widths. estReceptionne picks between the ordered layout and the received
 * layout. signatures hands DocumentPdf a height function and a layout function, which must compute
 * the same stack. The result is the PDF's bytes.
 */
#include "core/utils/bon_commande_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"
#include "core/utils/pdf/mise_en_page_pdf.h"
#include "core/utils/pdf/pdf_font.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Every text, border, fill-free rule and signature line is black.
const QColor kNoir(Qt::black);

// Point sizes by role, in the order of the aggregate initialisers in generer: name, header, title,
// cell, small, packaging.
struct Tailles {
    qreal nom, entete, titre, cellule, petit, emballages;
};

// A centred black paragraph with no space after it; emballages reuses it, turned left, for its
// title.
StyleTexte centre(qreal taille, bool gras = false) {
    StyleTexte s;
    s.taille = taille;
    s.gras = gras;
    s.alignement = Qt::AlignHCenter;
    s.couleur = kNoir;
    s.espaceApres = 0;
    return s;
}

// The plural s starts at 2: 1 gives "(1 article)", 2 gives "(2 articles)" and 0 gives "(0
// article)".
QString articles(qsizetype n) {
    return u"TOTAUX  (%1 article%2)"_s.arg(n).arg(n >= 2 ? u"s"_s : QString());
}

// The designation is the only column added with colonne; every other column has a fixed width,
// wider on the large format.
TablePdf tableLignes(const StockAppro &a, bool recu, bool grand, const Tailles &t) {
    TablePdf table;
    StyleTablePdf &s = table.style();
    s.taillePolice = t.cellule;
    s.marge = 4;
    s.texte = kNoir;
    s.fondEntete = QColor(224, 224, 224);
    s.texteEntete = kNoir;
    s.zebre = QColor();
    s.bordure = kNoir;
    s.epaisseurBordure = 0.5;
    s.espaceAvant = 0;
    s.espaceApres = 0;
    const QColor fondTotal(238, 238, 238);
    // Header cells are bold and centred, except the first (the designation), which is
    // left-aligned; the list must not be empty, because of first().
    const auto entete = [&](const QStringList &textes) {
        QList<CellulePdf> c;
        for (const QString &x : textes)
            c << CellulePdf::enTaille(x, t.cellule, true).alignee(Qt::AlignHCenter);
        c.first().alignement = Qt::AlignLeft;
        table.entete(c);
    };
    // The total row takes its cells by value and makes each one bold on a light grey ground.
    const auto total = [&](QList<CellulePdf> c) {
        for (CellulePdf &x : c) {
            x.gras = true;
            x.fond = fondTotal;
        }
        table.ligne(c);
    };
    if (recu) {
        table.colonne(1, Qt::AlignLeft)
            .colonneFixe(grand ? 80 : 60, Qt::AlignHCenter)
            .colonneFixe(grand ? 75 : 55, Qt::AlignHCenter)
            .colonneFixe(grand ? 95 : 65, Qt::AlignRight)
            .colonneFixe(grand ? 95 : 65, Qt::AlignRight);
        entete({u"Désignation"_s, u"Unité"_s, u"Qté reçue"_s, u"Prix Unit."_s, u"Montant"_s});
        for (const StockApproLigne &l : a.lignes) {
            // Each amount is the shown quantity times the unit price, so 2.5 × 1200 prints 3000.
            const double q = l.quantiteAffichee();
            table.ligne(QStringList{l.produitNom, l.produitUnite, Formatters::quantite(q),
                                    Formatters::nombre(l.prixUnitaire),
                                    Formatters::nombre(q * l.prixUnitaire)});
        }
        // The stored total, whatever the printed amounts add up to.
        total({CellulePdf(articles(a.lignes.size())), CellulePdf(), CellulePdf(), CellulePdf(),
               CellulePdf(Formatters::nombre(a.montantTotal))});
    } else {
        table.colonne(1, Qt::AlignLeft)
            .colonneFixe(grand ? 115 : 90, Qt::AlignHCenter)
            .colonneFixe(grand ? 95 : 65, Qt::AlignHCenter)
            .colonneFixe(grand ? 78 : 54, Qt::AlignHCenter);
        entete({u"Désignation"_s, u"Unité"_s, u"Qté commandée"_s, u"Qté approuvée"_s});
        // somme adds every line's ordered quantity for the totals row; the approval column stays
        // blank for the supplier to fill in by hand.
        double somme = 0.0;
        for (const StockApproLigne &l : a.lignes) {
            somme += l.quantite;
            table.ligne(QStringList{l.produitNom, l.produitUnite, Formatters::quantite(l.quantite),
                                    QString()});
        }
        total({CellulePdf(articles(a.lignes.size())), CellulePdf(),
               CellulePdf(Formatters::quantite(somme)), CellulePdf()});
    }
    return table;
}

// Only packaging with something sent or returned is listed; when nothing is left, not even the
// title is printed.
void emballages(DocumentPdf &doc, const StockAppro &a, const Tailles &t) {
    QList<ApproEmballageLigne> lignes;
    for (const ApproEmballageLigne &e : a.emballages)
        if (e.qteEnvoyees > 0 || e.qteRetournees > 0)
            lignes << e;
    if (lignes.isEmpty())
        return;
    doc.espace(10);
    StyleTexte titre = centre(t.emballages, true);
    titre.alignement = Qt::AlignLeft;
    doc.texte(u"EMBALLAGES"_s, titre).espace(4);
    // The first column is fixed at 110 and the two counts at 60 each; the trailing colonne(1)
    // follows them.
    TablePdf table = TablePdf::libre(t.cellule);
    table.colonneFixe(110)
        .colonneFixe(60, Qt::AlignHCenter)
        .colonneFixe(60, Qt::AlignHCenter)
        .colonne(1);
    // The heading row is bold, with its first and last cells empty.
    table.ligne({CellulePdf(), CellulePdf::enTaille(u"Reçus"_s, t.cellule, true),
                 CellulePdf::enTaille(u"Rendus"_s, t.cellule, true), CellulePdf()});
    for (const ApproEmballageLigne &e : lignes)
        table.ligne(QStringList{e.nom + u" :"_s, Formatters::quantite(e.qteEnvoyees),
                                Formatters::quantite(e.qteRetournees), QString()});
    doc.table(table);
}

// The two signature blocks side by side, 40 points apart, each half of the width that
// leaves. A name wraps between its words inside its half, and the block grows with it; a
// word wider than the half is cut with « … » (MiseEnPagePdf::couper).
void signatures(DocumentPdf &doc, const QString &cave, const QString &fournisseur,
                const Tailles &t) {
    // An empty supplier name prints a dash; the shop's name is printed as given.
    const QStringList noms{cave, fournisseur.isEmpty() ? u"—"_s : fournisseur};
    // The two blocks share what remains after the 40-point gap: a 400-point zone gives 180 each.
    const auto largeurBloc = [](qreal largeur) { return (largeur - 40) / 2; };
    const auto lignesNoms = [t, noms](const MiseEnPagePdf &mp, qreal largeur) {
        const QFont fNom = mp.police(true, t.cellule);
        return QList<QList<MiseEnPagePdf::LigneTexte>>{mp.couper(noms[0], fNom, largeur),
                                                       mp.couper(noms[1], fNom, largeur)};
    };
    // Both rules stand level, under the taller of the two names.
    const auto hauteurNoms = [t](const MiseEnPagePdf &mp,
                                 const QList<QList<MiseEnPagePdf::LigneTexte>> &lignes) {
        qreal h = QFontMetricsF(mp.police(true, t.cellule)).height();
        for (const auto &l : lignes)
            h = qMax(h, MiseEnPagePdf::hauteur(l));
        return h;
    };
    // Both functions rebuild the names' lines at the width they are given and stack the same
    // parts: label, 4, names, 32, rule 0.5, 4, small line. A gap changed in the painter must be
    // changed in the height too.
    doc.dessin(
        [=](const MiseEnPagePdf &mp) {
            const QFontMetricsF lab(mp.police(false, t.cellule));
            const QFontMetricsF pet(mp.police(false, t.petit));
            const qreal noms = hauteurNoms(mp, lignesNoms(mp, largeurBloc(mp.zone().width())));
            // With a 12-point label, 12 points of names and a 10-point small line:
            // 12+4+12+32+0.5+4+10 = 74.5.
            return lab.height() + 4 + noms + 32 + 0.5 + 4 + pet.height();
        },
        [=](const MiseEnPagePdf &mp, const QRectF &cadre) {
            const QFont fLab = mp.police(false, t.cellule);
            const QFont fNom = mp.police(true, t.cellule);
            const QFont fPet = mp.police(false, t.petit);
            const qreal largeur = largeurBloc(cadre.width());
            const auto lignes = lignesNoms(mp, largeur);
            const qreal hNoms = hauteurNoms(mp, lignes);
            // Fonts and wrapped lines are worked out once per layout; the returned closure only
            // draws.
            return [=](QPainter &p) {
                const QStringList labels{u"Émis par"_s, u"Approuvé par le fournisseur"_s};
                p.setPen(kNoir);
                for (int i = 0; i < 2; ++i) {
                    // The second block starts one block width plus the 40-point gap to the right
                    // of the first.
                    const qreal x = cadre.left() + i * (largeur + 40);
                    qreal y = cadre.top();
                    p.setFont(fLab);
                    const qreal hLab = QFontMetricsF(fLab).height();
                    p.drawText(QRectF(x, y, largeur, hLab), Qt::AlignLeft, labels[i]);
                    y += hLab + 4;
                    MiseEnPagePdf::dessiner(p, lignes[i], fNom, kNoir, QRectF(x, y, largeur, hNoms),
                                            Qt::AlignLeft);
                    // 32 points are left for the handwritten signature above the rule.
                    y += hNoms + 32;
                    p.setPen(QPen(kNoir, 0.5));
                    p.drawLine(QPointF(x, y), QPointF(x + largeur, y));
                    y += 0.5 + 4;
                    p.setFont(fPet);
                    p.drawText(QRectF(x, y, largeur, QFontMetricsF(fPet).height()), Qt::AlignLeft,
                               u"Signature et cachet"_s);
                }
            };
        });
}

} // namespace

// The number is padded, never cut: 42 gives "BC-000042" and 1234567 gives "BC-1234567".
QString BonCommandePdf::numero(int approId) {
    return u"BC-"_s + QString::number(approId).rightJustified(6, u'0');
}

QByteArray BonCommandePdf::generer(const StockAppro &a, const ConfigCave &cave,
                                   const QString &format) {
    FormatPdf f = FormatPdf::depuisNom(
        format.isEmpty() ? (cave.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s) : format);
    f.marges = QMarginsF(20, 20, 20, 20);
    // The large sizes apply when the page is at least as wide as A4, so A4 takes them and A5 does
    // not.
    const bool grand = f.auMoinsLarge(FormatPdf::largeurA4);
    const Tailles t = grand ? Tailles{20, 12, 13, 11, 10, 12} : Tailles{16, 10, 11, 9, 8, 10};
    const bool recu = a.estReceptionne();

    DocumentPdf doc(f);
    doc.setPolices(loadPdfFont(false), loadPdfFont(true));
    doc.setNumerotation(false);
    doc.setTitre(numero(a.id));
    EnteteCavePdf{t.nom, t.entete}.ajouter(doc, cave);

    // Title row.
    const QDate jour = QDate::fromString(a.dateCommande.left(10), u"yyyy-MM-dd"_s);
    const QDate date = jour.isValid() ? jour : QDate::currentDate();
    TablePdf titre = TablePdf::libre(t.entete);
    titre.colonne(1).colonne(1, Qt::AlignRight);
    titre.ligne({CellulePdf::enTaille(recu ? u"FACTURE DE COMMANDE"_s : u"BON DE COMMANDE"_s,
                                      t.titre, true),
                 CellulePdf::enTaille(numero(a.id) + u"  —  "_s + date.toString(u"dd/MM/yyyy"_s),
                                      t.entete)});
    doc.espace(6).table(titre);

    // Parties.
    TablePdf parties = TablePdf::libre(t.cellule);
    const QString nom = a.fournisseurNom.isEmpty() ? u"Sans fournisseur"_s : a.fournisseurNom;
    // A second column for the notes appears only when there are notes.
    if (a.notes.isEmpty()) {
        parties.colonne(1);
        parties.ligne({CellulePdf::enTaille(u"Fournisseur :"_s, t.cellule)});
        parties.ligne({CellulePdf::enTaille(nom, t.cellule, true)});
    } else {
        parties.colonne(1).colonne(1);
        parties.ligne({CellulePdf::enTaille(u"Fournisseur :"_s, t.cellule),
                       CellulePdf::enTaille(u"Notes :"_s, t.cellule)});
        parties.ligne(
            {CellulePdf::enTaille(nom, t.cellule, true), CellulePdf::enTaille(a.notes, t.cellule)});
    }
    doc.espace(8).table(parties);

    doc.espace(10).table(tableLignes(a, recu, grand, t));
    if (recu)
        emballages(doc, a, t);
    doc.espace(28);
    signatures(doc, cave.nom, a.fournisseurNom, t);
    // The rule and the notice are printed only when a legal notice is set.
    if (!cave.mentionsLegales.isEmpty())
        doc.espace(16).filet(0.5, kNoir).espace(4).texte(cave.mentionsLegales, centre(t.petit));
    return doc.pdf();
}
