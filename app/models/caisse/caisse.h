#pragma once

#include "models/base/row_reader.h"

#include <QString>

// A cash register (table caisses); id 0 marks one not yet stored.
struct Caisse {
    int id = 0;
    QString nom;
    bool actif = false;

    // Throws RecordReadError when id is missing or unreadable.
    static Caisse fromJson(const Row &row);
};
