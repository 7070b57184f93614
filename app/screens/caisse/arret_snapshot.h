#pragma once

#include "models/caisse/caisse_arret_data.h"

#include <QDateTime>
#include <QString>

// A closing as the counting dialog confirmed it: the system totals it was opened with, what
// was counted, the notes, who closed and when (this workstation's clock). The closing
// document is printed from it, not from the database.
struct ArretSnapshot {
    CaisseArretData data;
    double especes = 0.0;
    double mobile = 0.0;
    double carte = 0.0;
    double cheque = 0.0;
    QString notes;
    QString agent;
    QDateTime date;

    double ecartEspeces() const { return especes - data.netEspeces(); }
};
