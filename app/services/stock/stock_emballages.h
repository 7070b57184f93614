#pragma once

#include <QList>
#include <optional>

class Connexion;

// The shop's stock of empty packaging (stock_emballages), written inside the caller's
// transaction by relative updates; throws.
class StockEmballages {
public:
    // Adds to the units in the shop, creating the packaging type's row when it has none.
    static void ajouterMagasin(Connexion &cx, int emballageId, double quantite);

    // Gives each of these packaging types its row (0 in the shop) and locks the rows in id
    // order, so that two operations on several types wait on each other instead of
    // deadlocking, and a missing row is created once whatever two workstations do.
    static void verrouiller(Connexion &cx, QList<int> emballageIds);

    // The units in the shop, read under lock; no row reads as 0.
    static double lireMagasin(Connexion &cx, int emballageId);

    // Takes back out of the shop units that an operation being cancelled brought in: refused
    // (Refus, naming the type and the units left) when the shop no longer has them, for they
    // left since (sold, handed back, sent away). Locks the row; in the lock order, after the
    // accounts and the products.
    static void reprendreMagasin(Connexion &cx, int emballageId, double quantite);
};
