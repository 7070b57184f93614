/*
 * Keeps an icon's name, theme tint, size and opacity. At each paint it reads the tint's current
 * colour, scales its alpha by the opacity and draws the icon pixmap.
 */
#include "image_icone.h"

#include <QPainter>

ImageIcone::ImageIcone(const QString &nom, MaterialIcons::Teinte teinte, int pixels, qreal opacite,
                       QWidget *parent)
    : QWidget(parent), _nom(nom), _teinte(teinte), _pixels(pixels), _opacite(opacite) {
    setFixedSize(pixels, pixels);
}

void ImageIcone::paintEvent(QPaintEvent *) {
    QColor c = MaterialIcons::couleur(_teinte);
    c.setAlphaF(c.alphaF() * _opacite);
    QPainter p(this);
    p.drawPixmap(0, 0, MaterialIcons::pixmap(_nom, c, _pixels));
}
