#pragma once

#include <QString>

// The duplicates found among the imported rows of one cleanable table: the number of
// groups of equal rows and the rows beyond the first of each group.
struct DoublonRapport {
    QString table;
    QString label;
    int n = 0;
    int excedent = 0;
};
