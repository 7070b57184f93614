/*
 * Builds the custom-period dialog: two calendars side by side, each under a bold title, above
 * Cancel and Validate buttons. Both calendars come from one helper that gives them a French
 * locale, Monday as the first day, no week numbers and the allowed bounds. demander runs the
 * dialog modally and turns the two selections into an ordered pair.
 */
#include "dialog_choix_periode.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QCalendarWidget *calendrier(const QDate &jour, const QDate &min, const QDate &max) {
    auto *c = new QCalendarWidget;
    c->setLocale(QLocale(QLocale::French, QLocale::France));
    c->setFirstDayOfWeek(Qt::Monday);
    c->setGridVisible(false);
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The range is set before the selection. The selected day is therefore applied under the
    // caller's min and max rather than the calendar's default bounds.
    c->setDateRange(min, max);
    c->setSelectedDate(jour);
    return c;
}

QWidget *colonne(const QString &titre, QCalendarWidget *c) {
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto *t = new QLabel(titre);
    t->setStyleSheet(u"font-weight: bold;"_s);
    l->addWidget(t);
    l->addWidget(c);
    return w;
}

} // namespace

DialogChoixPeriode::DialogChoixPeriode(const QDate &debut, const QDate &fin, const QDate &min,
                                       const QDate &max, QWidget *parent)
    : DialogCadre(parent), _du(calendrier(debut, min, max)), _au(calendrier(fin, min, max)) {
    setWindowTitle(u"Période personnalisée"_s);
    // The picker keeps the light scheme in both themes.
    setStyleSheet(u"QCalendarWidget QWidget { background: #FFFFFF; color: #1C2B3A; } "
                  "QCalendarWidget QAbstractItemView:disabled { color: #B0B8C4; } "
                  "QCalendarWidget QAbstractItemView { selection-background-color: #1A3A5C; "
                  "selection-color: #FFFFFF; }"_s);
    auto *racine = new QVBoxLayout(this);
    racine->addLayout(enTete(u"Période personnalisée"_s, u"date_range"_s));
    auto *cals = new QHBoxLayout;
    cals->addWidget(colonne(u"Du"_s, _du));
    cals->addWidget(colonne(u"Au"_s, _au));
    racine->addLayout(cals);
    auto *boutons = new QDialogButtonBox;
    boutons->addButton(u"Annuler"_s, QDialogButtonBox::RejectRole);
    QPushButton *ok = boutons->addButton(u"Valider"_s, QDialogButtonBox::AcceptRole);
    // Validate is the default button, so pressing Enter accepts the dialog.
    ok->setDefault(true);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    racine->addWidget(boutons);
}

std::optional<std::pair<QDate, QDate>>
DialogChoixPeriode::demander(QWidget *parent, const QDate &debut, const QDate &fin,
                             const QDate &min, const QDate &max) {
    // The dialog is a local. Both calendars must be read after exec returns and before d is
    // destroyed at the end of the function.
    DialogChoixPeriode d(debut, fin, min, max, parent);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // A range picked backwards is the same range.
    const QDate a = d._du->selectedDate();
    const QDate b = d._au->selectedDate();
    // Picking the 12th under Du and the 3rd under Au gives (3rd, 12th). Picking the same day in
    // both gives a one-day range.
    return std::make_pair(std::min(a, b), std::max(a, b));
}
