/*
 * Turns a push button into a busy indicator. setBusy disables it, may swap its label, and starts a
 * 60 ms timer whose ticks advance an angle by 30 degrees and redraw a spinner as the icon. Leaving
 * busy stops the timer and restores the label and icon given at construction.
 */
#include "busy_button.h"

#include <QPainter>
#include <QPixmap>

BusyButton::BusyButton(const QString &texte, const QIcon &icone, QWidget *parent)
    : QPushButton(icone, texte, parent), _texte(texte), _icone(icone) {
    _timer.setInterval(60);
    connect(&_timer, &QTimer::timeout, this, [this] {
        _angle = (_angle + 30) % 360;
        dessinerSpinner();
    });
}

void BusyButton::setBusy(bool busy, const QString &texteOccupe) {
    _busy = busy;
    setEnabled(!busy);
    if (busy) {
        if (!texteOccupe.isNull())
            setText(texteOccupe);
        _timer.start();
        dessinerSpinner();
    } else {
        _timer.stop();
        setText(_texte);
        setIcon(_icone);
    }
}

void BusyButton::dessinerSpinner() {
    const int taille = 16;
    const qreal dpr = devicePixelRatioF();
    QPixmap pm(QSize(taille, taille) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::ButtonText));
    pen.setColor(palette().color(QPalette::Disabled, QPalette::ButtonText));
    pen.setWidthF(2.0);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Qt arc angles are in sixteenths of a degree; a 270-degree arc whose start moves by -30
    // degrees each tick turns clockwise, one full turn every 12 ticks (720 ms).
    p.drawArc(QRectF(2, 2, taille - 4, taille - 4), -_angle * 16, 270 * 16);
    setIcon(QIcon(pm));
}
