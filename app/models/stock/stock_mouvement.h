#pragma once

#include "models/base/row_reader.h"

#include <QString>
#include <optional>

// One row of the stock journal (table mouvements_stock), joined with the product's
// name and unit and the recording user's name.
struct StockMouvement {
    int id = 0;
    QString produitNom;
    QString produitUnite = QStringLiteral("unité");
    // "entree", "sortie", "defectueux", "inventaire", "ajustement",
    // "transfert_sortie" or "transfert_entree".
    QString type;
    double quantite = 0.0;
    // Unit value of the goods moved (recorded by defective withdrawals).
    double prixUnitaire = 0.0;
    double montant = 0.0;
    double stockAvant = 0.0;
    double stockApres = 0.0;
    QString motif;
    // "F#", "RET-", "INV-" or "ANNUL-F#" and an id, or a transfer note number.
    QString reference;
    QString userNom;
    std::optional<int> createdBy;
    // "actif" or "annule".
    QString statut = QStringLiteral("actif");
    // On the second and later lines of a defective withdrawal: the id of its first line.
    std::optional<int> retraitId;
    // The stored text, unchanged.
    QString createdAt;

    // Accepts type or type_mouvement, reference or ref_source.
    static StockMouvement fromJson(const Row &row);

    // The movement added stock.
    bool estEntree() const;
};
