#pragma once

#include "models/stock/ligne_retrait_defectueux.h"

#include <QString>

// One line of the defective-goods basket: a product, how much of it is taken out, at
// what unit value and why.
struct LigneRetrait {
    int produitId = 0;
    QString nom;
    // Above 0 once in the basket.
    double quantite = 0.0;
    // 0 or more; 0 when no price was typed.
    double prixUnitaire = 0.0;
    // May be empty.
    QString motif;

    // Value lost: quantite × prixUnitaire.
    double perte() const;
    // The line as the stock service records it.
    LigneRetraitDefectueux versLigneRetraitDefectueux() const;
};
