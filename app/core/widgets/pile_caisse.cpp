/*
 * Stacks a screen's views: the constructor fills the screen with itself and adds the loading view
 * at index 0 and the notice at 1, so the first page ajouterPage adds lands at index 2, as
 * montrerPage expects.
 */
#include "pile_caisse.h"

#include "core/widgets/caisse_requise_view.h"
#include "core/widgets/indicateur_chargement.h"

#include <QVBoxLayout>

PileCaisse::PileCaisse(QWidget *ecran) : QStackedWidget(ecran) {
    auto *racine = new QVBoxLayout(ecran);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(this);
    addWidget(new IndicateurChargement);
    addWidget(new CaisseRequiseView);
}

QVBoxLayout *PileCaisse::ajouterPage(QWidget *titre) {
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(titre);
    addWidget(page);
    return v;
}
