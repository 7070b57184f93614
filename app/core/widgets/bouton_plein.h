#pragma once

#include "core/theme/app_theme.h"

#include <QIcon>
#include <QString>

class QPushButton;

// A button filled with a colour of its own (a success green, a warning orange) in place of
// the theme's primary. Its text, and its icon when it has one, take the ink that reads on
// that fill (dark on a light one); fill and ink follow a switch of theme.
namespace BoutonPlein {
// `regles`: more declarations for the button's rule ("border-radius: 6px; padding: 7px;").
void teinter(QPushButton *bouton, const CouleurTheme &fond, const QString &regles = {});
// The same with the icon `icone` (a Material icon's name) drawn in the ink.
void teinter(QPushButton *bouton, const CouleurTheme &fond, const QString &icone, int pixels,
             const QString &regles = {});
// The icon `nom` in the ink of the fill `fond` (for a button that sets its icon again itself).
QIcon icone(const CouleurTheme &fond, const QString &nom, int pixels = 20);
} // namespace BoutonPlein
