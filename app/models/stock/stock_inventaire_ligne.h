#pragma once

#include "models/base/row_reader.h"

#include <QString>
#include <optional>

// A line of an inventory (table lignes_inventaire), joined with the product's name,
// unit and purchase price.
struct StockInventaireLigne {
    int id = 0;
    QString produitNom;
    QString produitUnite = QStringLiteral("unité");
    // What the system expected.
    double stockTheorique = 0.0;
    // Unit value used to price the difference.
    double prixAchatMoyen = 0.0;
    // Counted stock; none until a count is saved, which then sets it here.
    std::optional<double> stockReel;

    // Accepts the older column names qte_systeme and qte_comptee.
    static StockInventaireLigne fromJson(const Row &row);

    // Value of the difference between counted and expected stock; negative for a
    // shortage, 0 while the line is not counted.
    double valeurEcart() const;
};
