#pragma once

#include "models/base/row_reader.h"

#include <QString>

// Packaging exchanged with the supplier on a supply order (table appro_emballages),
// joined with the packaging name.
struct ApproEmballageLigne {
    QString nom;
    // Units of the supplier's packaging that came with the delivered goods.
    double qteEnvoyees = 0.0;
    // Empty units given back to the supplier on this order.
    double qteRetournees = 0.0;

    static ApproEmballageLigne fromJson(const Row &row);
};
