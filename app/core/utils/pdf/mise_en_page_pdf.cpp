#include "mise_en_page_pdf.h"

#include <QPainter>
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

QList<MiseEnPagePdf::LigneTexte> MiseEnPagePdf::couper(const QString &texte, const QFont &police,
                                                       qreal largeur) const {
    QString prepare = texte;
    prepare.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
    prepare.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(prepare, police, _appareil);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<LigneTexte> lignes;
    largeur = qMax<qreal>(largeur, 1);
    for (QTextLine ligne = layout.createLine(); ligne.isValid(); ligne = layout.createLine()) {
        ligne.setLineWidth(largeur);
        QString morceau = prepare.mid(ligne.textStart(), ligne.textLength());
        while (!morceau.isEmpty() &&
               (morceau.back() == QChar::LineSeparator || morceau.back().isSpace()))
            morceau.chop(1);
        lignes.append({morceau, ligne.naturalTextWidth(), ligne.ascent(), ligne.height()});
    }
    layout.endLayout();
    // A date, an amount or a long word is never broken: only its line gets smaller.
    for (LigneTexte &l : lignes)
        reduire(l, police, largeur);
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

void MiseEnPagePdf::reduire(LigneTexte &ligne, const QFont &police, qreal largeur) const {
    if (ligne.largeur <= largeur || largeur <= 0)
        return;
    // The line keeps its height and baseline, so that it stays level with its neighbours.
    QFont f = police;
    qreal taille = qMax<qreal>(police.pointSizeF() * largeur / ligne.largeur, 1);
    f.setPointSizeF(taille);
    qreal mesure = mesurer(ligne.texte, f);
    // Glyph widths do not scale quite linearly: a few small steps finish the fit.
    for (int i = 0; i < 20 && taille > 1 && mesure > largeur; ++i) {
        taille = qMax<qreal>(taille * 0.97, 1);
        f.setPointSizeF(taille);
        mesure = mesurer(ligne.texte, f);
    }
    ligne.taille = taille;
    ligne.largeur = mesure;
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
