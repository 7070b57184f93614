#pragma once

#include "models/caisse/arret_historique.h"
#include "models/parametres/config_cave.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>

// The printed list of the closings the history shows, landscape: every column whatever the
// screen hides, then the totals. `grand` uses the A4 landscape sizes, else A5 landscape.
namespace HistoriqueArretsPdf {
QByteArray liste(const QList<ArretHistorique> &arrets, const QDate &du, const QDate &au,
                 const ConfigCave &cave, bool grand,
                 const QDateTime &imprimeLe = QDateTime::currentDateTime());
// Net system total over every mode, as the history and its printouts show it.
double totalSysteme(const ArretHistorique &a);
// What was counted, transfers taken as they stand in the system (they are never counted).
double totalCompte(const ArretHistorique &a);
} // namespace HistoriqueArretsPdf
