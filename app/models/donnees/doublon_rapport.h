#pragma once

#include <QString>

// The duplicates found among the imported rows of one cleanable table: the number of groups
// with a row that the removal deletes, the rows it deletes, and the copies it keeps because a
// stored closing of this program needs them (`garde` says which closing, empty when none).
struct DoublonRapport {
    QString table;
    QString label;
    int n = 0;
    int excedent = 0;
    int gardees = 0;
    QString garde{};
};
