#pragma once

#include <cmath>

// Money compared and stored to the cent, rounded half away from zero, so that sums of
// doubles never refuse an amount equal to a total or move a balance by a rounding residue.
inline double auCentime(double montant) {
    return std::round(montant * 100.0) / 100.0;
}
