/*
 * Lets the user pick a day between two bounds on a calendar laid out in French, weeks starting on
 * Monday. The constructor builds the title, the calendar and an Annuler/OK row. demander() runs
 * the dialog modally and reads the calendar's selected date only when the dialog was accepted, so
 * a cancelled or dismissed dialog yields no date.
 */
#include "dialog_choix_date.h"

#include "core/theme/material_icons.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

DialogChoixDate::DialogChoixDate(const QDate &courante, const QDate &min, const QDate &max,
                                 QWidget *parent)
    : DialogCadre(parent), _calendrier(new QCalendarWidget) {
    setWindowTitle(QStringLiteral("Choisir une date"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(16, 16, 16, 12);
    l->setSpacing(10);
    l->addWidget(DialogCadre::titre(QStringLiteral("Choisir une date")));
    _calendrier->setObjectName(QStringLiteral("calendrier"));
    // The French locale gives the month and day names; the first day of the week is set on its
    // own.
    _calendrier->setLocale(QLocale(QLocale::French, QLocale::France));
    _calendrier->setFirstDayOfWeek(Qt::Monday);
    // No week-number column down the left side.
    _calendrier->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    _calendrier->setGridVisible(false);
    _calendrier->setMinimumDate(min);
    _calendrier->setMaximumDate(max);
    _calendrier->setSelectedDate(courante);
    // The month's arrows in the icons of the rest of the program.
    for (const auto &[nom, icone] :
         {std::pair{QStringLiteral("qt_calendar_prevmonth"), QStringLiteral("chevron_left")},
          std::pair{QStringLiteral("qt_calendar_nextmonth"), QStringLiteral("chevron_right")}})
        if (auto *b = _calendrier->findChild<QToolButton *>(nom))
            b->setIcon(MaterialIcons::icone(icone, MaterialIcons::Teinte::SurPrimaire, 22));
    // The week-end in the same colour as the other days: the platform's red reads badly on
    // the dark theme.
    QTextCharFormat jour;
    // The text colour comes from the dialog's own palette, so the weekend follows the current
    // theme.
    jour.setForeground(palette().color(QPalette::Text));
    _calendrier->setWeekdayTextFormat(Qt::Saturday, jour);
    _calendrier->setWeekdayTextFormat(Qt::Sunday, jour);
    l->addWidget(_calendrier);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *annuler = new QPushButton(QStringLiteral("Annuler"));
    annuler->setObjectName(QStringLiteral("annuler"));
    annuler->setProperty("variant", "text");
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("ok"));
    boutons->addWidget(annuler);
    boutons->addWidget(ok);
    l->addLayout(boutons);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Return, Enter or a double click on a day confirms it directly, as OK does.
    connect(_calendrier, &QCalendarWidget::activated, this, &QDialog::accept);
}

std::optional<QDate> DialogChoixDate::demander(QWidget *parent, const QDate &courante,
                                               const QDate &min, const QDate &max) {
    DialogChoixDate d(courante, min, max, parent);
    // Any close other than OK or an activated day, Annuler included, returns none.
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.calendrier()->selectedDate();
}
