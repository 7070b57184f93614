#pragma once

#include "models/parametres/config_cave.h"
#include "services/base/modification_fiche.h"

// The groups of the shop settings, each saved by its own tab behind its own right, and the
// checks on a save. Only the fields a save really changes are checked, so a value stored long
// ago (an old page format, an empty town) never blocks the save of another field.
namespace SaisieConfigCave {

enum class Groupe {
    Identite,   // name, address, contacts, legal identifiers, currency
    Impression, // page format, receipt header and footer
    Vente,      // discounts and payment modes
};

// `saisie` with the changed texts of the group trimmed, once each changed value of the group
// can be stored; throws SaisieRefusee naming the first field that cannot.
ConfigCave verifier(const ConfigCave &chargee, const ConfigCave &saisie, Groupe groupe);

// Declares the group's columns, and only them, on the save.
void champs(ModificationFiche<ConfigCave> &fiche, Groupe groupe);

} // namespace SaisieConfigCave
