#pragma once

// Sales of one product at one unit price over the drinks-flow period.
struct ProduitSortiLignePrix {
    double prixVente = 0.0;
    double qte = 0.0;
    double montant = 0.0;
};
