#pragma once

#include "models/base/row_reader.h"
#include "models/stock/emballage.h"

// The packaging of one type delivered and brought back with a sale; the sale screens make
// one per packaging type, both quantities 0.
struct VenteEmballage {
    Emballage emballage;
    // Units handed out with the sale.
    double qteLivree = 0.0;
    // Units brought back.
    double qteRendue = 0.0;

    // The receipt reprint's rebuild from a stored row (id, nom, valeur, qte_livree,
    // qte_rendue); the packaging carries its deposit value only.
    static VenteEmballage fromJson(const Row &row);

    // The deposit charged for units not brought back; returning more than was delivered
    // charges nothing rather than a refund.
    double montantConsignation() const;
};
