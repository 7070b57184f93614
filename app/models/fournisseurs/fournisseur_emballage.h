#pragma once

#include "models/base/row_reader.h"

#include <QString>

// The packaging balance with one supplier (table fournisseur_emballages, with the
// packaging name).
struct FournisseurEmballage {
    int emballageId = 0;
    QString nom;
    // Units of the supplier's packaging that came with deliveries.
    int qteEnvoyees = 0;
    // Empty units given back to the supplier.
    int qteRetournees = 0;

    // Never throws: bad numbers read as 0.
    static FournisseurEmballage fromJson(const Row &row);
};
