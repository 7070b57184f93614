#pragma once

#include "models/base/row_reader.h"

#include <QDate>
#include <QString>
#include <optional>

// One expense: "caisse", paid out of a register's drawer, or "comptable", paid outside any
// register.
struct Depense {
    int id = 0;
    QDate date;
    QString description;
    QString categorie;
    QString beneficiaire;
    QString type = QStringLiteral("caisse");
    double montant = 0;
    std::optional<int> creePar;

    bool estCaisse() const { return type == QStringLiteral("caisse"); }

    static Depense fromJson(const Row &row);
};

// What the expense dialog hands to the service; the author and the register are the
// signed-in user's.
struct SaisieDepense {
    QDate date;
    QString description;
    QString categorie;
    QString beneficiaire;
    QString type = QStringLiteral("caisse");
    double montant = 0;
    QString modeReglement = QStringLiteral("especes");
    QString pieceRef;
};
