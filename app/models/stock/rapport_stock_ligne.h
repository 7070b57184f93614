#pragma once

#include <QString>
#include <optional>

// One product line of the daily stock report, built by the cash register service.
struct RapportStockLigne {
    QString nom;
    // Stock recorded at the newest closing with a stock record; none when the product has
    // no such record.
    std::optional<double> stockArret;
    // Received from suppliers since then.
    double entrees = 0.0;
    double vendus = 0.0;
    double defectueux = 0.0;
    double stockActuel = 0.0;
};
