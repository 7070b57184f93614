#pragma once

#include "models/base/row_reader.h"

#include <QString>

// A returnable-packaging type (table emballages); id 0 marks one not yet stored.
// Other areas also build it from rows of their own, always as type "emballage".
struct Emballage {
    int id = 0;
    QString nom;
    // "palette" or "emballage".
    QString type = QStringLiteral("emballage");
    // Deposit value of one unit.
    double valeur = 0.0;
    bool actif = false;
    // May be handed out with drinks.
    bool livrable = true;
    // Units in the shop's store; only queries joining the packaging stock select it.
    double stockMagasin = 0.0;

    // Throws RecordReadError when id is missing or unreadable.
    static Emballage fromJson(const Row &row);
};
