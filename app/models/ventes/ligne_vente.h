#pragma once

#include "models/base/row_reader.h"
#include "models/stock/stock_produit.h"

// A line of a sale while it is entered, or rebuilt from a stored line for a receipt reprint.
struct LigneVente {
    StockProduit produit;
    // Adding the same product again adds to it.
    double quantite = 0.0;
    // Adding the same product again, or changing the customer's price type, replaces it.
    double prixUnitaire = 0.0;
    // The price is the product's tariff for the customer's price type, set by the cart when
    // the customer changed (not typed): the sale judges it against the stored tariff.
    bool prixDuTarif = false;

    // The receipt reprint's rebuild from a stored line (nom, quantite, prix_unitaire): the
    // product carries only its name, and a quantity that does not read counts as 1.
    static LigneVente fromJson(const Row &row);

    double montant() const { return quantite * prixUnitaire; }
};
