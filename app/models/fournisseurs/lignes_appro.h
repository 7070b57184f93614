#pragma once

#include <optional>

// The lines that the supplier screens hand to the supply-order operations.

// A line of a purchase order; an order line may leave its price out (stored as 0).
struct LigneCommande {
    int produitId = 0;
    double quantite = 0.0;
    std::optional<double> prixUnitaire;
};

// A line of an order as received: the order line (lignes_approvisionnement.id), the
// quantity received and its unit price.
struct LigneRecue {
    int ligneId = 0;
    double qteRecue = 0.0;
    double prixUnitaire = 0.0;
};

// Goods received at once, by a direct order or the change of a received order.
struct LigneMarchandise {
    int produitId = 0;
    double quantite = 0.0;
    double prixUnitaire = 0.0;
    // In the change of a received order, the order line it was loaded from; 0 for a line
    // the change adds.
    int ligneId = 0;
};

// Empties of one packaging type handed back to the supplier with an order.
struct RetourVide {
    int emballageId = 0;
    double quantite = 0.0;
};
