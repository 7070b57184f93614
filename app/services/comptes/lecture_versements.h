#pragma once

#include "models/comptes/ligne_versement_emballage.h"
#include "services/base/query_result.h"

#include <QList>

class DatabaseService;

// The reads both payment services share; they throw.
namespace LectureVersements {
// Lines from rows of emballage_id, nom, valeur and quantite; nothing returned yet.
QList<LigneVersementEmballage> lignes(const QueryResult &resultat);
// The active packaging named exactly "Plastique"; (0, 0) when there is none.
PlastiqueInfo plastique(DatabaseService &db);
} // namespace LectureVersements
