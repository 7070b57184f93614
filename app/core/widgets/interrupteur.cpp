/*
 * Paints a checkable switch as a rounded track with a round knob. It reads the theme at each paint
 * and uses the colour from setCouleur while checked, if one is set.
 */
#include "interrupteur.h"

#include "core/theme/app_theme.h"

#include <QPainter>

Interrupteur::Interrupteur(QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Interrupteur::setCouleur(const QColor &couleur) {
    _couleur = couleur;
    update();
}

QSize Interrupteur::sizeHint() const {
    return {44, 24};
}

void Interrupteur::paintEvent(QPaintEvent *) {
    const AppTheme &t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of 2 sideways and 3 vertically turns the 44×24 hint into a 40×18 track with radius
    // 9 and a 14-pixel knob.
    const QRectF piste = QRectF(rect()).adjusted(2, 3, -2, -3);
    const qreal rayon = piste.height() / 2;
    // Unchecked, the track is muted text at 0.45 alpha; disabled multiplies that alpha by 0.45
    // again, so an unchecked, disabled track falls to about 0.2.
    QColor fond = isChecked() ? (_couleur.isValid() ? _couleur : t.primary) : t.textMuted;
    if (!isChecked())
        fond.setAlphaF(0.45);
    if (!isEnabled())
        fond.setAlphaF(fond.alphaF() * 0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(fond);
    p.drawRoundedRect(piste, rayon, rayon);

    const qreal d = piste.height() - 4;
    // The knob sits 2 pixels in from the right end when checked and from the left end otherwise.
    const qreal x = isChecked() ? piste.right() - d - 2 : piste.left() + 2;
    p.setBrush(isEnabled() ? QColor(Qt::white) : QColor(0xE0E0E0));
    p.drawEllipse(QRectF(x, piste.top() + 2, d, d));
    // The focus outline follows the outer rect, so its radius is 2 more than the track's.
    if (hasFocus()) {
        QPen contour(t.primary);
        contour.setWidthF(1.5);
        p.setPen(contour);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), rayon + 2, rayon + 2);
    }
}
