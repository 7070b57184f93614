#pragma once

#include "models/base/row_reader.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One bank deposit as the deposits page lists it.
struct VersementBancaire {
    int id = 0;
    QDate date;
    int banqueId = 0;
    QString banqueNom;
    std::optional<int> compteBancaireId;
    QString compteNumero;
    double montant = 0;
    QString mode = QStringLiteral("especes");
    QString reference;
    QString notes;
    // The recorder's name; none when the deposit has no recorder or the account is gone.
    std::optional<QString> agentNom;
    // The recorder's id, for the right to correct or delete it.
    std::optional<int> creePar;

    static VersementBancaire fromJson(const Row &row);
};

// An account of a bank that deposits can go to.
struct CompteBancaireVersement {
    int id = 0;
    QString numeroCompte;
};

// An active bank with its accounts, as the deposit filters and form offer it.
struct BanqueVersement {
    int id = 0;
    QString nom;
    QList<CompteBancaireVersement> comptes;
};

// What the deposit form hands to the service.
struct SaisieVersement {
    QDate date;
    int banqueId = 0;
    std::optional<int> compteBancaireId;
    double montant = 0;
    QString mode = QStringLiteral("especes");
    QString reference;
    QString notes;
};
