#pragma once

#include <QString>

#include <optional>

// Reads a number typed by the user: trimmed, ordinary, no-break and narrow no-break
// blanks removed ("1 500" is 1500), "," taken as the decimal point.
class LectureNombre {
public:
    // None for an empty or unreadable text.
    static std::optional<double> lire(const QString &texte);
};
