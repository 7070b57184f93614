#pragma once

#include <QList>
#include <QString>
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

    // Takes out of the shop empties of type `nom` handed back to a supplier: only what the shop
    // holds can leave, read under the row's lock (a screen's figure may be old); more than it
    // is refused (Refus, naming the type and the units in stock). In the lock order, after the
    // accounts, their holdings and the types.
    static void rendreAuFournisseur(Connexion &cx, int emballageId, const QString &nom,
                                    double quantite);
};
