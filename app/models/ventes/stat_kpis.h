#pragma once

// The statistics period's key figures, built by the statistics service from rows that are
// not cancelled.
struct StatKpis {
    // Paid part of sales.
    double caPaye = 0.0;
    double versementsClient = 0.0;
    double versementsAffinite = 0.0;
    // Packaging paid in customer and partner payments.
    double paiementsEmballages = 0.0;
    // Put on account by sales and packaging sales.
    double versCompte = 0.0;
    // Packaging sales amount and its paid part.
    double caEmb = 0.0;
    double caEmbPaye = 0.0;
    int nbVentesEmb = 0;
    double depCaisse = 0.0;
    double depComptable = 0.0;
    // Drink-return refunds.
    double retours = 0.0;
    // Deposits refunded in customer and partner payments.
    double consigne = 0.0;
    // Partner credit amounts.
    double avoir = 0.0;
    // Sales amount and count, this period and the previous one.
    double caTtc = 0.0;
    int nbVentes = 0;
    double caTtcPrec = 0.0;
    int nbPrec = 0;

    double netEspeces() const {
        return caPaye + caEmbPaye + versementsClient + versementsAffinite + paiementsEmballages +
               versCompte - (depCaisse + depComptable + retours + consigne + avoir);
    }
};
