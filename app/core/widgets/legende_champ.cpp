#include "legende_champ.h"

#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

LegendeChamp::LegendeChamp(const QString &texte, QWidget *parent) : QLabel(texte, parent) {
    setStyleSheet(u"color: %1; font-size: 11px;"_s.arg(AppTheme::current().textMuted.name()));
}
