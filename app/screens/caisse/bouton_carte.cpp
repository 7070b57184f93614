#include "bouton_carte.h"

#include <QLayout>

BoutonCarte::BoutonCarte(QWidget *parent) : QPushButton(parent) {}

// QPushButton measures its own text only, which a card leaves empty.
QSize BoutonCarte::sizeHint() const {
    const QSize propre = QPushButton::sizeHint();
    return layout() ? propre.expandedTo(layout()->totalSizeHint()) : propre;
}

QSize BoutonCarte::minimumSizeHint() const {
    const QSize propre = QPushButton::minimumSizeHint();
    return layout() ? propre.expandedTo(layout()->totalMinimumSize()) : propre;
}
