/*
 * Builds a title band whose background and title colour are restyled by SuiviTheme on each theme
 * switch, with a refresh button at its right end.
 */
#include "bande_titre.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

BandeTitre::BandeTitre(const QString &titre, QWidget *parent) : QWidget(parent) {
    const AppTheme &theme = AppTheme::current();
    setAttribute(Qt::WA_StyledBackground, true);
    SuiviTheme::feuille(this, [=](const AppTheme &theme) {
        return u"background: %1;"_s.arg(theme.titleBar.name());
    });
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(16, 8, 8, 8);
    auto *libelle = new QLabel(titre);
    libelle->setObjectName(u"titrePage"_s);
    libelle->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(libelle, [=](const AppTheme &theme) {
        return u"color: %1; font-weight: 600; font-size: 13pt;"_s.arg(theme.titleBarText.name());
    });
    _rafraichir =
        new QPushButton(MaterialIcons::icone(u"refresh"_s, theme.titleBarText, 22), QString());
    _rafraichir->setObjectName(u"rafraichir"_s);
    _rafraichir->setProperty("variant", "text");
    _rafraichir->setToolTip(u"Actualiser"_s);
    // The 32 px on the left balance the button on the right, so the stretched title sits near the
    // band's centre.
    h->addSpacing(32);
    h->addWidget(libelle, 1);
    h->addWidget(_rafraichir);
}
