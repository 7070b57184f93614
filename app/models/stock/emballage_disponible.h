#pragma once

#include <QString>

// A packaging type whose empties can be handed back to a supplier, with what the shop
// holds of it and whether a product of the order at hand comes in it.
struct EmballageDisponible {
    int id = 0;
    QString nom;
    double qteMagasin = 0.0;
    bool lie = false;
};
