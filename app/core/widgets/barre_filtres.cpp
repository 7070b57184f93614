#include "barre_filtres.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/bouton_date.h"
#include "core/widgets/disposition_barre.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

BarreFiltres::BarreFiltres(QWidget *parent) : QWidget(parent) {
    _disposition = new DispositionBarre(this, 6);
    _disposition->setContentsMargins(10, 6, 10, 6);
    _disposition->setHauteurControles(32);
}

QPushButton *BarreFiltres::ajouterDate(const QString &libelle, const QString &nom) {
    auto *b = new BoutonDate(nom);
    ajouterFiltre(b, libelle);
    return b;
}

QComboBox *BarreFiltres::ajouterChoix(const QString &libelle, const QString &nom,
                                      const QList<std::pair<QString, QString>> &entrees) {
    auto *c = new QComboBox;
    c->setObjectName(nom);
    for (const auto &[texte, cle] : entrees)
        c->addItem(texte, cle);
    ajouterFiltre(c, libelle);
    return c;
}

void BarreFiltres::ajouterFiltre(QWidget *controle, const QString &libelle) {
    if (libelle.isEmpty()) {
        _disposition->ajouterGauche(controle);
        return;
    }
    // The label goes with its control when the bar wraps.
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    // The pair grows no wider than its control may: the bar's spare room stays outside it.
    h->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // A label that never grows: a field asking for room gets it, and the label stays by it.
    auto *texte = new QLabel(libelle);
    texte->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    h->addWidget(texte);
    h->addWidget(controle);
    _disposition->ajouterGauche(w);
}

QPushButton *BarreFiltres::ajouterBouton(const QString &icone, const QString &texte,
                                         const QString &nom) {
    auto *b =
        new QPushButton(MaterialIcons::icone(icone, AppTheme::current().onPrimary, 16), texte);
    b->setObjectName(nom);
    ajouterAction(b);
    return b;
}

void BarreFiltres::ajouterAction(QWidget *controle) {
    _disposition->ajouterDroite(controle);
}
