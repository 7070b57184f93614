#pragma once

#include "models/base/row_reader.h"

#include <QList>

// What one statement gave back: its rows (every value as MySQL text, or a null QVariant
// for SQL NULL), the affected rows and the last inserted id (0 when none).
struct QueryResult {
    QList<Row> rows;
    qint64 affectedRows = 0;
    qint64 lastInsertId = 0;

    bool isEmpty() const { return rows.isEmpty(); }
    const Row &first() const { return rows.first(); }
};
