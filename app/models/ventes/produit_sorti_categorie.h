#pragma once

#include "models/ventes/produit_sorti_produit.h"

#include <QList>
#include <QString>

// One category of the drinks-flow report with its products and totals.
struct ProduitSortiCategorie {
    QString nom;
    QList<ProduitSortiProduit> produits;
    // Sum of the montant of every sale line of its products.
    double totalVendu = 0.0;
    // Sum of the montant of every purchase line.
    double totalAchat = 0.0;
    // Sum over its products of qteDefectueux x prixStandard.
    double totalDefectueux = 0.0;
};
