#include "titre_ecran.h"

#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

TitreEcran::TitreEcran(const QString &titre, QWidget *parent) : QLabel(titre, parent) {
    const AppTheme &t = AppTheme::current();
    setAlignment(Qt::AlignCenter);
    setMinimumHeight(36);
    setStyleSheet(u"background: %1; color: %2; font-size: 16px; font-weight: bold;"_s.arg(
        t.titleBar.name(), t.titleBarText.name()));
}
