#pragma once

#include "models/stock/stock_produit.h"
#include "services/base/resultat.h"

#include <QString>
#include <functional>
#include <optional>

// What a product form hands to the stock screen's save: the product's fields and, from the
// super administrator's edit row only, the stock correction to apply with it.
struct SaisieProduit {
    // The product as the form loaded it; none: a new product.
    std::optional<StockProduit> charge;
    QString nom;
    QString categorie;
    QString unite;
    std::optional<int> emballageId;
    double stockMinimum = 0.0;
    double pvStandard = 0.0;
    double pvSpecial1 = 0.0;
    double pvSpecial2 = 0.0;
    double pvSpecial3 = 0.0;
    // New stock minus the stock shown when editing began.
    std::optional<double> ecartStock;
    // Journalled correction (true) or direct one (false).
    std::optional<bool> tracable;
};

// Success when the form is done: the product was stored (or the screen has shown that the
// outcome is unknown, with the stored state). On failure, the refusal's text or nothing.
using EnregistrerProduit = std::function<Resultat(const SaisieProduit &)>;
