#pragma once

#include <cmath>

// Counts are stored as DECIMAL(15,3): closer than that, two counts are the same.
inline bool memeQuantite(double a, double b) {
    return std::abs(a - b) < 0.0005;
}
