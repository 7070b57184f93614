/*
 * Builds the small widgets that the settings and data pages share. Each one is created under the
 * given parent and handed back to the caller. Colours that depend on the theme, those of the icon
 * and the chip, are given to SuiviTheme as functions of the AppTheme rather than computed once.
 * Fixed styles are set directly. The page helpers nest a scroll area, a row with margins and a
 * column capped in width, and return the column's layout for the page to fill.
 */
#include "core/widgets/elements_page.h"

#include "core/theme/suivi_theme.h"

#include "core/theme/contraste.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/barre_onglets.h"
#include "core/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ElementsPage {

QToolButton *boutonIcone(const QString &icone, const QColor &couleur, const QString &infobulle,
                         const QString &nom, QWidget *parent) {
    auto *b = new QToolButton(parent);
    b->setObjectName(nom);
    // The pixmap is drawn at 20 px and the icon size matches it, so it is not rescaled.
    b->setIcon(MaterialIcons::icone(icone, couleur, 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(infobulle);
    // The button shows no text, so the tooltip also serves as its accessible name.
    b->setAccessibleName(infobulle);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

QLabel *icone(const QString &nom, CouleurTheme couleur, int taille, QWidget *parent) {
    auto *l = new QLabel(parent);
    // On the theme's cards and pages: a fixed hue (a category's green, purple or red) in the
    // shade that stands out there in the theme in force.
    SuiviTheme::image(l, [nom, couleur = std::move(couleur), taille](const AppTheme &t) {
        // The hue is first given the shade that shows on the theme's surface, then passed through
        // Contraste::encre at the icon's contrast level.
        const QColor c = MaterialIcons::surSurface(t, couleur(t));
        return MaterialIcons::pixmap(nom, Contraste::encre(t, c, Contraste::kIcone), taille);
    });
    // The label is fixed to the pixmap's size, so the layout neither stretches nor crops it.
    l->setFixedSize(taille, taille);
    return l;
}

QLabel *etiquette(const QString &texte, const QColor &couleur, bool plein, QWidget *parent) {
    auto *l = new QLabel(texte, parent);
    QFont f = l->font();
    f.setPointSizeF(8.5);
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    // Filled: white on the hue deepened for it; else the hue, shaded to read on its tint.
    SuiviTheme::feuille(l, [couleur, plein](const AppTheme &t) {
        QColor teinte = couleur;
        // The 0.14 here must stay equal to the one given to encreSurTeinte below, so that the text
        // shade is worked out for the tint that is actually drawn.
        teinte.setAlphaF(0.14);
        const QString fond =
            plein ? Contraste::encreSur(couleur, Qt::white).name() : teinte.name(QColor::HexArgb);
        // The border uses the fill colour, so filled and tinted chips have the same outer size.
        return QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %1; "
                              "border-radius: 8px; padding: 0px 7px; }")
            .arg(fond, plein ? QStringLiteral("white")
                             : Contraste::encreSurTeinte(t, couleur, 0.14).name());
    });
    // A fixed policy keeps the chip at its text's width instead of stretching across a row.
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return l;
}

void message(QWidget *ecran, bool succes, const QString &texte, int dureeMs) {
    if (succes)
        SnackBar::succes(ecran, texte, dureeMs);
    else
        SnackBar::erreur(ecran, texte, dureeMs);
}

QString echec(const Resultat &r, const QString &generique) {
    // For example, a failure with an empty message and the generic text "Échec" gives "Échec".
    return r.message.isEmpty() ? generique : r.message;
}

QFrame *carte(const QString &nom, bool grisee, QWidget *parent) {
    auto *f = new QFrame(parent);
    f->setObjectName(nom);
    // The "card" property is what the application's style sheet selects on to draw a card.
    f->setProperty("card", true);
    if (grisee) {
        QColor bord(0x95A5A6);
        bord.setAlphaF(0.6);
        // The rule is scoped by object name, so only this frame's border changes and frames nested
        // inside keep their own.
        f->setStyleSheet(
            QStringLiteral("QFrame#%1 { border-color: %2; }").arg(nom, bord.name(QColor::HexArgb)));
    }
    return f;
}

QLabel *messageVide(const QString &texte, QWidget *parent) {
    auto *l = new QLabel(texte, parent);
    l->setObjectName(QStringLiteral("vide"));
    l->setProperty("role", "muted");
    l->setAlignment(Qt::AlignCenter);
    l->setContentsMargins(0, 40, 0, 40);
    return l;
}

QTabBar *barreOnglets(QVBoxLayout *racine, const QString &nom, bool trait, QWidget *parent) {
    // The shared bar: its tabs draw closer together before it scrolls.
    auto *conteneur = new BarreOnglets(parent);
    QTabBar *barre = conteneur->tabBar();
    barre->setObjectName(nom);
    racine->addWidget(conteneur);
    if (trait) {
        auto *ligne = new QFrame(parent);
        ligne->setProperty("divider", true);
        racine->addWidget(ligne);
    }
    return barre;
}

void vider(QVBoxLayout *layout) {
    // takeAt(0) is called until it returns null. Spacers and stretches have no widget, so only
    // their item is deleted.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // The widget is hidden and taken out of the widget tree at once, but deleteLater
            // defers its deletion in case the current event came from it.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

QScrollArea *pageDefilante(int largeurMax, int marge, QVBoxLayout *&colonne, QWidget *parent) {
    auto *defile = new QScrollArea(parent);
    // A resizable widget follows the viewport's width, so the column can shrink and scrolling
    // stays vertical.
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    auto *contenu = new QWidget(defile);
    auto *centre = new QHBoxLayout(contenu);
    centre->setContentsMargins(marge, marge, marge, marge);
    auto *cadre = new QWidget(contenu);
    cadre->setMaximumWidth(largeurMax);
    // The column has stretch 1 and the two empty stretches have 0. The column grows up to
    // largeurMax, and any width beyond that is shared by the stretches, which centres the column.
    centre->addStretch(0);
    centre->addWidget(cadre, 1, Qt::AlignTop);
    centre->addStretch(0);
    colonne = new QVBoxLayout(cadre);
    colonne->setContentsMargins(0, 0, 0, 0);
    defile->setWidget(contenu);
    return defile;
}

QVBoxLayout *installerPage(QWidget *onglet, int largeurMax, int marge) {
    auto *racine = new QVBoxLayout(onglet);
    // The root has no margin, so `marge` from pageDefilante is the only spacing around the column.
    racine->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *colonne = nullptr;
    racine->addWidget(pageDefilante(largeurMax, marge, colonne, onglet));
    return colonne;
}

} // namespace ElementsPage
