/*
 * A date button with a calendar icon that follows the theme, plus a helper that moves a date-time
 * bound to a day picked on the calendar.
 */
#include "bouton_date.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/dialog_choix_date.h"

using namespace Qt::StringLiterals;

BoutonDate::BoutonDate(const QString &nom, QWidget *parent) : QPushButton(parent) {
    setObjectName(nom);
    SuiviTheme::icone(this, [](const AppTheme &t) {
        return MaterialIcons::icone(u"calendar_today"_s, t.onPrimary, 16);
    });
    setCursor(Qt::PointingHandCursor);
}

bool BoutonDate::deplacerBorne(QWidget *parent, QDateTime &borne) {
    const std::optional<QDate> d =
        DialogChoixDate::demander(parent, borne.date(), QDate(2020, 1, 1), QDate::currentDate());
    if (d)
        borne = QDateTime(*d, borne.time());
    return d.has_value();
}
