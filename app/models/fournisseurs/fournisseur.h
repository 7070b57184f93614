#pragma once

#include "models/base/row_reader.h"
#include "models/fournisseurs/fournisseur_emballage.h"

#include <QList>
#include <QString>

// A supplier (table fournisseurs). Only active suppliers are listed, so actif is not kept.
struct Fournisseur {
    int id = 0;
    QString nom;
    // Contact person.
    QString contact;
    QString telephone;
    QString email;
    QString adresse;
    QString notes;
    // What the shop owes the supplier.
    double soldeCredit = 0.0;
    // Filled in afterwards by the supplier service.
    QList<FournisseurEmballage> emballages;

    // Never throws: bad numbers read as 0.
    static Fournisseur fromJson(const Row &row);

    // The supplier's packaging units the shop still has to give back.
    int totalEmballagesEnCours() const;
};
