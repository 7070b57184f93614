#pragma once

#include <QString>
#include <QStringList>

// Everything the given SELECTs read, as one text: taken before and after an operation, it
// shows that a refused or failed operation wrote nothing. Each SELECT is ordered by its
// first column.
QString empreinteTables(const QStringList &selects);
