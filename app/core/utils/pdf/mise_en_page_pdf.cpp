#include "mise_en_page_pdf.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <utility>

MiseEnPagePdf::MiseEnPagePdf(const FormatPdf &format, const QPaintDevice *appareil,
                             const QFont &normale, const QFont &grasse)
    : _zone(QRectF(QPointF(0, 0), format.taillePoints()).marginsRemoved(format.marges)),
      _y(_zone.top()), _hautContenu(_zone.top()), _appareil(appareil), _normale(normale),
      _grasse(grasse) {
    _pages.append(QList<Trace>());
}

void MiseEnPagePdf::nouvellePage() {
    _pages.append(QList<Trace>());
    _y = _zone.top();
    _hautContenu = _zone.top();
    if (_enTetePages) {
        // The header never opens a page of its own while it is laid out.
        const auto entete = std::exchange(_enTetePages, nullptr);
        entete(*this);
        _enTetePages = entete;
        _hautContenu = _y;
    }
}

QFont MiseEnPagePdf::police(bool gras, qreal taille) const {
    QFont f = gras ? _grasse : _normale;
    f.setPointSizeF(taille);
    return f;
}

namespace {

// "\r\n" and "\n" as the line breaks the layout knows.
QString lignesForcees(const QString &texte) {
    QString t = texte;
    t.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return t;
}

// The same text on one line: its line breaks become blanks.
QString surUneLigne(const QString &texte) {
    QString t = lignesForcees(texte);
    t.replace(QChar::LineSeparator, QLatin1Char(' '));
    return t;
}

QFont enTaille(const QFont &police, qreal taille) {
    QFont f = police;
    f.setPointSizeF(taille);
    return f;
}

} // namespace

bool MiseEnPagePdf::estChiffre(const QString &texte) {
    // A sign, digits with their group separators (any blank, the no-break ones too) and
    // decimals, then at most a short unit: a percent sign or a currency of letters.
    static const QRegularExpression chiffre(
        QStringLiteral("^[\\s\\x{00A0}\\x{202F}]*[-+\\x{2212}]?\\d[\\d\\s\\x{00A0}\\x{202F}.,]*"
                       "(%|[\\p{L}\\x{20AC}$]{1,4}\\.?)?[\\s\\x{00A0}\\x{202F}]*$"));
    return chiffre.match(texte).hasMatch();
}

// One line as the layout broke it, with where it starts in the laid-out text.
struct MiseEnPagePdf::LigneBrute {
    LigneTexte ligne;
    qsizetype debut = 0;
};

QList<MiseEnPagePdf::LigneBrute> MiseEnPagePdf::lignesBrutes(const QString &texte,
                                                             const QFont &police, qreal largeur,
                                                             bool retourALaLigne) const {
    QTextLayout layout(texte, police, _appareil);
    QTextOption option;
    option.setWrapMode(retourALaLigne ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<LigneBrute> lignes;
    for (QTextLine ligne = layout.createLine(); ligne.isValid(); ligne = layout.createLine()) {
        ligne.setLineWidth(retourALaLigne ? largeur : 1e6);
        QString morceau = texte.mid(ligne.textStart(), ligne.textLength());
        while (!morceau.isEmpty() &&
               (morceau.back() == QChar::LineSeparator || morceau.back().isSpace()))
            morceau.chop(1);
        lignes.append({{morceau, ligne.naturalTextWidth(), ligne.ascent(), ligne.height()},
                       ligne.textStart()});
    }
    layout.endLayout();
    return lignes;
}

QList<MiseEnPagePdf::LigneTexte> MiseEnPagePdf::couper(const QString &texte, const QFont &police,
                                                       qreal largeur, int maxLignes,
                                                       qreal hauteurMax) const {
    largeur = qMax<qreal>(largeur, 1);
    // A figure is never broken: only its line gets smaller, however small.
    if (estChiffre(texte)) {
        const QList<LigneBrute> brutes = lignesBrutes(surUneLigne(texte), police, largeur, false);
        QList<LigneTexte> lignes;
        for (const LigneBrute &b : brutes)
            lignes.append(b.ligne);
        for (LigneTexte &l : lignes)
            reduire(l, police, largeur);
        return lignes;
    }
    // A text asked for under the smallest readable size is drawn at that size.
    const bool releve = police.pointSizeF() < tailleLisible;
    const QFont f = releve ? enTaille(police, tailleLisible) : police;
    const QString prepare = lignesForcees(texte);
    QList<LigneBrute> lignes = lignesBrutes(prepare, f, largeur, true);
    for (LigneBrute &b : lignes) {
        LigneTexte &l = b.ligne;
        if (releve)
            l.taille = tailleLisible;
        if (l.largeur <= largeur)
            continue;
        // A word alone on its line and too wide for it: smaller, whole for a figure, not
        // under the readable size for a text, and cut with « … » when it still does not fit.
        if (estChiffre(l.texte)) {
            reduire(l, f, largeur);
            continue;
        }
        reduire(l, f, largeur, tailleLisible);
        if (l.largeur > largeur)
            suspendre(l, l.texte, f, largeur);
    }

    // The lines the cell has room for; the last one kept ends with « … » when some are left
    // out, after as much of the rest of the text as fits.
    qsizetype n = lignes.size();
    if (maxLignes > 0)
        n = qMin<qsizetype>(n, maxLignes);
    if (hauteurMax > 0) {
        qreal h = 0;
        qsizetype k = 0;
        // Half a point of tolerance: a line's descent may reach into the cell's margin.
        while (k < n && (k == 0 || h + lignes[k].ligne.hauteur <= hauteurMax + 0.5))
            h += lignes[k++].ligne.hauteur;
        n = k;
    }
    QList<LigneTexte> gardees;
    for (qsizetype i = 0; i < n; ++i)
        gardees.append(lignes[i].ligne);
    if (n > 0 && n < lignes.size()) {
        QString reste = prepare.mid(lignes[n - 1].debut);
        reste.replace(QChar::LineSeparator, QLatin1Char(' '));
        suspendre(gardees.last(), reste, f, largeur);
    }
    return gardees;
}

QList<MiseEnPagePdf::LigneTexte> MiseEnPagePdf::couperSurUneLigne(const QString &texte,
                                                                  const QFont &police,
                                                                  qreal largeur,
                                                                  qreal hauteurMax) const {
    largeur = qMax<qreal>(largeur, 1);
    if (estChiffre(texte))
        return couper(texte, police, largeur);
    const QString ligne = surUneLigne(texte);
    const bool releve = police.pointSizeF() < tailleLisible;
    const QFont f = releve ? enTaille(police, tailleLisible) : police;
    QList<LigneTexte> lignes;
    for (const LigneBrute &b : lignesBrutes(ligne, f, largeur, false))
        lignes.append(b.ligne);
    if (lignes.isEmpty())
        return lignes;
    LigneTexte &seule = lignes.first();
    if (releve)
        seule.taille = tailleLisible;
    if (seule.largeur <= largeur)
        return lignes;
    reduire(seule, f, largeur, tailleLisible);
    if (seule.largeur <= largeur)
        return lignes;
    // Too long even at the smallest readable size: it wraps there, between words.
    const QFont lisible = enTaille(police, tailleLisible);
    lignes = couper(ligne, lisible, largeur, 0, hauteurMax);
    for (LigneTexte &l : lignes)
        if (l.taille <= 0)
            l.taille = tailleLisible;
    return lignes;
}

qreal MiseEnPagePdf::mesurer(const QString &texte, const QFont &police) const {
    QTextLayout layout(texte, police, _appareil);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine ligne = layout.createLine();
    qreal largeur = 0;
    if (ligne.isValid()) {
        ligne.setLineWidth(1e6);
        largeur = ligne.naturalTextWidth();
    }
    layout.endLayout();
    return largeur;
}

void MiseEnPagePdf::reduire(LigneTexte &ligne, const QFont &police, qreal largeur,
                            qreal plancher) const {
    if (ligne.largeur <= largeur || largeur <= 0)
        return;
    const qreal depart = ligne.taille > 0 ? ligne.taille : police.pointSizeF();
    plancher = qMax<qreal>(plancher, 1);
    if (depart <= plancher)
        return;
    // The line keeps its height and baseline, so that it stays level with its neighbours.
    qreal taille = qMax(depart * largeur / ligne.largeur, plancher);
    qreal mesure = mesurer(ligne.texte, enTaille(police, taille));
    // Glyph widths do not scale quite linearly: small steps finish the fit.
    while (mesure > largeur && taille > plancher) {
        taille = qMax(taille * 0.97, plancher);
        mesure = mesurer(ligne.texte, enTaille(police, taille));
    }
    ligne.taille = taille;
    ligne.largeur = mesure;
}

void MiseEnPagePdf::suspendre(LigneTexte &ligne, const QString &texte, const QFont &police,
                              qreal largeur) const {
    const QFont f = ligne.taille > 0 ? enTaille(police, ligne.taille) : police;
    const QString fin(suspension);
    auto debut = [&](qsizetype n) {
        QString d = texte.left(n);
        // Never half of a character written with two code units.
        if (!d.isEmpty() && d.back().isHighSurrogate())
            d.chop(1);
        while (!d.isEmpty() && d.back().isSpace())
            d.chop(1);
        return d + fin;
    };
    // The longest start that fits, found by halves: a longer start is never narrower. At
    // least its first character: « … » alone would say nothing.
    const qsizetype premier = !texte.isEmpty() && texte.front().isHighSurrogate() ? 2 : 1;
    qsizetype bas = qMin(premier, texte.size()), haut = texte.size();
    while (bas < haut) {
        const qsizetype milieu = (bas + haut + 1) / 2;
        if (mesurer(debut(milieu), f) <= largeur)
            bas = milieu;
        else
            haut = milieu - 1;
    }
    ligne.texte = debut(bas);
    ligne.largeur = mesurer(ligne.texte, f);
}

qreal MiseEnPagePdf::hauteur(const QList<LigneTexte> &lignes) {
    qreal h = 0;
    for (const LigneTexte &l : lignes)
        h += l.hauteur;
    return h;
}

void MiseEnPagePdf::dessiner(QPainter &p, const QList<LigneTexte> &lignes, const QFont &police,
                             const QColor &couleur, const QRectF &cadre, Qt::Alignment alignement) {
    p.setPen(couleur);
    qreal y = cadre.top();
    for (const LigneTexte &l : lignes) {
        QFont f = police;
        if (l.taille > 0)
            f.setPointSizeF(l.taille);
        p.setFont(f);
        qreal x = cadre.left();
        if (alignement & Qt::AlignRight)
            x = cadre.right() - l.largeur;
        else if (alignement & Qt::AlignHCenter)
            x = cadre.left() + (cadre.width() - l.largeur) / 2;
        // A line wider than its box keeps its start in view: only its end is cut.
        x = qMax(x, cadre.left());
        p.drawText(QPointF(x, y + l.ascent), l.texte);
        y += l.hauteur;
    }
}
