#pragma once

#include "models/fournisseurs/fournisseur.h"

#include <QMap>
#include <QString>
#include <optional>

// A supplier as its form hands it to the supplier service.
struct SaisieFournisseur {
    // None creates the supplier.
    std::optional<int> id;
    QString nom;
    QString contact;
    QString telephone;
    QString email;
    QString adresse;
    QString notes;
    // The debt as the form loaded it and as it was typed. An edit writes the typed value
    // only when the two differ, and only while the stored debt is still the loaded one;
    // a new supplier starts at the typed value.
    double soldeCharge = 0.0;
    double soldeSaisi = 0.0;
    // For an edit, the supplier as the form loaded it: a field left as loaded is not written,
    // a changed one only while the stored value is still the loaded one. None writes every
    // field as typed (a caller that loaded nothing).
    std::optional<Fournisseur> charge;
    // Packaging id -> units of it still held from the supplier, for the types whose count
    // the user set or changed; the other types keep their balance.
    QMap<int, int> emballages;
    // Packaging id -> the units the form loaded for it (none: 0); a count is written only
    // while the stored one is still this.
    QMap<int, int> emballagesCharges;
};
