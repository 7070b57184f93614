/*
 * Centres a progress bar at most 220 wide; its range of 0 to 0 makes it run without showing a
 * value.
 */
#include "indicateur_chargement.h"

#include <QProgressBar>
#include <QVBoxLayout>

IndicateurChargement::IndicateurChargement(QWidget *parent) : QWidget(parent) {
    auto *l = new QVBoxLayout(this);
    auto *barre = new QProgressBar(this);
    barre->setRange(0, 0);
    barre->setTextVisible(false);
    barre->setMaximumWidth(220);
    l->addWidget(barre, 0, Qt::AlignCenter);
}
