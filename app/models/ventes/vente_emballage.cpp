/*
 * Rebuilds one packaging type of a stored sale for a receipt reprint and prices the deposit on the
 * units the customer kept.
 */
#include "vente_emballage.h"

#include <algorithm>

VenteEmballage VenteEmballage::fromJson(const Row &row) {
    VenteEmballage v;
    v.emballage.id = static_cast<int>(RowReader::integer(row, QStringLiteral("id")));
    v.emballage.nom = RowReader::text(row, QStringLiteral("nom"));
    v.emballage.valeur = RowReader::real(row, QStringLiteral("valeur"));
    // The row lacks these fields, so they are fixed here as an active, deliverable packaging with
    // no shop stock.
    v.emballage.type = QStringLiteral("emballage");
    v.emballage.actif = true;
    v.emballage.livrable = true;
    v.emballage.stockMagasin = 0.0;
    v.qteLivree = RowReader::real(row, QStringLiteral("qte_livree"));
    v.qteRendue = RowReader::real(row, QStringLiteral("qte_rendue"));
    return v;
}

double VenteEmballage::montantConsignation() const {
    // For example, 10 delivered, 4 returned and a value of 500 give 6 × 500 = 3000.
    return std::max(0.0, qteLivree - qteRendue) * emballage.valeur;
}
