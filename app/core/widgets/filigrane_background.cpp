/*
 * Paints a faint, tilted, staggered grid of two alternating icon glyphs into a pixmap kept at the
 * device pixel ratio. motifs works out the glyph origins from a size alone, which lets tests check
 * them. paintEvent rebuilds the pixmap only when its size in device pixels or the dark flag has
 * changed, then copies it onto the widget.
 */
#include "filigrane_background.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"

#include <QPainter>
#include <cmath>

namespace {
const QString kIcones[] = {QStringLiteral("wine_bar"), QStringLiteral("liquor")};
}

FiligraneBackground::FiligraneBackground(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

QList<FiligraneBackground::Motif> FiligraneBackground::motifs(const QSize &taille) {
    QList<Motif> out;
    // Rows and columns run two cells past each edge so that tilted glyphs also cover the borders;
    // a 250×170 area gives 3 columns and 3 rows, so i and j each run from -2 to 5, which makes 64
    // motifs.
    const int colonnes = static_cast<int>(std::ceil(taille.width() / 100.0));
    const int lignes = static_cast<int>(std::ceil(taille.height() / 84.0));
    for (int i = -2; i <= lignes + 2; ++i) {
        // std::abs keeps negative rows in step with positive ones: row -1 gets the same glyph and
        // the same 50-pixel shift as row 1.
        const QString &icone = kIcones[std::abs(i) % 2];
        for (int j = -2; j <= colonnes + 2; ++j) {
            const qreal x = j * 100.0 + (std::abs(i) % 2 == 1 ? 50.0 : 0.0);
            out.append({icone, QPointF(x, i * 84.0)});
        }
    }
    return out;
}

void FiligraneBackground::paintEvent(QPaintEvent *) {
    const bool sombre = AppTheme::current().isDark;
    const qreal dpr = devicePixelRatioF();
    // Comparing against size() * dpr checks the pixmap's size in device pixels, so a move to a
    // screen with another ratio also rebuilds it.
    if (_cache.size() != size() * dpr || _cacheSombre != sombre) {
        _cache = QPixmap(size() * dpr);
        _cache.setDevicePixelRatio(dpr);
        _cache.fill(Qt::transparent);
        _cacheSombre = sombre;
        QPainter p(&_cache);
        p.setRenderHint(QPainter::TextAntialiasing);
        QColor couleur = sombre ? QColor(Qt::white) : QColor(Qt::black);
        couleur.setAlphaF(sombre ? 0.07 : 0.055);
        p.setPen(couleur);
        p.setFont(MaterialIcons::police(38));
        for (const Motif &m : motifs(size())) {
            p.save();
            p.translate(m.origine);
            p.rotate(-30.0);
            // The 38-wide box centred on the origin puts each glyph's centre on that origin before
            // the -30 degree rotation applies.
            p.drawText(QRectF(-19, -19, 38, 38), Qt::AlignCenter, m.icone);
            p.restore();
        }
    }
    QPainter(this).drawPixmap(0, 0, _cache);
}
