#pragma once

#include "models/base/row_reader.h"

#include <QHash>
#include <QList>

// Returnable packaging held by a partner account (table client_affinite_emballages).
struct ClientAffiniteEmballage {
    int emballageId = 0;
    double quantite = 0.0;

    // Throws RecordReadError when emballage_id is unreadable.
    static ClientAffiniteEmballage fromJson(const Row &row);

    // The holdings of every account, from one row per account (see DetentionsCompte).
    static QHash<int, QList<ClientAffiniteEmballage>> parClient(const QList<Row> &rows);
};
