/*
 * Builds the frame the help pages share: a margin-free vertical layout holding a 56-pixel title
 * bar, with the page's own content added below it. ajouterColonneCentree adds a scrolling area
 * that takes all remaining height and returns the layout of a width-capped content widget, so
 * whatever a page adds to that layout ends up inside the scrolling area.
 */
#include "ecran_aide.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

EcranAide::EcranAide(const QString &nom, const QString &icone, const QString &titre,
                     QWidget *parent)
    : QWidget(parent), _colonne(new QVBoxLayout(this)) {
    setObjectName(nom);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("page", true);
    _colonne->setContentsMargins(0, 0, 0, 0);
    _colonne->setSpacing(0);

    auto *barre = new QWidget(this);
    barre->setObjectName(QStringLiteral("barreTitreAide"));
    barre->setAttribute(Qt::WA_StyledBackground);
    // The bar's ground, bottom border and label colour are each taken from the theme's title-bar
    // and border colours.
    SuiviTheme::feuille(barre, [=](const AppTheme &t) {
        return QStringLiteral("QWidget#barreTitreAide { background: %1; border-bottom: "
                              "1px solid %2; } QLabel { color: %3; }")
            .arg(t.titleBar.name(), t.border.name(), t.titleBarText.name());
    });
    barre->setFixedHeight(56);
    auto *ligne = new QHBoxLayout(barre);
    ligne->setContentsMargins(16, 0, 16, 0);
    ligne->setSpacing(10);
    // Stretches on both sides of the icon and title keep the pair centred in the bar.
    ligne->addStretch();
    auto *image = new QLabel(barre);
    SuiviTheme::image(image, [=](const AppTheme &t) {
        // The icon takes the title-bar text colour on a dark theme and the primary colour on a
        // light one.
        return MaterialIcons::pixmap(icone, t.isDark ? t.titleBarText : t.primary, 22);
    });
    ligne->addWidget(image);
    auto *texte = new QLabel(titre, barre);
    texte->setObjectName(QStringLiteral("titre"));
    texte->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700;"));
    ligne->addWidget(texte);
    ligne->addStretch();
    _colonne->addWidget(barre);
}

QVBoxLayout *EcranAide::ajouterColonneCentree(int largeurMax, int margeHaut) {
    auto *defile = new QScrollArea(this);
    // A resizable scroll widget makes the ground follow the viewport's width, so only height
    // scrolls.
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    auto *fond = new QWidget;
    auto *centre = new QHBoxLayout(fond);
    centre->setContentsMargins(16, margeHaut, 16, 24);
    auto *contenu = new QWidget(fond);
    // The content widget is capped at `largeurMax`; the ground keeps 16-pixel side margins and a
    // 24-pixel bottom margin around it.
    contenu->setMaximumWidth(largeurMax);
    centre->addWidget(contenu);
    auto *pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    defile->setWidget(fond);
    // Stretch 1 gives the scrolling area all the height the bar leaves; the returned layout
    // belongs to the content widget, which is what parentWidget() on it yields.
    _colonne->addWidget(defile, 1);
    return pile;
}
