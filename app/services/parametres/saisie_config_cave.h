#pragma once

#include "models/parametres/config_cave.h"

// What a save of the shop settings changes, and the checks on what it changes. The settings
// are saved whole by three tabs, each behind its own right: only the fields a save really
// changes are checked, so a value stored long ago (an old page format, an empty town) never
// blocks the save of another tab.
namespace SaisieConfigCave {

// The groups of fields, each edited by one tab.
struct Changements {
    bool identite = false;   // name, address, contacts, legal identifiers, currency
    bool impression = false; // page format, receipt header and footer
    bool vente = false;      // discounts and payment modes

    bool aucun() const { return !identite && !impression && !vente; }
};

Changements changements(const ConfigCave &avant, const ConfigCave &apres);

// `apres` with the texts of the changed groups trimmed, once every value of those groups can
// be stored; throws SaisieRefusee naming the first field that cannot.
ConfigCave verifier(const ConfigCave &apres, const Changements &groupes);

} // namespace SaisieConfigCave
