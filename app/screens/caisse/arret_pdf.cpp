/*
 * Builds the one-page closing PDF from two sources. ArretPdf::arret fills a Contenu from the
 * snapshot the counting dialog confirmed, and ArretPdf::arretHistorique fills one from a stored
 * closing; both hand it to construire. construire lays it out top to bottom: shop header, title,
 * date and agent line, optional period, the ENTREES and SORTIES columns side by side, the system
 * net and per-mode totals, one counting line per mode with its signed gap, optional notes, and a
 * footer pushed to the page bottom. Every font size comes from Tailles, chosen once by `grand`.
 */
#include "arret_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/entete_cave_pdf.h"
#include "core/utils/pdf/format_pdf.h"
#include "core/utils/pdf/mise_en_page_pdf.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

const QColor kNoir(Qt::black);
const QColor kGris(0x75, 0x75, 0x75);
const QColor kVert(0x2E, 0x7D, 0x32);
const QColor kRouge(0xD3, 0x2F, 0x2F);
const QString kDateHeure = u"dd/MM/yyyy HH:mm"_s;

struct Tailles {
    qreal nom, lignes, titre, info, section, tete, montant, ecart, pied;
};

// Sizes in points, in the order of Tailles' fields: name, header lines, title, info line, section
// titles, column heads, amounts, gaps, footer. The A5 set is smaller in every field.
Tailles tailles(bool grand) {
    if (grand)
        return {18, 11, 13, 10, 11, 9, 10, 9, 9};
    return {14, 9, 11, 8.5, 9, 7.5, 8.5, 7.5, 7.5};
}

QString fcfa(double montant) {
    return Formatters::nombre(montant) + u" FCFA"_s;
}

// A zero or positive gap gets an explicit "+"; a negative one gets no prefix, so its sign is
// whatever the formatted number carries.
QString ecartTexte(double ecart) {
    return (ecart >= 0 ? u"+"_s : QString()) + fcfa(ecart);
}

// Absent or blank-only text prints as "-"; any other text is printed as given, untrimmed.
QString ouTiret(const std::optional<QString> &texte) {
    return texte && !texte->trimmed().isEmpty() ? *texte : u"-"_s;
}

// One amount line of a column, or its separator.
struct LigneMontant {
    QString libelle;
    double montant = 0;
    bool gras = false;
    // A separator line prints neither label nor amount: placer draws a rule across the column and
    // moves down 6.5 points.
    bool separateur = false;
};

struct Colonne {
    QString titre;
    QColor couleur;
    QList<LigneMontant> lignes;
};

struct Comptage {
    QString libelle;
    double compte;
    // Counted minus expected; its sign picks the colour in ligneComptage.
    double ecart;
};

// What both closing documents print, from the snapshot or from the stored closing.
struct Contenu {
    QString gauche, droite;
    QString periode; // empty: no period line
    Colonne entrees, sorties;
    // Printed on the bold "NET SYSTEME" line, with the four mode totals listed beneath it.
    double net = 0;
    double mobile = 0, carte = 0, virement = 0, cheque = 0;
    QList<Comptage> comptages;
    QString notes;
};

void titreSect(DocumentPdf &doc, const QString &texte, const Tailles &t) {
    StyleTexte s;
    s.taille = t.section;
    s.gras = true;
    s.couleur = kNoir;
    s.espaceApres = 4;
    // Section titles are upper-cased and preceded by 8 points of space.
    doc.espace(8).texte(texte.toUpper(), s);
}

void ligne(DocumentPdf &doc, const QString &libelle, double montant, const Tailles &t,
           bool gras = false) {
    TablePdf r = TablePdf::libre(t.montant, 0, 2);
    r.colonne(1).colonne(1, Qt::AlignRight);
    CellulePdf a(libelle), b(fcfa(montant));
    a.gras = b.gras = gras;
    doc.table(r.ligne({a, b}));
}

void ligneComptage(DocumentPdf &doc, const Comptage &c, const Tailles &t, bool grand) {
    TablePdf r = TablePdf::libre(t.montant, 0, 2);
    // Label, counted amount, a 10-point gap, then the signed gap. Only the label column has no
    // fixed width, so amounts line up from row to row (110/100 on A4, 85/75 on A5).
    r.colonne(1)
        .colonneFixe(grand ? 110 : 85, Qt::AlignRight)
        .colonneFixe(10)
        .colonneFixe(grand ? 100 : 75, Qt::AlignRight);
    CellulePdf ecart(ecartTexte(c.ecart));
    // A zero gap is shown green, like a surplus.
    ecart.couleur = c.ecart >= 0 ? kVert : kRouge;
    ecart.taille = t.ecart;
    doc.table(
        r.ligne({CellulePdf(c.libelle), CellulePdf(fcfa(c.compte)).enGras(), CellulePdf(), ecart}));
}

void sep(DocumentPdf &doc) {
    doc.espace(3).filet(0.5, kNoir).espace(3);
}

// The ENTREES and SORTIES columns side by side, 10 points apart, top-aligned.
void deuxColonnes(DocumentPdf &doc, const Colonne &gauche, const Colonne &droite,
                  const Tailles &t) {
    // Layout records what to draw into Trace and Filet lists; painting happens later, in the
    // closure that deuxColonnes returns.
    struct Trace {
        QList<MiseEnPagePdf::LigneTexte> texte;
        QFont police;
        QColor couleur;
        QRectF cadre;
        Qt::Alignment alignement;
    };
    struct Filet {
        QLineF ligne;
    };
    // Lays one column out from `x`; answers its height.
    const auto placer = [t](const MiseEnPagePdf &mp, const Colonne &col, qreal x, qreal y0,
                            qreal largeur, QList<Trace> *traces, QList<Filet> *filets) {
        qreal y = y0;
        const QFont tete = mp.police(true, t.tete);
        const auto lt = mp.couper(col.titre, tete, largeur);
        if (traces)
            traces->append({lt, tete, col.couleur, QRectF(x, y, largeur, 0), Qt::AlignLeft});
        y += MiseEnPagePdf::hauteur(lt) + 2;
        for (const LigneMontant &l : col.lignes) {
            if (l.separateur) {
                if (filets)
                    filets->append({QLineF(x, y + 3.25, x + largeur, y + 3.25)});
                y += 6.5;
                continue;
            }
            const QFont police = mp.police(l.gras, t.montant);
            const auto montant = mp.couper(fcfa(l.montant), police, largeur);
            // The amount is wrapped first, at full width. The label gets the width left after the
            // amount's first line, less 4 points and never under 10. For example, a 200-point
            // column with a 60-point amount leaves 136 for the label.
            const qreal lm = montant.isEmpty() ? 0 : montant.first().largeur;
            const auto libelle = mp.couper(l.libelle, police, qMax(10.0, largeur - lm - 4));
            // The row takes the taller of label and amount, so a wrapped label pushes the next row
            // down.
            const qreal h = qMax(MiseEnPagePdf::hauteur(libelle), MiseEnPagePdf::hauteur(montant));
            if (traces) {
                traces->append(
                    {libelle, police, kNoir, QRectF(x, y + 2, largeur, h), Qt::AlignLeft});
                traces->append(
                    {montant, police, kNoir, QRectF(x, y + 2, largeur, h), Qt::AlignRight});
            }
            y += h + 4;
        }
        return y - y0;
    };
    // For the height request, both columns are measured at the origin with half the zone width
    // less the 10-point gap; the taller one sets the block height so neither is cut.
    const auto hauteur = [=](const MiseEnPagePdf &mp) {
        const qreal l = (mp.zone().width() - 10) / 2;
        return qMax(placer(mp, gauche, 0, 0, l, nullptr, nullptr),
                    placer(mp, droite, 0, 0, l, nullptr, nullptr));
    };
    doc.dessin(hauteur, [=](const MiseEnPagePdf &mp, const QRectF &cadre) {
        // At draw time the width comes from the given frame. The right column starts l + 10 points
        // to the right of the left one.
        const qreal l = (cadre.width() - 10) / 2;
        QList<Trace> traces;
        QList<Filet> filets;
        placer(mp, gauche, cadre.left(), cadre.top(), l, &traces, &filets);
        placer(mp, droite, cadre.left() + l + 10, cadre.top(), l, &traces, &filets);
        // The traces are captured by value because painting runs after this layout call returns.
        return DocumentPdf::Dessin([traces, filets](QPainter &p) {
            for (const Trace &tr : traces)
                MiseEnPagePdf::dessiner(p, tr.texte, tr.police, tr.couleur, tr.cadre,
                                        tr.alignement);
            p.setPen(QPen(kNoir, 0.5));
            for (const Filet &f : filets)
                p.drawLine(f.ligne);
        });
    });
}

// The rule and "Imprimé le …" at the foot of the page, below whatever space is left.
void pied(DocumentPdf &doc, const QDateTime &imprimeLe, const Tailles &t) {
    const QString texte = u"Imprimé le "_s + imprimeLe.toString(kDateHeure);
    // 6 points for the rule and its gap, plus the text wrapped at 1000 points, wide enough that
    // the short line does not break.
    const auto besoin = [=](const MiseEnPagePdf &mp) {
        return 6 + MiseEnPagePdf::hauteur(mp.couper(texte, mp.police(false, t.pied), 1000));
    };
    // Asking for at least everything the page has left makes the block fill the remaining space,
    // which puts the footer at the bottom.
    doc.dessin([=](const MiseEnPagePdf &mp) { return qMax(besoin(mp), mp.restant()); },
               [=](const MiseEnPagePdf &mp, const QRectF &cadre) {
                   const QFont police = mp.police(false, t.pied);
                   const auto lignes = mp.couper(texte, police, cadre.width());
                   const qreal h = besoin(mp);
                   // Draws only in the lowest `h` points of the frame, so any extra height stays
                   // empty above the rule.
                   const QRectF bas(cadre.left(), cadre.bottom() - h, cadre.width(), h);
                   return DocumentPdf::Dessin([=](QPainter &p) {
                       p.setPen(QPen(kNoir, 0.5));
                       p.drawLine(
                           QLineF(bas.left(), bas.top() + 0.25, bas.right(), bas.top() + 0.25));
                       // The date line sits 5 points under the rule, grey and centred.
                       MiseEnPagePdf::dessiner(p, lignes, police, kGris, bas.adjusted(0, 5, 0, 0),
                                               Qt::AlignHCenter);
                   });
               });
}

QByteArray construire(const Contenu &c, const ConfigCave &cave, bool grand,
                      const QDateTime &imprimeLe) {
    const Tailles t = tailles(grand);
    // A4 when `grand`, else A5, with 28-point margins on every side.
    FormatPdf format = FormatPdf::depuisNom(grand ? u"A4"_s : u"A5"_s);
    format.marges = QMarginsF(28, 28, 28, 28);
    DocumentPdf doc(format);
    doc.setTitre(u"ARRÊT DE CAISSE"_s);
    // A single page, so no page numbers.
    doc.setNumerotation(false);

    EnteteCavePdf entete;
    entete.tailleNom = t.nom;
    entete.tailleLigne = t.lignes;
    entete.espaceEntete = 2;
    entete.espaceLigne = 2;
    entete.espaceFilet = 6;
    entete.ajouter(doc, cave);
    StyleTexte titre;
    titre.taille = t.titre;
    titre.gras = true;
    titre.couleur = kNoir;
    titre.alignement = Qt::AlignHCenter;
    titre.espaceApres = 5;
    doc.espace(4).texte(u"ARRÊT DE CAISSE"_s, titre);
    doc.table(EnteteCavePdf::ligneGaucheDroite(CellulePdf(c.gauche), CellulePdf(c.droite), t.info));
    // Only arretHistorique fills the period; arret leaves it empty and no line is printed.
    if (!c.periode.isEmpty()) {
        StyleTexte s;
        s.taille = t.info - 0.5;
        s.couleur = kGris;
        s.espaceApres = 0;
        doc.espace(2).texte(c.periode, s);
    }
    doc.espace(5).filet(0.8, kNoir);
    titreSect(doc, u"Résumé système"_s, t);
    deuxColonnes(doc, c.entrees, c.sorties, t);
    sep(doc);
    ligne(doc, u"NET SYSTEME"_s, c.net, t, true);
    doc.espace(3);
    ligne(doc, u"Mobile"_s, c.mobile, t);
    ligne(doc, u"Carte"_s, c.carte, t);
    ligne(doc, u"Virement"_s, c.virement, t);
    ligne(doc, u"Chèque"_s, c.cheque, t);
    doc.espace(2).filet(0.8, kNoir);
    titreSect(doc, u"Comptage physique"_s, t);
    for (const Comptage &k : c.comptages)
        ligneComptage(doc, k, t, grand);
    // The notes section appears only if the notes hold non-blank text, and it prints them trimmed.
    if (!c.notes.trimmed().isEmpty()) {
        doc.espace(2).filet(0.8, kNoir);
        titreSect(doc, u"Notes"_s, t);
        StyleTexte s;
        s.taille = t.montant;
        s.couleur = kNoir;
        doc.texte(c.notes.trimmed(), s);
    }
    // The footer comes last so that it can take whatever height is left.
    pied(doc, imprimeLe, t);
    return doc.pdf();
}

// Ventes and versements arrive including consignation and packaging payments; the column shows
// those on their own lines. For example, ventes 10000 with consignation 2000 prints Ventes 8000
// and Consignation 2000. The total adds ventes, versements, venteEmb and versCompte, the same as
// the six lines above it.
Colonne entrees(double ventes, double versements, double consignation, double paiementEmb,
                double venteEmb, double versCompte) {
    return {u"ENTREES"_s,
            kVert,
            {{u"Ventes"_s, ventes - consignation},
             {u"Consignation"_s, consignation},
             {u"Versements"_s, versements - paiementEmb},
             {u"Pmt emballage"_s, paiementEmb},
             {u"Vente emballages"_s, venteEmb},
             {u"Vers. Compte"_s, versCompte},
             {QString(), 0, false, true},
             {u"Total Entrée"_s, ventes + versements + venteEmb + versCompte, true}}};
}

// The caller names the refund line, because each caller passes a different refund figure. The
// total is the sum of the four lines.
Colonne sorties(const QString &libelleRetours, double consigneRendue, double avoir, double retours,
                double depenses) {
    return {u"SORTIES"_s,
            kRouge,
            {{u"Déconsignation"_s, consigneRendue},
             {u"Avoirs affinité"_s, avoir},
             {libelleRetours, retours},
             {u"Dépenses caisse"_s, depenses},
             {QString(), 0, false, true},
             {u"Total Sortie"_s, consigneRendue + avoir + retours + depenses, true}}};
}

} // namespace

QByteArray ArretPdf::arret(const ArretSnapshot &s, const ConfigCave &cave, bool grand,
                           const QDateTime &imprimeLe) {
    const CaisseArretData &d = s.data;
    Contenu c;
    c.gauche = u"Date : "_s + s.date.toString(kDateHeure);
    // A blank agent prints as "-".
    c.droite = u"Agent : "_s + (s.agent.trimmed().isEmpty() ? u"-"_s : s.agent);
    c.entrees = entrees(d.ventes, d.versements, d.consignation, d.paiementEmballage,
                        d.venteEmballage, d.versCompte);
    // The refunds in every mode: the open period still knows them all.
    c.sorties =
        sorties(u"Retours"_s, d.consigneRendue, d.avoirAffinite, d.retoursTotal, d.depensesCaisse);
    c.net = d.netSystemeGlobal();
    c.mobile = d.mobile;
    c.carte = d.carte;
    c.virement = d.virement;
    c.cheque = d.cheque;
    // The cash gap comes from the snapshot's ecartEspeces (counted cash minus data.netEspeces());
    // the other modes subtract the system amount. Virement is not counted, so it has no line.
    c.comptages = {{u"Espèces comptées"_s, s.especes, s.ecartEspeces()},
                   {u"Mobile compté"_s, s.mobile, s.mobile - d.mobile},
                   {u"Carte comptée"_s, s.carte, s.carte - d.carte},
                   {u"Chèque compté"_s, s.cheque, s.cheque - d.cheque}};
    c.notes = s.notes;
    return construire(c, cave, grand, imprimeLe);
}

QByteArray ArretPdf::arretHistorique(const ArretHistorique &a, const ConfigCave &cave, bool grand,
                                     const QDateTime &imprimeLe) {
    Contenu c;
    c.gauche = u"Date : "_s + a.createdAt.toString(kDateHeure);
    // Agent and till each print "-" when absent or blank.
    c.droite = u"Agent : "_s + ouTiret(a.agentNom) + u" — Caisse : "_s + ouTiret(a.caisseNom);
    c.periode = u"Période : "_s + a.periodeDebut.toString(kDateHeure) + u" → "_s +
                a.periodeFin.toString(kDateHeure) + u"  ("_s + QString::number(a.nbTransactions) +
                u" transaction(s))"_s;
    c.entrees = entrees(a.sysVentes, a.sysVersements, a.consignation, a.paiementEmballage,
                        a.venteEmballage, a.versCompte);
    // A stored closing keeps only the cash refunds.
    c.sorties = sorties(u"Retours espèces"_s, a.consigneRendue, a.avoirAffinite, a.retoursEspeces,
                        a.depensesCaisse);
    // The net is rebuilt from the stored netSysteme, the figure the cash count is measured
    // against, plus the four mode totals. For example, 50000 with mobile 20000 and the other modes
    // at zero prints 70000.
    c.net = a.netSysteme + a.sysMobile + a.sysCarte + a.sysVirement + a.sysCheque;
    c.mobile = a.sysMobile;
    c.carte = a.sysCarte;
    c.virement = a.sysVirement;
    c.cheque = a.sysCheque;
    // The cash gap is measured against the stored netSysteme; each other mode is measured against
    // its own system total.
    c.comptages = {{u"Espèces comptées"_s, a.cntEspeces, a.cntEspeces - a.netSysteme},
                   {u"Mobile compté"_s, a.cntMobile, a.cntMobile - a.sysMobile},
                   {u"Carte comptée"_s, a.cntCarte, a.cntCarte - a.sysCarte},
                   {u"Chèque compté"_s, a.cntCheque, a.cntCheque - a.sysCheque}};
    c.notes = a.notes;
    return construire(c, cave, grand, imprimeLe);
}
