/*
 * Lays out and paints the foot that closes each page of the supplier payments PDF: a black rule,
 * then one drawing with the two totals at the left and the balance at the right. Both the height
 * callback and the painting callback call disposer, which measures the balance first and then fits
 * the totals into the room left of it. The totals shrink step by step down to a floor, and are
 * stacked when they still cannot sit side by side. Because each callback runs disposer on the
 * width it gets, the height asked for and the drawing agree when the two widths match.
 */
#include "screens/fournisseur/pied_versements_pdf.h"

#include "core/utils/formatters.h"
#include "core/utils/pdf/document_pdf.h"
#include "core/utils/pdf/mise_en_page_pdf.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

using LigneTexte = MiseEnPagePdf::LigneTexte;

// Example: with the balance block 120 wide in a 500-wide zone, the totals get 500 − 120 − 18 =
// 362.
constexpr qreal ecart = 18; // between the two totals, and between them and the balance

LigneTexte mesure(const MiseEnPagePdf &mp, const QString &texte, const QFont &police) {
    // The huge width keeps the text on one line; value(0) gives an empty LigneTexte when couper
    // returns no line at all.
    return mp.couper(texte, police, 1e6).value(0);
}

// A label followed by its amount, on one line.
struct Total {
    LigneTexte libelle;
    LigneTexte montant;
    // The label and amount sit end to end, so the widths add and the height is the taller of the
    // two.
    qreal largeur() const { return libelle.largeur + montant.largeur; }
    qreal hauteur() const { return qMax(libelle.hauteur, montant.hauteur); }
};

// Where everything of the row goes, measured on the writer.
struct Disposition {
    QFont normale, grasse, policeLibelleSolde, policeSolde;
    Total debits, paiements;
    LigneTexte libelleSolde, solde;
    // True when the two totals are stacked rather than placed on one line.
    bool deuxLignes = false;

    qreal hauteurTotaux() const {
        // Stacked totals add their heights; side by side, the taller one sets the height.
        return deuxLignes ? debits.hauteur() + paiements.hauteur()
                          : qMax(debits.hauteur(), paiements.hauteur());
    }
    // The row needs room for the taller of the totals block and the balance label placed over its
    // amount.
    qreal hauteur() const { return qMax(hauteurTotaux(), libelleSolde.hauteur + solde.hauteur); }
};

Disposition disposer(const MiseEnPagePdf &mp, const PiedVersementsPdf &t,
                     const TotauxVersements &totaux, qreal largeur) {
    Disposition d;
    d.policeLibelleSolde = mp.police(false, t.tailleLibelleSolde);
    d.policeSolde = mp.police(true, t.tailleSolde);
    d.libelleSolde = mesure(mp, u"Solde restant dû"_s, d.policeLibelleSolde);
    d.solde = mesure(mp, Formatters::nombre(totaux.solde()), d.policeSolde);
    // The balance is limited to the whole width before anything else is measured against it.
    mp.reduire(d.solde, d.policeSolde, largeur);
    // Room left for the totals: the width minus the wider of the balance label and amount, minus
    // the gap.
    const qreal place = largeur - qMax(d.libelleSolde.largeur, d.solde.largeur) - ecart;

    // Resets both faces and remeasures both totals at one size; each shrink step calls it again.
    auto mesurer = [&](qreal taille) {
        d.normale = mp.police(false, taille);
        d.grasse = mp.police(true, taille);
        d.debits = {mesure(mp, u"Total débits : "_s, d.normale),
                    mesure(mp, Formatters::nombre(totaux.debits), d.grasse)};
        d.paiements = {mesure(mp, u"Total paiements : "_s, d.normale),
                       mesure(mp, Formatters::nombre(totaux.paiements), d.grasse)};
    };
    mesurer(t.tailleTotaux);
    // A total wider than the room left of the balance is set smaller, never cut: its label
    // down to the smallest readable size, its amount further when it must.
    const auto plusLarge = [&] { return qMax(d.debits.largeur(), d.paiements.largeur()); };
    // When the requested size is already below the readable size, the floor equals it and the loop
    // never runs.
    const qreal plancher = qMin(t.tailleTotaux, MiseEnPagePdf::tailleLisible);
    qreal taille = t.tailleTotaux;
    // The loop stops as soon as the wider total fits, when there is no room at all, or at the
    // floor.
    while (plusLarge() > place && place > 0 && taille > plancher) {
        // The next size is scaled to the overflow but always at least 3% smaller, so the loop
        // progresses even when widths do not scale exactly. Example at size 10 with room 362: a
        // width of 380 gives min(9.53, 9.7) = 9.53; a width of 365 gives min(9.92, 9.7) = 9.7.
        taille = qMax(qMin(taille * place / plusLarge(), taille * 0.97), plancher);
        mesurer(taille);
    }
    for (Total *total : {&d.debits, &d.paiements})
        mp.reduire(total->montant, d.grasse, qMax<qreal>(place - total->libelle.largeur, 1));
    // Side by side only when both totals plus the gap fit in the room; otherwise debits go above
    // payments.
    d.deuxLignes = d.debits.largeur() + ecart + d.paiements.largeur() > place;
    return d;
}

// Draws the label at the corner and the amount straight after it, both in a box as tall as the
// total.
void tracer(QPainter &p, const Total &total, const Disposition &d, QPointF coin) {
    const QColor noir(Qt::black);
    MiseEnPagePdf::dessiner(p, {total.libelle}, d.normale, noir,
                            QRectF(coin, QSizeF(total.libelle.largeur, total.hauteur())),
                            Qt::AlignLeft);
    coin.rx() += total.libelle.largeur;
    MiseEnPagePdf::dessiner(p, {total.montant}, d.grasse, noir,
                            QRectF(coin, QSizeF(total.montant.largeur, total.hauteur())),
                            Qt::AlignLeft);
}

} // namespace

void PiedVersementsPdf::ajouter(DocumentPdf &doc, const TotauxVersements &totaux) const {
    // The lambdas copy this local and the totals by value, so they hold no pointer to this struct.
    const PiedVersementsPdf tailles = *this;
    doc.espace(6).filet(0.8, Qt::black).espace(4);
    doc.dessin(
        [=](const MiseEnPagePdf &mp) {
            // The height is measured on the writer's zone width, before a frame is known.
            return disposer(mp, tailles, totaux, mp.zone().width()).hauteur();
        },
        [=](const MiseEnPagePdf &mp, const QRectF &cadre) -> DocumentPdf::Dessin {
            // The layout is redone on the frame's own width, and the painter closure keeps its own
            // copies of the layout and the frame.
            const Disposition d = disposer(mp, tailles, totaux, cadre.width());
            return [d, cadre](QPainter &p) {
                const QColor noir(Qt::black);
                MiseEnPagePdf::dessiner(p, {d.libelleSolde}, d.policeLibelleSolde, noir, cadre,
                                        Qt::AlignRight);
                // The balance amount goes right under its label, both right-aligned in the frame.
                MiseEnPagePdf::dessiner(p, {d.solde}, d.policeSolde, noir,
                                        cadre.adjusted(0, d.libelleSolde.hauteur, 0, 0),
                                        Qt::AlignRight);
                // The totals stand level with the middle of the balance block.
                const qreal haut = cadre.top() + (cadre.height() - d.hauteurTotaux()) / 2;
                // Example: in a frame 40 high with totals 12 high, the totals start 14 below the
                // top.
                tracer(p, d.debits, d, QPointF(cadre.left(), haut));
                if (d.deuxLignes)
                    tracer(p, d.paiements, d, QPointF(cadre.left(), haut + d.debits.hauteur()));
                else
                    tracer(p, d.paiements, d,
                           QPointF(cadre.left() + d.debits.largeur() + ecart, haut));
            };
        });
}
