#pragma once

#include "arret_snapshot.h"
#include "core/widgets/action_document.h"
#include "models/caisse/arret_historique.h"
#include "models/parametres/config_cave.h"

#include <QDate>
#include <QList>

// The closing documents as the cash pages offer them: their titles, job and file names,
// the page format the shop's settings choose and the preview's options.
namespace ImpressionArrets {
// The closing just stored, "ArretCaisse_dd-MM-yyyy_HHmm".
DocumentImprimable arret(const ArretSnapshot &snapshot, const ConfigCave &cave);
// A stored closing reprinted from the history.
DocumentImprimable arretHistorique(const ArretHistorique &arret, const ConfigCave &cave);
// The list of the closings shown, "HistoriqueCaisse_<du>_<au>".
DocumentImprimable liste(const QList<ArretHistorique> &arrets, const QDate &du, const QDate &au,
                         const ConfigCave &cave);
} // namespace ImpressionArrets
