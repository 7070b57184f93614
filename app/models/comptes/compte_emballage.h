#pragma once

#include <QList>
#include <QString>

// The packaging count of the stock screen: the returnable types and, per type, the
// packaging in the shop, in the product stock and held by customers and partners; the
// screen crosses the lists by packaging type.
struct CompteEmballage {
    struct Type {
        int id = 0;
        QString nom;
        double valeur = 0.0;
    };
    struct Quantite {
        int emballageId = 0;
        double quantite = 0.0;
    };
    struct Palette {
        int id = 0;
        QString nom;
        double valeur = 0.0;
        // In the shop's store.
        double stock = 0.0;
    };

    QList<Type> emballages;   // returnable packaging types, by name
    QList<Quantite> stock;    // empties in the shop
    QList<Quantite> boisson;  // full packaging in the product stock
    QList<Quantite> clients;  // held by account customers
    QList<Quantite> affinite; // held by partner accounts
    QList<Palette> palettes;  // pallets with their shop stock, by name
};
