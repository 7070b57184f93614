#pragma once

#include "models/base/row_reader.h"

#include <QString>

// A bank of the shop settings (table banques); id 0 marks one not yet stored.
struct Banque {
    int id = 0;
    QString nom;
    bool actif = false;

    // Throws RecordReadError when id is missing or unreadable.
    static Banque fromJson(const Row &row);
};
