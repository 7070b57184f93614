#pragma once

#include "models/base/row_reader.h"

#include <QString>
#include <optional>

// A product of the price list (table tarifs) with its current stock.
struct StockProduit {
    int id = 0;
    QString nom;
    // Category code ("biere", "eau", ...).
    QString categorie = QStringLiteral("autre");
    QString unite = QStringLiteral("unité");
    double prixAchat = 0.0;
    double stockActuel = 0.0;
    // In alert when stockActuel is at or under it.
    double stockMinimum = 0.0;
    double pvStandard = 0.0;
    // Sale prices for customers of price types "ps1", "ps2", "ps3".
    double pvSpecial1 = 0.0;
    double pvSpecial2 = 0.0;
    double pvSpecial3 = 0.0;
    // The returnable packaging it is sold in.
    std::optional<int> emballageId;
    // May be sold beyond its stock.
    bool venteADecouvert = false;

    static StockProduit fromJson(const Row &row);

    // The sale price for a customer's price type: its special price when set (above 0), else
    // the standard one; the standard one for any other type.
    double prixPourType(const QString &typeClient) const;
};
