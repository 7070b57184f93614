#pragma once

#include <QDateTime>

// One day of the statistics period.
struct StatCaveJour {
    // The day; the period's first day when the row's day does not parse.
    QDateTime jour;
    int nbVentes = 0;
    double caTtc = 0.0;
    double caPaye = 0.0;
    // Packaging sales of that day, 0 when none.
    double caEmb = 0.0;
};
