#pragma once

#include "core/theme/app_theme.h"

class QTableWidgetItem;

// A table cell coloured from the theme (a state's red or green, the secondary text, a hue's
// shade that reads in the theme): the colour is set now and set again in each table after a
// switch of theme, so that a list filled in one theme does not keep its colours in the other.
namespace TeinteCellule {
void texte(QTableWidgetItem *item, const CouleurTheme &couleur);
void fond(QTableWidgetItem *item, const CouleurTheme &couleur);
} // namespace TeinteCellule
