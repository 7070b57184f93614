#include "table_pdf.h"

#include "mise_en_page_pdf.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace {

using LigneTexte = MiseEnPagePdf::LigneTexte;

// A cell placed on the grid of its rows, with its text already broken into lines.
struct Place {
    int ligne = 0;
    int colonne = 0;
    int nbLignes = 1;
    int nbColonnes = 1;
    CellulePdf cellule;
    QFont police;
    Qt::Alignment alignement;
    QList<LigneTexte> texte;
    bool surToutLeCadre = false; // a heading using its cell's inner margin
    QFont policeNote;
    QList<LigneTexte> note;
};

struct Grille {
    QList<Place> places;
    QList<qreal> hauteurs;

    qreal hauteur(int de, int a) const {
        qreal h = 0;
        for (int i = de; i <= a; ++i)
            h += hauteurs[i];
        return h;
    }
};

// What one cell fragment looks like on a page, ready to be drawn.
struct Dessin {
    QRectF cadre;
    QColor fond;
    QFont police;
    QColor couleur;
    Qt::Alignment alignement;
    QList<LigneTexte> texte;
    QRectF cadreTexte;
    QFont policeNote;
    QColor couleurNote;
    QList<LigneTexte> note;
};

} // namespace

struct TablePdf::Calcul {
    QList<qreal> largeurs;
    QList<qreal> abscisses;
    Grille entetes;
    Grille lignes;
    QList<QPair<int, int>> blocs; // body rows that stay together

    qreal hauteurDebut() const {
        qreal h = entetes.hauteur(0, int(entetes.hauteurs.size()) - 1);
        if (!blocs.isEmpty())
            h += lignes.hauteur(blocs.first().first, blocs.first().second);
        return h;
    }
};

TablePdf &TablePdf::colonne(qreal poids, Qt::Alignment alignement) {
    _colonnes.append({qMax<qreal>(poids, 0), false, alignement});
    return *this;
}

TablePdf &TablePdf::colonneFixe(qreal points, Qt::Alignment alignement) {
    _colonnes.append({qMax<qreal>(points, 0), true, alignement});
    return *this;
}

static QList<CellulePdf> cellules(const QStringList &textes) {
    QList<CellulePdf> c;
    for (const QString &t : textes)
        c.append(CellulePdf(t));
    return c;
}

TablePdf &TablePdf::entete(const QStringList &textes) {
    return entete(cellules(textes));
}

TablePdf &TablePdf::entete(const QList<CellulePdf> &c) {
    return entete(c, 0);
}

TablePdf &TablePdf::entete(const QList<CellulePdf> &c, qreal hauteur) {
    _entetes.append(c);
    _hauteursEntetes.append(qMax<qreal>(hauteur, 0));
    return *this;
}

TablePdf &TablePdf::ligne(const QStringList &textes) {
    return ligne(cellules(textes));
}

TablePdf &TablePdf::ligne(const QList<CellulePdf> &c) {
    return ligne(c, 0);
}

TablePdf &TablePdf::ligne(const QList<CellulePdf> &c, qreal hauteur) {
    _lignes.append(c);
    _hauteursLignes.append(qMax<qreal>(hauteur, 0));
    return *this;
}

// Where each cell of `rangs` sits on a grid of `n` columns.
struct Emplacement {
    int ligne = 0;
    int colonne = 0;
    int nbLignes = 1;
    int nbColonnes = 1;
    const CellulePdf *cellule = nullptr;
};

static QList<Emplacement> emplacements(const QList<QList<CellulePdf>> &rangs, int n) {
    QList<Emplacement> out;
    const int nbRangs = int(rangs.size());
    QList<QList<bool>> occupe(nbRangs, QList<bool>(n, false));
    for (int r = 0; r < nbRangs; ++r) {
        int c = 0;
        for (const CellulePdf &cellule : rangs[r]) {
            while (c < n && occupe[r][c])
                ++c;
            if (c >= n)
                break;
            // A span is cut where the grid ends or where a cell merged from above sits.
            int nbC = 1;
            while (nbC < cellule.colonnes && c + nbC < n && !occupe[r][c + nbC])
                ++nbC;
            const int nbL = std::clamp(cellule.lignes, 1, nbRangs - r);
            for (int i = r; i < r + nbL; ++i)
                for (int j = c; j < c + nbC; ++j)
                    occupe[i][j] = true;
            out.append({r, c, nbL, nbC, &cellule});
            c += nbC;
        }
    }
    return out;
}

// The widest of the pieces of `texte` that may not break: its words, or the whole text
// when it keeps to one line.
static qreal motLePlusLarge(const MiseEnPagePdf &mp, const QFont &police, const QString &texte,
                            bool uneLigne) {
    const QStringList morceaux =
        uneLigne ? QStringList{texte} : texte.split(QRegularExpression(QStringLiteral("\\s+")));
    qreal l = 0;
    for (const QString &m : morceaux)
        for (const LigneTexte &ligne : mp.couper(m, police, 1e6))
            l = qMax(l, ligne.largeur);
    return l;
}

// A heading breaks only between words: its font shrinks until its widest word fits the
// width, or its whole text when it keeps to one line, never under the smallest readable size
// (a word still too wide there is cut with « … » as any text).
static QFont policeEntete(const MiseEnPagePdf &mp, QFont police, const QString &texte,
                          bool uneLigne, qreal largeur) {
    const qreal mesure = motLePlusLarge(mp, police, texte, uneLigne);
    const qreal plancher = MiseEnPagePdf::tailleLisible;
    if (mesure <= largeur || largeur <= 0 || police.pointSizeF() <= plancher)
        return police;
    police.setPointSizeF(qMax(police.pointSizeF() * largeur / mesure, plancher));
    // Glyph widths do not scale quite linearly: a few small steps finish the fit.
    for (int i = 0; i < 10 && police.pointSizeF() > plancher &&
                    motLePlusLarge(mp, police, texte, uneLigne) > largeur;
         ++i)
        police.setPointSizeF(qMax(police.pointSizeF() * 0.97, plancher));
    return police;
}

static Grille construireGrille(const QList<QList<CellulePdf>> &rangs,
                               const QList<qreal> &hauteursFixes, bool entete,
                               const QList<qreal> &largeurs,
                               const QList<Qt::Alignment> &alignements, const StyleTablePdf &style,
                               const MiseEnPagePdf &mp) {
    Grille g;
    const int n = int(largeurs.size());
    const int nbRangs = int(rangs.size());
    const qreal hauteurMin = MiseEnPagePdf::hauteur(mp.couper(
                                 QStringLiteral("X"), mp.police(false, style.taillePolice), 1000)) +
                             2 * style.marge;
    g.hauteurs = QList<qreal>(nbRangs, hauteurMin);

    for (const Emplacement &e : emplacements(rangs, n)) {
        const CellulePdf &cellule = *e.cellule;
        const int c = e.colonne, nbC = e.nbColonnes;
        Place p;
        p.ligne = e.ligne;
        p.colonne = c;
        p.nbLignes = e.nbLignes;
        p.nbColonnes = nbC;
        p.cellule = cellule;
        const qreal taille = cellule.taille > 0 ? cellule.taille : style.taillePolice;
        p.police = mp.police(entete || cellule.gras, taille);
        p.police.setStrikeOut(cellule.barre);
        // A heading over several columns is centred over them.
        p.alignement =
            cellule.alignement.value_or(entete && nbC > 1 ? Qt::AlignHCenter : alignements[c]);
        qreal largeur = 0;
        for (int j = c; j < c + nbC; ++j)
            largeur += largeurs[j];
        qreal utile = largeur - 2 * style.marge;
        if (entete) {
            const bool uneLigne = cellule.maxLignes == 1;
            p.police = policeEntete(mp, p.police, cellule.texte, uneLigne, utile);
            // A heading with a word too wide for the inside even at the smallest readable
            // size may use its cell's margin, within its borders, before it is cut: "Vts"
            // says more than « V… ».
            QFont lisible = p.police;
            lisible.setPointSizeF(qMax(lisible.pointSizeF(), MiseEnPagePdf::tailleLisible));
            if (motLePlusLarge(mp, lisible, cellule.texte, false) > utile) {
                p.surToutLeCadre = true;
                utile = largeur - style.epaisseurBordure;
            }
        }
        if (!cellule.note.isEmpty()) {
            // One point under the text, a word never under the smallest readable size.
            p.policeNote = mp.police(false, qMax(taille - 1, MiseEnPagePdf::tailleLisible));
            p.note = mp.couper(cellule.note, p.policeNote, utile);
        }
        // Rows of a fixed height give the text the room they have; the others grow to it.
        qreal place = 0;
        bool fixes = true;
        for (int r = e.ligne; r < e.ligne + e.nbLignes; ++r) {
            fixes = fixes && r < hauteursFixes.size() && hauteursFixes[r] > 0;
            place += fixes ? hauteursFixes[r] : 0;
        }
        const qreal hauteurMax =
            fixes ? qMax<qreal>(place - 2 * style.marge - MiseEnPagePdf::hauteur(p.note), 0.01) : 0;
        if (cellule.maxLignes == 1 && cellule.rogner)
            // A name the layout cuts at the cell's edge: whole on its line, at its size, the
            // clip cuts it.
            p.texte = mp.couper(cellule.texte, p.police, 1e6, 1);
        else if (cellule.maxLignes == 1)
            // A one-line cell keeps its text on one line, smaller when it is too wide; a text
            // that does not fit even at the smallest readable size wraps there (see
            // couperSurUneLigne).
            p.texte = mp.couperSurUneLigne(cellule.texte, p.police, utile, hauteurMax);
        else
            p.texte = mp.couper(cellule.texte, p.police, utile, cellule.maxLignes, hauteurMax);
        g.places.append(p);
    }

    // Rows grow to their tallest single-row cell, then a merged cell that still does
    // not fit makes the last of its rows taller; rows of a fixed height never grow.
    auto fixe = [&](int r) { return r < hauteursFixes.size() && hauteursFixes[r] > 0; };
    for (int r = 0; r < nbRangs; ++r)
        if (fixe(r))
            g.hauteurs[r] = hauteursFixes[r];
    auto besoin = [&](const Place &p) {
        return MiseEnPagePdf::hauteur(p.texte) + MiseEnPagePdf::hauteur(p.note) + 2 * style.marge;
    };
    for (const Place &p : g.places)
        if (p.nbLignes == 1 && !fixe(p.ligne))
            g.hauteurs[p.ligne] = qMax(g.hauteurs[p.ligne], besoin(p));
    for (const Place &p : g.places) {
        const int derniere = p.ligne + p.nbLignes - 1;
        if (p.nbLignes == 1 || fixe(derniere))
            continue;
        const qreal dispo = g.hauteur(p.ligne, derniere);
        if (besoin(p) > dispo)
            g.hauteurs[derniere] += besoin(p) - dispo;
    }
    return g;
}

// Width one cell needs so that none of its words is cut or shrunk.
static qreal besoinCellule(const MiseEnPagePdf &mp, const CellulePdf &cellule, bool entete,
                           const StyleTablePdf &style) {
    const qreal taille = cellule.taille > 0 ? cellule.taille : style.taillePolice;
    return motLePlusLarge(mp, mp.police(entete || cellule.gras, taille), cellule.texte,
                          entete && cellule.maxLignes == 1) +
           2 * style.marge;
}

// A column whose heading's widest word does not fit takes the width it lacks from the
// stretching columns, each keeping what its own heading and words need; the heading
// shrinks only for what is still missing then.
static void elargirPourEntetes(QList<qreal> &largeurs, const QList<bool> &etirables,
                               const QList<QList<CellulePdf>> &entetes,
                               const QList<QList<CellulePdf>> &lignes, const StyleTablePdf &style,
                               const MiseEnPagePdf &mp) {
    const int n = int(largeurs.size());
    QList<qreal> manque(n, 0);
    qreal totalManque = 0;
    const QList<Emplacement> tetes = emplacements(entetes, n);
    for (const Emplacement &e : tetes)
        if (e.nbColonnes == 1 && !etirables[e.colonne]) {
            const qreal m = besoinCellule(mp, *e.cellule, true, style) - largeurs[e.colonne];
            manque[e.colonne] = qMax(manque[e.colonne], m);
        }
    for (qreal m : manque)
        totalManque += m;
    if (totalManque <= 0.5)
        return;

    QList<qreal> minimum(n, 0);
    auto garder = [&](const QList<Emplacement> &places, bool entete) {
        for (const Emplacement &e : places)
            if (e.nbColonnes == 1 && etirables[e.colonne])
                minimum[e.colonne] =
                    qMax(minimum[e.colonne], besoinCellule(mp, *e.cellule, entete, style));
    };
    garder(tetes, true);
    garder(emplacements(lignes, n), false);
    QList<qreal> surplus(n, 0);
    qreal totalSurplus = 0;
    for (int j = 0; j < n; ++j)
        if (etirables[j]) {
            surplus[j] = qMax<qreal>(largeurs[j] - minimum[j], 0);
            totalSurplus += surplus[j];
        }
    const qreal pris = qMin(totalManque, totalSurplus);
    if (pris <= 0)
        return;
    for (int j = 0; j < n; ++j)
        largeurs[j] +=
            etirables[j] ? -surplus[j] * pris / totalSurplus : manque[j] * pris / totalManque;
}

TablePdf::Calcul TablePdf::calculer(const MiseEnPagePdf &mp) const {
    Calcul k;
    QList<Colonne> colonnes = _colonnes;
    if (colonnes.isEmpty()) {
        qsizetype n = 0;
        for (const auto &r : _entetes + _lignes)
            n = qMax(n, r.size());
        for (qsizetype i = 0; i < qMax<qsizetype>(n, 1); ++i)
            colonnes.append({1, false, Qt::AlignLeft});
    }

    const qreal disponible = mp.zone().width();
    qreal fixes = 0;
    qreal poids = 0;
    for (const Colonne &c : colonnes)
        (c.fixe ? fixes : poids) += c.valeur;
    // Fixed widths shrink only when together they would overflow the page.
    const qreal echelle = fixes > disponible ? disponible / fixes : 1;
    const qreal reste = qMax<qreal>(disponible - fixes * echelle, 0);
    QList<Qt::Alignment> alignements;
    QList<bool> etirables;
    for (const Colonne &c : colonnes) {
        k.largeurs.append(c.fixe ? c.valeur * echelle : (poids > 0 ? reste * c.valeur / poids : 0));
        alignements.append(c.alignement);
        etirables.append(!c.fixe);
    }
    elargirPourEntetes(k.largeurs, etirables, _entetes, _lignes, _style, mp);
    qreal x = mp.zone().left();
    for (qreal l : k.largeurs) {
        k.abscisses.append(x);
        x += l;
    }

    k.entetes =
        construireGrille(_entetes, _hauteursEntetes, true, k.largeurs, alignements, _style, mp);
    k.lignes =
        construireGrille(_lignes, _hauteursLignes, false, k.largeurs, alignements, _style, mp);

    QList<int> finSpan(_lignes.size());
    for (int r = 0; r < int(_lignes.size()); ++r)
        finSpan[r] = r;
    for (const Place &p : k.lignes.places)
        finSpan[p.ligne] = qMax(finSpan[p.ligne], p.ligne + p.nbLignes - 1);
    for (int r = 0; r < int(_lignes.size());) {
        int fin = r;
        for (int i = r; i <= fin; ++i)
            fin = qMax(fin, finSpan[i]);
        k.blocs.append({r, fin});
        r = fin + 1;
    }
    return k;
}

qreal TablePdf::hauteurDebut(const MiseEnPagePdf &mp) const {
    return _style.espaceAvant + calculer(mp).hauteurDebut();
}

// Adds to the current page the rows `de`..`a` of `g` drawn from `y`. A merged cell cut by
// a page break is drawn in pieces and writes its text in the first one.
static void tracerRangs(MiseEnPagePdf &mp, const Grille &g, const QList<qreal> &abscisses,
                        const QList<qreal> &largeurs, int de, int a, bool entete,
                        const StyleTablePdf &style) {
    QList<Dessin> dessins;
    for (const Place &p : g.places) {
        const int fin = p.ligne + p.nbLignes - 1;
        if (fin < de || p.ligne > a)
            continue;
        const int premier = qMax(p.ligne, de);
        const int dernier = qMin(fin, a);
        Dessin d;
        qreal largeur = 0;
        for (int j = p.colonne; j < p.colonne + p.nbColonnes; ++j)
            largeur += largeurs[j];
        d.cadre = QRectF(abscisses[p.colonne], mp.y() + g.hauteur(de, premier - 1), largeur,
                         g.hauteur(premier, dernier));
        if (p.cellule.fond.isValid())
            d.fond = p.cellule.fond;
        else if (entete)
            d.fond = style.fondEntete;
        else if (p.ligne % 2 == 1)
            d.fond = style.zebre;
        d.police = p.police;
        d.couleur = p.cellule.couleur.isValid() ? p.cellule.couleur
                    : entete                    ? style.texteEntete
                                                : style.texte;
        d.alignement = p.alignement;
        if (premier == p.ligne) {
            d.texte = p.texte;
            d.note = p.note;
            d.policeNote = p.policeNote;
            d.couleurNote = style.couleurNote;
            const QRectF interieur =
                d.cadre.adjusted(style.marge, style.marge, -style.marge, -style.marge);
            const qreal h = MiseEnPagePdf::hauteur(p.texte) + MiseEnPagePdf::hauteur(p.note);
            // Centred in its whole height; a cut cell starts at the top of its first piece.
            const qreal haut = dernier == fin && !(p.alignement & Qt::AlignTop)
                                   ? interieur.top() + qMax<qreal>(interieur.height() - h, 0) / 2
                                   : interieur.top();
            const qreal bord = style.epaisseurBordure / 2;
            d.cadreTexte = p.surToutLeCadre
                               ? QRectF(d.cadre.left() + bord, haut, largeur - 2 * bord, h)
                               : QRectF(interieur.left(), haut, interieur.width(), h);
        }
        dessins.append(d);
    }

    mp.tracer([dessins, style](QPainter &p) {
        p.setPen(Qt::NoPen);
        for (const Dessin &d : dessins)
            if (d.fond.isValid())
                p.fillRect(d.cadre, d.fond);
        for (const Dessin &d : dessins) {
            if (d.texte.isEmpty() && d.note.isEmpty())
                continue;
            p.save();
            p.setClipRect(d.cadre);
            MiseEnPagePdf::dessiner(p, d.texte, d.police, d.couleur, d.cadreTexte, d.alignement);
            const qreal hauteurTexte = MiseEnPagePdf::hauteur(d.texte);
            MiseEnPagePdf::dessiner(p, d.note, d.policeNote, d.couleurNote,
                                    d.cadreTexte.adjusted(0, hauteurTexte, 0, 0), d.alignement);
            p.restore();
        }
        if (style.bordures == StyleTablePdf::Bordures::Aucune)
            return;
        p.setPen(QPen(style.bordure, style.epaisseurBordure));
        p.setBrush(Qt::NoBrush);
        for (const Dessin &d : dessins) {
            if (style.bordures == StyleTablePdf::Bordures::Grille)
                p.drawRect(d.cadre);
            else
                p.drawLine(d.cadre.bottomLeft(), d.cadre.bottomRight());
        }
    });
    mp.avancer(g.hauteur(de, a));
}

void TablePdf::placer(MiseEnPagePdf &mp) const {
    const Calcul k = calculer(mp);
    const int nbEntetes = int(k.entetes.hauteurs.size());
    auto entete = [&] {
        if (nbEntetes > 0)
            tracerRangs(mp, k.entetes, k.abscisses, k.largeurs, 0, nbEntetes - 1, true, _style);
    };

    if (!mp.enHautDePage())
        mp.avancer(qMin(_style.espaceAvant, mp.restant()));
    // The header never ends a page alone.
    if (!mp.enHautDePage() && k.hauteurDebut() > mp.restant())
        mp.nouvellePage();
    entete();
    bool lignesSurLaPage = false;
    auto pageSuivante = [&] {
        mp.nouvellePage();
        if (_style.repeterEntete)
            entete();
        lignesSurLaPage = false;
    };

    for (const auto &[de, a] : k.blocs) {
        const qreal h = k.lignes.hauteur(de, a);
        if (h > mp.restant() && lignesSurLaPage)
            pageSuivante();
        if (h <= mp.restant() || de == a) {
            tracerRangs(mp, k.lignes, k.abscisses, k.largeurs, de, a, false, _style);
            lignesSurLaPage = true;
            continue;
        }
        // Merged rows taller than a whole page: they go row by row.
        for (int r = de; r <= a; ++r) {
            if (k.lignes.hauteurs[r] > mp.restant() && lignesSurLaPage)
                pageSuivante();
            tracerRangs(mp, k.lignes, k.abscisses, k.largeurs, r, r, false, _style);
            lignesSurLaPage = true;
        }
    }
    mp.avancer(_style.espaceApres);
}

TablePdf TablePdf::libre(qreal taillePolice, qreal marge, qreal espace) {
    TablePdf t;
    StyleTablePdf &s = t._style;
    s.bordures = StyleTablePdf::Bordures::Aucune;
    s.zebre = QColor();
    s.texte = Qt::black;
    s.taillePolice = taillePolice;
    s.marge = marge;
    s.espaceAvant = espace;
    s.espaceApres = espace;
    return t;
}
