/*
 * Holds one correction of the packaging stock journal: the quantity before and after, its reason,
 * its time and its author.
 */
#pragma once

#include "models/base/row_reader.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One correction of the packaging stock journal.
struct InventaireEntry {
    double quantiteAvant = 0.0;
    double quantiteApres = 0.0;
    QString motif;
    QDateTime createdAt;
    // Who made it; none for corrections stored without an author.
    std::optional<int> creePar;

    static InventaireEntry fromJson(const Row &row) {
        InventaireEntry e;
        e.quantiteAvant = RowReader::real(row.value(QStringLiteral("quantite_avant")));
        e.quantiteApres = RowReader::real(row.value(QStringLiteral("quantite_apres")));
        e.motif = RowReader::text(row.value(QStringLiteral("motif")));
        // A missing or unreadable date takes the time of reading, never an invalid date.
        e.createdAt = RowReader::dateTimeOrNone(row.value(QStringLiteral("created_at")))
                          .value_or(QDateTime::currentDateTime());
        // The author is set only when cree_par holds an integer. Otherwise creePar stays none
        // rather than 0.
        if (const auto id = RowReader::integerOrNone(row.value(QStringLiteral("cree_par"))))
            e.creePar = static_cast<int>(*id);
        return e;
    }
};
