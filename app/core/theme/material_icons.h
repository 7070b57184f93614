#pragma once

#include "app_theme.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Icons of the Material icon font, addressed by their names ("lock", "person", …).
namespace MaterialIcons {
// A colour of the theme in force, resolved each time the icon is drawn: such an icon
// follows a switch of theme without being made again.
enum class Teinte { Texte, Discret, Accent, SurPrimaire, Erreur, Succes, Avertissement, Primaire };
QColor couleur(Teinte teinte);

// Loads the font once; false when it is not installed (icons are then blank).
bool charger();
QFont police(int pixels);
QPixmap pixmap(const QString &nom, const QColor &couleur, int pixels);
// The colour that an icon asked in `couleur` takes on the theme's cards and pages: the
// primary stands out there only in its accent shade (the same in the light theme, lighter in
// the dark one); any other colour as it is.
QColor surSurface(const AppTheme &t, const QColor &couleur);
// A colour of the theme in force (its primary, text, secondary text, error…) is taken as that
// colour of the theme: the icon follows a switch of theme like one made from a Teinte.
QIcon icone(const QString &nom, const QColor &couleur, int pixels = 20);
// Drawn in the theme's colour; greyed when its button is disabled.
QIcon icone(const QString &nom, Teinte teinte, int pixels = 20);
QIcon icone(const QString &nom, CouleurTheme couleur, int pixels = 20);
} // namespace MaterialIcons
