#pragma once

#include <QString>

// Sales of one product over the statistics period.
struct StatProduit {
    QString nom;
    QString categorie;
    double qteVendue = 0.0;
    // Sales amount.
    double caTtc = 0.0;
};
