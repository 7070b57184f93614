#pragma once

#include "models/comptes/compte_emballage.h"

#include <QList>
#include <QString>
#include <optional>

// The packaging count crossed by type: one column per returnable type (the plastic crate
// apart), the pallets, and the two global figures. Screen and printout both draw this.
struct CompteEmballageCroise {
    struct Colonne {
        int id = 0;
        QString nom;
        double valeur = 0.0;
        double stock = 0.0;
        double boisson = 0.0;
        double clients = 0.0;
        double affinite = 0.0;
        double total() const { return stock + boisson + clients + affinite; }
    };
    struct Plastique {
        QString nom;
        // Its shop quantity only.
        double stock = 0.0;
    };

    QList<Colonne> colonnes;
    QList<CompteEmballage::Palette> palettes;
    std::optional<Plastique> plastique;
    // Columns and pallets; the plastic crate never counts.
    double nbUnites = 0.0;
    double valeurTotale = 0.0;

    static CompteEmballageCroise calculer(const CompteEmballage &compte);
    // Exactly "plastique" once lower-cased; the name is not trimmed.
    static bool estPlastique(const QString &nom);
};
