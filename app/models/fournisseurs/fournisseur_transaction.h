#pragma once

#include "models/base/row_reader.h"
#include "models/fournisseurs/retour_emballage_f.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One entry of a supplier's account (table fournisseur_transactions, with the recording
// user's and the supplier's names).
struct FournisseurTransaction {
    int id = 0;
    int fournisseurId = 0;
    QString fournisseurNom;
    // "debit" (the shop owes more) or "paiement".
    QString type = QStringLiteral("debit");
    double montant = 0.0;
    QString motif;
    // Source document; "APPRO-<order id>" for supply-order entries.
    QString refSource;
    std::optional<QString> agentNom;
    QDateTime createdAt;
    // Filled in afterwards by the supplier service.
    QList<RetourEmballageF> retours;

    // Never throws: bad numbers read as 0, a missing or bad date as the time of reading.
    static FournisseurTransaction fromJson(const Row &row);
};
