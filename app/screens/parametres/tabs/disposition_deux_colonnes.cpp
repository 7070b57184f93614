/*
 * Holds two widgets in a box layout inside a frame widget, and on construction and every resize
 * turns that box between left-to-right and top-to-bottom according to the width. When stacked, the
 * frame is capped at 600 wide, and the spacers on both sides centre it. enColonnes reads the
 * current direction back.
 */
#include "disposition_deux_colonnes.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace {
constexpr int kSeuilColonnes = 700;
constexpr int kLargeurColonneUnique = 600;
constexpr int kEcart = 16;
} // namespace

DispositionDeuxColonnes::DispositionDeuxColonnes(QWidget *gauche, QWidget *droite, QWidget *parent)
    : QWidget(parent), _cadre(new QWidget(this)),
      _groupes(new QBoxLayout(QBoxLayout::LeftToRight, _cadre)) {
    auto *centre = new QHBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    // Side stretches centre the single column once it reaches its greatest width.
    centre->addStretch(0);
    centre->addWidget(_cadre, 1);
    centre->addStretch(0);
    _groupes->setContentsMargins(0, 0, 0, 0);
    _groupes->setSpacing(kEcart);
    _groupes->addWidget(gauche, 1, Qt::AlignTop);
    _groupes->addWidget(droite, 1, Qt::AlignTop);
    // Sets the first direction before any resize event arrives.
    disposer(width());
}

bool DispositionDeuxColonnes::enColonnes() const {
    return _groupes->direction() == QBoxLayout::LeftToRight;
}

void DispositionDeuxColonnes::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    disposer(event->size().width());
}

void DispositionDeuxColonnes::disposer(int largeur) {
    // Example: a width of 699 stacks the two groups and caps the frame at 600, while 700 gives
    // columns and lifts the cap.
    const bool colonnes = largeur >= kSeuilColonnes;
    _groupes->setDirection(colonnes ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _cadre->setMaximumWidth(colonnes ? QWIDGETSIZE_MAX : kLargeurColonneUnique);
}
