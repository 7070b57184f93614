#pragma once

#include "models/row_reader.h"

#include <QHash>
#include <QList>

// Returnable packaging held by a partner account (table client_affinite_emballages).
struct ClientAffiniteEmballage {
    int emballageId = 0;
    double quantite = 0.0;

    // Throws RecordReadError when emballage_id is unreadable.
    static ClientAffiniteEmballage fromJson(const Row &row);

    // The holding rows grouped onto their account by client_id, in row order. Throws
    // RecordReadError when a row's client_id or emballage_id is unreadable.
    static QHash<int, QList<ClientAffiniteEmballage>> parClient(const QList<Row> &rows);
};
