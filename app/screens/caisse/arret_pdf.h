#pragma once

#include "arret_snapshot.h"
#include "models/caisse/arret_historique.h"
#include "models/parametres/config_cave.h"

#include <QByteArray>
#include <QDateTime>

// The one-page "ARRÊT DE CAISSE" documents: the closing just stored (from what the counting
// dialog saw) and a stored closing reprinted from the history (from its stored figures).
// `grand` lays them out on A4 with the large sizes, otherwise on A5.
namespace ArretPdf {
QByteArray arret(const ArretSnapshot &snapshot, const ConfigCave &cave, bool grand,
                 const QDateTime &imprimeLe = QDateTime::currentDateTime());
QByteArray arretHistorique(const ArretHistorique &arret, const ConfigCave &cave, bool grand,
                           const QDateTime &imprimeLe = QDateTime::currentDateTime());
} // namespace ArretPdf
