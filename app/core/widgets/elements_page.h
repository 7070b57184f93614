#pragma once

#include "core/theme/app_theme.h"
#include "services/base/resultat.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QScrollArea;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Small pieces the settings and data pages share: icon buttons, chips, cards, messages and
// the scrolling page column.
namespace ElementsPage {

// A flat icon button with its tooltip, named after `nom` for the tests.
QToolButton *boutonIcone(const QString &icone, const QColor &couleur, const QString &infobulle,
                         const QString &nom, QWidget *parent);
// A Material icon as a picture.
QLabel *icone(const QString &nom, CouleurTheme couleur, int taille, QWidget *parent);
// A small rounded tag: `texte` in `couleur` on a light tint of it, or in white on it.
QLabel *etiquette(const QString &texte, const QColor &couleur, bool plein, QWidget *parent);
// The outcome message of an operation, green or red, over `ecran`.
void message(QWidget *ecran, bool succes, const QString &texte, int dureeMs = 4000);
// What a failed operation says: the service's own reason, or `generique` when it gave none.
QString echec(const Resultat &r, const QString &generique);

// A card of a list named `nom`, with a grey border when `grisee` (a switched-off entry).
QFrame *carte(const QString &nom, bool grisee, QWidget *parent);
// The centred, muted text of an empty list.
QLabel *messageVide(const QString &texte, QWidget *parent);
// A bar of sub-tabs, centred on top of `racine`, with a line under it when `trait`.
QTabBar *barreOnglets(QVBoxLayout *racine, const QString &nom, bool trait, QWidget *parent);

// Takes every widget out of `layout`; they are deleted once the event that may have come
// from one of them is over.
void vider(QVBoxLayout *layout);

// A scrolling page whose content is one column at most `largeurMax` wide, centred at the
// top, with `marge` around it; `colonne` receives the column's layout.
QScrollArea *pageDefilante(int largeurMax, int marge, QVBoxLayout *&colonne,
                           QWidget *parent = nullptr);
// The same page as the whole content of `onglet`; answers the column's layout.
QVBoxLayout *installerPage(QWidget *onglet, int largeurMax, int marge = 20);

} // namespace ElementsPage
