#pragma once

// Rows of a decoded legacy file, as the legacy reader hands them to the import.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariantMap>

namespace FichierAncien {

// "This morning" by the server's clock: two hours ago at the latest, and no later than 22:00
// on its day, so that a legacy sale an hour after it is of the same day and already past.
QDateTime matinDuServeur();

// A day as the legacy base writes it: month/day/year.
QString jour(const QDate &d);

// A time of day as the legacy base writes it, on its epoch day.
QString heure(const QTime &t);

// A cash sale of « Bar Awa » on `jour` at `heure` (a legacy time text, may be empty).
QVariantMap venteComptant(const QString &id, const QDate &jour, const QString &heure,
                          double montant);

// The sale's one line: Castel at 500 a unit.
QVariantMap ligneCastel(const QString &id, double montant);

} // namespace FichierAncien
