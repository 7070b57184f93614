#pragma once

#include "models/acces/role_utilisateur.h"
#include "models/base/row_reader.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// A user account (table utilisateurs). Super-administrator accounts never reach it.
struct Utilisateur {
    int id = 0;
    QString nom;
    QString prenom;
    QString login;
    RoleUtilisateur role = RoleUtilisateur::caissier;
    bool actif = false;
    std::optional<QDateTime> derniereConnexion;
    // Module numbers and sub-permission codes.
    QList<int> permissions;
    std::optional<int> caisseId;

    // Throws RecordReadError when id is missing or unreadable.
    static Utilisateur fromJson(const Row &row);

    // Permission codes out of a QVariantList or a JSON text holding a list; elements
    // that are not non-negative integers are dropped, anything unreadable gives [].
    static QList<int> _parsePermissions(const QVariant &value);

    // "prenom nom", trimmed; nom alone when prenom is empty.
    QString nomComplet() const;
    // First letters of prenom and nom, upper-cased; "?" when both are empty.
    QString initiales() const;
};
