#pragma once

#include "models/base/row_reader.h"

#include <QString>

// One packaging type given back to a supplier in a transaction (table retour_embf, with
// the packaging name).
struct RetourEmballageF {
    QString emballageNom;
    double quantite = 0.0;
    double montant = 0.0;

    static RetourEmballageF fromJson(const Row &row);
};
