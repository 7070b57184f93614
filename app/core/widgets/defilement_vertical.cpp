#include "defilement_vertical.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

DefilementVertical::DefilementVertical(QWidget *contenu, QWidget *parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // setWidget() watches the content: its layout changes (rows shown or hidden) reach
    // eventFilter() and change the band's hint.
    setWidget(contenu);
    // The viewport takes the content's background, not a colour of its own.
    viewport()->setAutoFillBackground(false);
    contenu->setAutoFillBackground(false);
}

void DefilementVertical::setHauteurMin(int hauteur) {
    _hauteurMin = hauteur;
    updateGeometry();
}

int DefilementVertical::largeurBarre() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QSize DefilementVertical::sizeHint() const {
    if (!widget())
        return QScrollArea::sizeHint();
    const QSize c = widget()->sizeHint();
    const int f = 2 * frameWidth();
    const int l = c.width() + f;
    const int h = widget()->hasHeightForWidth() ? widget()->heightForWidth(l - f) : c.height();
    return {l, h + f};
}

QSize DefilementVertical::minimumSizeHint() const {
    if (!widget())
        return QScrollArea::minimumSizeHint();
    // Room for the bar that appears once the band is squeezed.
    const int l = widget()->minimumSizeHint().width() + largeurBarre() + 2 * frameWidth();
    return {l, std::min(_hauteurMin, sizeHint().height())};
}

bool DefilementVertical::eventFilter(QObject *objet, QEvent *event) {
    if (objet == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(objet, event);
}
