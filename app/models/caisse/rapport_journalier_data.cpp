/*
 * Turns the lists of one day's report into its totals. Each method walks a single list, so each
 * total depends only on the list it reads.
 */
#include "rapport_journalier_data.h"

double RapportJournalierData::totalBoissons() const {
    double t = 0;
    for (const LigneProduitVendu &l : produits)
        t += l.montant;
    return t;
}

int RapportJournalierData::nbFolios() const {
    int n = 0;
    for (const LigneClientJour &c : clients)
        n += c.nbVentes;
    return n;
}

double RapportJournalierData::totalEmb() const {
    double t = 0;
    for (const LigneEmballageVendu &l : emballagesVendus)
        t += l.montant;
    return t;
}

int RapportJournalierData::nbVentesEmb() const {
    int n = 0;
    for (const LigneModeVenteEmb &m : modesEmballage)
        n += m.nb;
    return n;
}

double RapportJournalierData::totalCreditsEmb() const {
    double t = 0;
    for (const LigneModeVenteEmb &m : modesEmballage)
        t += m.impaye;
    return t;
}

double RapportJournalierData::totalCreditsBoissons() const {
    double t = 0;
    // Each credit's clamped impaye is summed, so an overpaid sale adds 0 instead of cutting
    // another sale's debt: 1000 paid 400 and 500 paid 700 give 600 + 0 = 600.
    for (const LigneCreditJour &c : credits)
        t += c.impaye();
    return t;
}
