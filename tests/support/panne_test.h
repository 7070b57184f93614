#pragma once

#include "support/etat_base.h"

#include <QString>

// Makes the test server refuse the inserts into `table` whose row meets `condition`, until
// the returned guard goes: an operation then fails at that step, half-way through its work.
inline auto panneInsertion(const QString &table, const QString &condition) {
    return EtatBase::panne(table, condition);
}
