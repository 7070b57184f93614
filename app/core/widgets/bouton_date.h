#pragma once

#include <QDateTime>
#include <QPushButton>

// A date chip of a filter bar: a calendar icon in the bar's colours, the day written on it by
// its screen, which opens its own calendar on a click.
class BoutonDate : public QPushButton {
    Q_OBJECT
public:
    explicit BoutonDate(const QString &nom, QWidget *parent = nullptr);

    // Moves a period's bound to a day picked on the calendar (2020 to today), its time of day
    // kept; false when cancelled.
    static bool deplacerBorne(QWidget *parent, QDateTime &borne);
};
