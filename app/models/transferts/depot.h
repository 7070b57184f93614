#pragma once

#include "models/base/row_reader.h"

#include <QString>

// Another depot that stock is transferred to or from (table depots).
struct Depot {
    int id = 0;
    QString nom;
    QString ville;
    QString telephone;
    QString responsable;
    QString notes;
    bool actif = true;

    // actif is off only for the exact text "0": a null column is an active depot.
    static Depot fromJson(const Row &row);

    // "Nom (Ville)", or the name alone without a town.
    QString libelle() const;
};
