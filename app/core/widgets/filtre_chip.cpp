/*
 * Paints a checkable, fixed-size pill button. Its colour comes from the callback each time it
 * paints, or from the theme accent when there is no callback. sizeHint measures the text in a
 * demibold copy of its font. paintEvent picks a readable ink through Contraste for the checked or
 * unchecked state, then draws the tinted fill, the border, an optional focus ring and the centred
 * text.
 */
#include "filtre_chip.h"

#include "clavier_application.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kHauteur = 30;
constexpr int kMarge = 12;
} // namespace

FiltreChip::FiltreChip(Couleur couleur, QWidget *parent)
    : QPushButton(parent), _couleur(std::move(couleur)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

QFont FiltreChip::police() const {
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize FiltreChip::sizeHint() const {
    // The width is the text's advance plus 12 on each side and 2 for the border; text 50 wide
    // gives a 76×30 chip.
    return {QFontMetrics(police()).horizontalAdvance(text()) + 2 * kMarge + 2, kHauteur};
}

void FiltreChip::paintEvent(QPaintEvent *) {
    const AppTheme &t = AppTheme::current();
    const QColor teinte = _couleur ? _couleur() : t.accent;
    // Ticked: white on the hue, deepened enough for it; else the hue, shaded to read on its
    // pale tint, whether the chip sits on a card or on the page.
    const qreal alpha = isChecked() ? 1.0 : (underMouse() ? 0.22 : 0.12);
    // Checked, the ink is the hue deepened enough for white text; unchecked, it is the hue shaded
    // to read on its own tint at the chosen alpha.
    const QColor c = isChecked() ? Contraste::encreSur(teinte, Qt::white)
                                 : Contraste::encreSurTeinte(t, teinte, alpha);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel pen on whole pixels inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal rayon = r.height() / 2;
    QColor fond = isChecked() ? c : teinte;
    fond.setAlphaF(alpha);
    p.setPen(QPen(c, 1));
    p.setBrush(fond);
    p.drawRoundedRect(r, rayon, rayon);
    // The ring shows only when focus came from the keyboard, not after a click.
    if (hasFocus() && ClavierApplication::focusAuClavier()) {
        p.setPen(QPen(t.focus, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), rayon - 1, rayon - 1);
    }
    p.setFont(police());
    p.setPen(isChecked() ? QColor(Qt::white) : c);
    p.drawText(rect(), Qt::AlignCenter, text());
}
