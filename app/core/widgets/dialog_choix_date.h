#pragma once

#include "dialog_cadre.h"

#include <QDate>
#include <optional>

class QCalendarWidget;

// A day picked on a French calendar (weeks from Monday), between two bounds.
class DialogChoixDate : public DialogCadre {
    Q_OBJECT
public:
    DialogChoixDate(const QDate &courante, const QDate &min, const QDate &max,
                    QWidget *parent = nullptr);

    // The day confirmed, none when cancelled.
    static std::optional<QDate> demander(QWidget *parent, const QDate &courante, const QDate &min,
                                         const QDate &max);
    QCalendarWidget *calendrier() const { return _calendrier; }

private:
    QCalendarWidget *_calendrier;
};
