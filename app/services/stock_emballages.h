#pragma once

class Connexion;

// The shop's stock of empty packaging (stock_emballages), written inside the caller's
// transaction by relative updates; throws.
class StockEmballages {
public:
    // Adds to the units in the shop, creating the packaging type's row when it has none.
    static void ajouterMagasin(Connexion &cx, int emballageId, double quantite);
};
