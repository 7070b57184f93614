#pragma once

// Receipts of one product at one purchase price over the drinks-flow period.
struct ProduitSortiLigneAchat {
    double prixAchat = 0.0;
    double qte = 0.0;
    double montant = 0.0;
};
