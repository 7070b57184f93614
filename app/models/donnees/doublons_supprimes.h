#pragma once

#include <QString>

// The end of a removal of duplicates: the rows deleted, and the copies kept because a stored
// closing of this program needs them, with the French line that names that closing (empty
// when none was kept).
struct DoublonsSupprimes {
    int supprimees = 0;
    int gardees = 0;
    QString garde{};
};
