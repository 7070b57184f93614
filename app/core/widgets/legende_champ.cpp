/*
 * Styles a label with the theme's muted text colour at 11 pixels, through a style sheet built from
 * the theme.
 */
#include "legende_champ.h"

#include "core/theme/app_theme.h"
#include "core/theme/suivi_theme.h"

using namespace Qt::StringLiterals;

LegendeChamp::LegendeChamp(const QString &texte, QWidget *parent) : QLabel(texte, parent) {
    SuiviTheme::feuille(this, [](const AppTheme &t) {
        return u"color: %1; font-size: 11px;"_s.arg(t.textMuted.name());
    });
}
