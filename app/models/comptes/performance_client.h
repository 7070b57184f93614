#pragma once

#include "models/base/row_reader.h"

#include <QString>

// One row of the customer performance ranking over a period. What remains unpaid of the
// period is not kept: it is montantTotal - montantPaye wherever it is shown.
struct PerformanceClient {
    int rang = 0;
    // The customer's `nom` (no first name), or "Client de passage".
    QString nom;
    QString telephone;
    int nbVentes = 0;
    double montantTotal = 0.0;
    double montantPaye = 0.0;
    // The customer's balance now, whatever the period; 0 for "Client de passage".
    double solde = 0.0;
    double panierMoyen = 0.0;

    double reste() const { return montantTotal - montantPaye; }
    // Unreadable numbers read as 0.
    static PerformanceClient fromJson(const Row &row, int rang);
};
