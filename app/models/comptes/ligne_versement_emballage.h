#pragma once

#include <QString>

// One packaging type an account holds, as a payment on account settles it: how many units
// come back whole, come back as the bare plastic crate only, or are paid for instead.
struct LigneVersementEmballage {
    int eid = 0;
    QString nom;
    // Deposit value of one unit.
    double valeur = 0.0;
    // Units the account holds.
    double quantite = 0.0;
    double qteComplet = 0.0;
    double qtePlastique = 0.0;
    double qtePaye = 0.0;

    double rendus() const { return qteComplet + qtePlastique + qtePaye; }
    // What the account keeps after this payment.
    double restants() const { return quantite - rendus(); }
};

// A partner account's line has the same fields.
using LigneVersementAffinite = LigneVersementEmballage;

// The active packaging type named "Plastique" (the bare crate); id 0 and value 0 when there
// is none.
struct PlastiqueInfo {
    int id = 0;
    double valeur = 0.0;
};
