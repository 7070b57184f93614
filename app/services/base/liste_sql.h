#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// The values of an IN (…) list, bound one by one: `:p0, :p1, …` for the statement, their
// values added to `valeurs`. The statement's text then depends on the number of ids only.
namespace ListeSql {
QString marques(const QList<int> &ids, const QString &prefixe, QVariantMap &valeurs);
} // namespace ListeSql
