#pragma once

#include "models/base/row_reader.h"

#include <QString>

// A line of a stored packaging sale (table ventes_emballages_lignes).
struct VenteEmballageRecordLigne {
    QString emballageNom;
    double quantite = 0.0;
    double prixUnitaire = 0.0;
    double montant = 0.0;

    static VenteEmballageRecordLigne fromJson(const Row &row);
};
