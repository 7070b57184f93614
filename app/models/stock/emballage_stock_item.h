/*
 * Holds one active packaging type with the shop's store stock of it, read from a query row.
 */
#pragma once

#include "models/base/row_reader.h"

#include <QString>

// One active packaging type with the shop's stock of it.
struct EmballageStockItem {
    int id = 0;
    QString nom;
    QString type = QStringLiteral("emballage");
    double valeur = 0.0;
    double qteMagasin = 0.0;

    // Each column is looked up directly in the row. Only type has a fallback, "emballage",
    // matching the field's default; other missing columns read as 0 or empty.
    static EmballageStockItem fromJson(const Row &row) {
        EmballageStockItem e;
        e.id = static_cast<int>(RowReader::integer(row.value(QStringLiteral("id"))));
        e.nom = RowReader::text(row.value(QStringLiteral("nom")));
        e.type = RowReader::text(row.value(QStringLiteral("type")), QStringLiteral("emballage"));
        e.valeur = RowReader::real(row.value(QStringLiteral("valeur")));
        e.qteMagasin = RowReader::real(row.value(QStringLiteral("qte_magasin")));
        return e;
    }
};
