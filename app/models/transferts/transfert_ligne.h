#pragma once

#include "models/base/row_reader.h"

#include <QString>
#include <optional>

// A line of a transfer note (table transfert_lignes, with the full-packaging name).
struct TransfertLigne {
    // The product, on a products note.
    std::optional<int> produitId;
    // The packaging type, on a packaging note.
    std::optional<int> emballageId;
    // The crate the product travels in; empty when none.
    QString emballagePleinNom;
    // Article name and unit as written on the note.
    QString designation;
    QString unite;
    double quantite = 0.0;

    static TransfertLigne fromJson(const Row &row);
};
