/*
 * Works out a basket line's lost value and copies its fields into the service's record, leaving
 * out the name.
 */
#include "screens/stock/ligne_retrait.h"

double LigneRetrait::perte() const {
    return quantite * prixUnitaire;
}

LigneRetraitDefectueux LigneRetrait::versLigneRetraitDefectueux() const {
    LigneRetraitDefectueux l;
    l.produitId = produitId;
    l.quantite = quantite;
    l.prixUnitaire = prixUnitaire;
    l.motif = motif;
    return l;
}
