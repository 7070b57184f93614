#pragma once

#include "models/base/row_reader.h"

#include <QString>

// A product line of a supply order (table lignes_approvisionnement), joined with the
// product's name and unit.
struct StockApproLigne {
    int id = 0;
    int produitId = 0;
    QString produitNom;
    QString produitUnite = QStringLiteral("unité");
    // Quantity ordered.
    double quantite = 0.0;
    // Quantity received so far.
    double qteRecue = 0.0;
    double prixUnitaire = 0.0;

    // What the pages show as the line's quantity: the received one when above 0, else the
    // quantity ordered.
    double quantiteAffichee() const { return qteRecue > 0 ? qteRecue : quantite; }

    // Accepts boisson_id or produit_id, quantite or qte_commandee.
    static StockApproLigne fromJson(const Row &row);
};
