/*
 * A centred label at least 36px high, styled by SuiviTheme::feuille from the theme's title-bar
 * background and text colours, in bold 16px.
 */
#include "titre_ecran.h"

#include "core/theme/app_theme.h"
#include "core/theme/suivi_theme.h"

using namespace Qt::StringLiterals;

TitreEcran::TitreEcran(const QString &titre, QWidget *parent) : QLabel(titre, parent) {
    setAlignment(Qt::AlignCenter);
    setMinimumHeight(36);
    SuiviTheme::feuille(this, [](const AppTheme &t) {
        return u"background: %1; color: %2; font-size: 16px; font-weight: bold;"_s.arg(
            t.titleBar.name(), t.titleBarText.name());
    });
}
