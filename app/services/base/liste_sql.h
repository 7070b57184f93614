#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The values of an IN (…) list, bound one by one: `:p0, :p1, …` for the statement, their
// values added to `valeurs`. The statement's text then depends on the number of ids only.
namespace ListeSql {
template <typename Id>
QString marques(const QList<Id> &ids, const QString &prefixe, QVariantMap &valeurs) {
    QStringList marques;
    marques.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString nom = prefixe + QString::number(i);
        marques << QLatin1Char(':') + nom;
        valeurs.insert(nom, QVariant(ids.at(i)));
    }
    return marques.join(QStringLiteral(", "));
}
} // namespace ListeSql
