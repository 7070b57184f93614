/*
 * Computes relative luminance and contrast ratio the way the accessibility guidelines define them.
 * It also shades a hue toward white or black until the hue reaches a target ratio against one or
 * more grounds. versLisible does the stepping for encre, encreSur and encreSurTeinte, which differ
 * only in the grounds they test and the direction they move. aplat picks a text colour for a fill,
 * or deepens the fill itself when no text colour reads on it.
 */
#include "contraste.h"

#include "app_theme.h"

#include <QList>
#include <QtMath>

namespace {

// The hue moved toward `vers` (white or black) until it reads on every ground.
QColor versLisible(const QColor &teinte, const QColor &vers, const QList<QColor> &fonds,
                   qreal ratio) {
    const auto lisible = [&](const QColor &c) {
        for (const QColor &f : fonds)
            if (Contraste::rapport(c, f) < ratio)
                return false;
        return true;
    };
    const QColor depart = teinte.toRgb();
    QColor c = depart;
    c.setAlpha(255);
    // Takes up to 20 steps of 5% toward vers, each mixed from the original hue rather than from
    // the previous step. A hue that already reads is returned unchanged but made opaque. Step 20
    // is vers itself, and it is returned even if it still falls below the ratio.
    for (int pas = 1; pas <= 20 && !lisible(c); ++pas) {
        const qreal k = pas / 20.0;
        c = QColor::fromRgbF(depart.redF() + (vers.redF() - depart.redF()) * k,
                             depart.greenF() + (vers.greenF() - depart.greenF()) * k,
                             depart.blueF() + (vers.blueF() - depart.blueF()) * k);
    }
    return c;
}

} // namespace

qreal Contraste::luminance(const QColor &c) {
    const auto canal = [](qreal v) {
        return v <= 0.04045 ? v / 12.92 : qPow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * canal(rgb.redF()) + 0.7152 * canal(rgb.greenF()) + 0.0722 * canal(rgb.blueF());
}

qreal Contraste::rapport(const QColor &a, const QColor &b) {
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor Contraste::encre(const AppTheme &t, const QColor &teinte, qreal ratio) {
    return versLisible(teinte, t.isDark ? QColor(Qt::white) : QColor(Qt::black),
                       {t.surface, t.background, t.surfaceAlt, t.headerBg}, ratio);
}

QColor Contraste::encreSur(const QColor &teinte, const QColor &fond, qreal ratio) {
    // A luminance of 0.18 splits dark grounds from light ones: on a darker ground the hue moves
    // toward white, otherwise toward black.
    const QColor vers = luminance(fond) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    return versLisible(teinte, vers, {fond}, ratio);
}

Contraste::Aplat Contraste::aplat(const QColor &fond) {
    const QColor blanc(Qt::white);
    if (rapport(blanc, fond) >= kTexte)
        return {fond, blanc};
    if (const QColor sombre = AppTheme::light().text; rapport(sombre, fond) >= kTexte)
        return {fond, sombre};
    // When neither white nor the dark ink reads, the fill is darkened against white until white
    // reaches 4.5 : 1 on it.
    return {encreSur(fond, blanc), blanc};
}

QColor Contraste::opaque(const QColor &c, const QColor &fond) {
    const qreal a = c.alphaF();
    return QColor::fromRgbF(c.redF() * a + fond.redF() * (1 - a),
                            c.greenF() * a + fond.greenF() * (1 - a),
                            c.blueF() * a + fond.blueF() * (1 - a));
}

QColor Contraste::encreSurTeinte(const AppTheme &t, const QColor &teinte, qreal alpha,
                                 qreal ratio) {
    QColor voile = teinte;
    voile.setAlphaF(alpha);
    return versLisible(teinte, t.isDark ? QColor(Qt::white) : QColor(Qt::black),
                       {opaque(voile, t.surface), opaque(voile, t.background)}, ratio);
}
