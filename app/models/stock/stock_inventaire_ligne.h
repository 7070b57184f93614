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
    // What the system expected: the stock frozen at the opening.
    double stockTheorique = 0.0;
    // Unit value used to price the difference.
    double prixAchatMoyen = 0.0;
    // Counted stock; none until a count is saved, which then sets it here.
    std::optional<double> stockReel;
    // The product's stock when the count was saved. None on a line not counted, or counted
    // before this was kept: the frozen stock stands for it then.
    std::optional<double> stockAuComptage;

    // Accepts the older column names qte_systeme and qte_comptee.
    static StockInventaireLigne fromJson(const Row &row);

    // The stock a count of this line is measured against.
    double stockDeReference() const { return stockAuComptage.value_or(stockTheorique); }
    // Counted minus the stock at the count; none while the line is not counted.
    std::optional<double> ecart() const;
    // Value of that gap; negative for a shortage, 0 while the line is not counted.
    double valeurEcart() const;
};
