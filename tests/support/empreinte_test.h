#pragma once

#include "support/etat_base.h"

#include <QString>
#include <QStringList>

// Everything the given SELECTs read, as one text: taken before and after an operation, it
// shows that a refused or failed operation wrote nothing. Each SELECT is ordered by its
// first column.
inline QString empreinteTables(const QStringList &selects) {
    return EtatBase::empreinte(selects);
}
