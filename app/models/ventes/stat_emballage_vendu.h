#pragma once

#include <QString>

// Packaging sales of one packaging type over the statistics period.
struct StatEmballageVendu {
    QString nom;
    double qteVendue = 0.0;
    double montant = 0.0;
    int nbVentes = 0;
};
