/*
 * Centres a tab bar between two stretches and gives it a dense style when its preferred width
 * exceeds this widget's. The check runs again on each resize and on each layout request of the
 * bar.
 */
#include "barre_onglets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QTabBar>

BarreOnglets::BarreOnglets(QWidget *parent) : QWidget(parent), _barre(new QTabBar(this)) {
    _barre->setDrawBase(false);
    _barre->setExpanding(false);
    _barre->setUsesScrollButtons(true);
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->addStretch(1);
    ligne->addWidget(_barre);
    ligne->addStretch(1);
    // Tabs added, or a badge shown after a label, change the room the tabs need.
    _barre->installEventFilter(this);
}

bool BarreOnglets::dense() const {
    return _barre->property("dense").toBool();
}

void BarreOnglets::setDense(bool dense) {
    if (this->dense() == dense)
        return;
    _barre->setProperty("dense", dense);
    // A dynamic property reaches style sheets only after unpolish and polish, so the new spacing
    // applies at once.
    _barre->style()->unpolish(_barre);
    _barre->style()->polish(_barre);
}

void BarreOnglets::ajuster() {
    // Dense is cleared first so the width is measured at normal spacing; without this, the bar
    // would stay dense once room came back.
    setDense(false);
    if (_barre->sizeHint().width() > width())
        setDense(true);
}

void BarreOnglets::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ajuster();
}

bool BarreOnglets::eventFilter(QObject *objet, QEvent *event) {
    // Layout requests are acted on only while the widget is visible.
    if (objet == _barre && event->type() == QEvent::LayoutRequest && isVisible())
        ajuster();
    return QWidget::eventFilter(objet, event);
}
