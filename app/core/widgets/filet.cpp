/*
 * Draws a plain horizontal or vertical frame line whose colour is the theme's border colour, set
 * through a theme-built style sheet.
 */
#include "filet.h"

#include "core/theme/app_theme.h"
#include "core/theme/suivi_theme.h"

using namespace Qt::StringLiterals;

Filet::Filet(Qt::Orientation orientation, QWidget *parent) : QFrame(parent) {
    setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    setFrameShadow(QFrame::Plain);
    SuiviTheme::feuille(this,
                        [](const AppTheme &t) { return u"color: %1;"_s.arg(t.border.name()); });
}
