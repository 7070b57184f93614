#pragma once

#include "models/base/row_reader.h"

#include <QHash>
#include <QList>

// Returnable packaging held by an account customer (table client_emballages).
struct ClientEmballage {
    int emballageId = 0;
    double quantite = 0.0;

    // Throws RecordReadError when emballage_id is unreadable.
    static ClientEmballage fromJson(const Row &row);

    // The holdings of every account, from one row per account (see DetentionsCompte).
    static QHash<int, QList<ClientEmballage>> parClient(const QList<Row> &rows);
};
