/*
 * Derives the expected drawer cash as inflows less refunds and outflows, then adds the non-cash
 * modes for the overall total.
 */
#include "caisse_arret_data.h"

double CaisseArretData::netEspeces() const {
    return folioEspeces + versementsEspeces + venteEmbEspeces + versCompte - consigneRendue -
           avoirAffinite - retoursEspeces - depensesCaisse;
}

double CaisseArretData::netSystemeGlobal() const {
    return netEspeces() + mobile + carte + virement + cheque;
}
