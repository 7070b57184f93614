#pragma once

#include <QString>

// One base table of the database with the server's estimate of its rows.
struct TableInfo {
    QString nom;
    qint64 lignes = 0;
};
