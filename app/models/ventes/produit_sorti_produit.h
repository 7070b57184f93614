#pragma once

#include "models/ventes/produit_sorti_ligne_achat.h"
#include "models/ventes/produit_sorti_ligne_prix.h"

#include <QList>
#include <QString>

// One product's flow over the drinks-flow period.
struct ProduitSortiProduit {
    QString nom;
    // Standard sale price, used to value defective goods.
    double prixStandard = 0.0;
    // One line per sale price. The aggregation never leaves it empty: a product
    // without sales carries one all-zero line, so the report still shows a row for it.
    QList<ProduitSortiLignePrix> lignesVente;
    double qteDefectueux = 0.0;
    // One line per purchase price; may be empty.
    QList<ProduitSortiLigneAchat> lignesAchat;
    // Sent to other depots.
    double qteTransferee = 0.0;
    // Received from other depots.
    double qteRecue = 0.0;
};
