#pragma once

#include "models/base/row_reader.h"

#include <QString>

// A bank account of the shop settings (table comptes_bancaires); id 0 marks one not
// yet stored.
struct CompteBancaire {
    int id = 0;
    int banqueId = 0;
    QString intitule;
    QString numeroCompte;
    bool actif = false;

    // Throws RecordReadError when id or banque_id is missing or unreadable: an account
    // that names no bank cannot be shown under one.
    static CompteBancaire fromJson(const Row &row);
};
