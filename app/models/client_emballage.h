#pragma once

#include "models/row_reader.h"

#include <QHash>
#include <QList>

// Returnable packaging held by an account customer (table client_emballages).
struct ClientEmballage {
    int emballageId = 0;
    double quantite = 0.0;

    // Throws RecordReadError when emballage_id is unreadable.
    static ClientEmballage fromJson(const Row &row);

    // The holding rows grouped onto their customer by client_id, in row order. Throws
    // RecordReadError when a row's client_id or emballage_id is unreadable, so that the
    // listing fails as a whole rather than showing a customer with missing packaging.
    static QHash<int, QList<ClientEmballage>> parClient(const QList<Row> &rows);
};
