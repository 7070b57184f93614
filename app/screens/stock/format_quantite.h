#pragma once

#include <QString>

// How stock quantities are written in the stock area.
class FormatQuantite {
public:
    // A whole quantity without decimals ("12", "-3"), any other rounded to one decimal
    // with a point ("2.5").
    static QString texte(double quantite);
    // French grouping with at most two decimals, no unit: "1 234,5".
    static QString groupe(double quantite);
};
