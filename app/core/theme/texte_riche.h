#pragma once

#include "app_theme.h"

#include <QString>

// Colours in a label's rich text. The text is made from a theme (SuiviTheme::texte makes it
// again after each switch), and a colour enters the HTML only through here, in the shade of
// it that reads on that theme's grounds: no colour code of the other theme, or of no theme,
// is left behind in a label.
namespace TexteRiche {
// `html` (already escaped) in `couleur`, with the extra CSS `style` ("font-weight:bold").
QString encre(const AppTheme &t, const CouleurTheme &couleur, const QString &html,
              const QString &style = {});
} // namespace TexteRiche
