#pragma once

#include <QString>

// One line of a multi-line defective-goods withdrawal, built by the stock screen from
// its basket and handed to StockService::saveRetraitDefectueux.
struct LigneRetraitDefectueux {
    int produitId = 0;
    double quantite = 0.0;
    // Unit value of the goods taken out; the basket proposes the purchase price.
    double prixUnitaire = 0.0;
    QString motif;
};
