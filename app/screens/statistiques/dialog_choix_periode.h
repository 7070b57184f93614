#pragma once

#include "core/widgets/dialog_cadre.h"

#include <QDate>
#include <optional>
#include <utility>

class QCalendarWidget;

// A range of days picked on two French calendars, "Du" and "Au", between two bounds. Always
// drawn in the light scheme, whatever the theme.
class DialogChoixPeriode : public DialogCadre {
    Q_OBJECT
public:
    DialogChoixPeriode(const QDate &debut, const QDate &fin, const QDate &min, const QDate &max,
                       QWidget *parent = nullptr);

    // The range confirmed (first day not after the last), none when cancelled.
    static std::optional<std::pair<QDate, QDate>> demander(QWidget *parent, const QDate &debut,
                                                           const QDate &fin, const QDate &min,
                                                           const QDate &max);

    QCalendarWidget *du() const { return _du; }
    QCalendarWidget *au() const { return _au; }

private:
    QCalendarWidget *_du;
    QCalendarWidget *_au;
};
