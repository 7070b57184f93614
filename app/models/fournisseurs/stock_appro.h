#pragma once

#include "models/base/row_reader.h"
#include "models/fournisseurs/appro_emballage_ligne.h"
#include "models/fournisseurs/stock_appro_ligne.h"

#include <QList>
#include <QString>
#include <optional>

// A supply order (table approvisionnements), joined with the supplier's name, with its
// product and packaging lines.
struct StockAppro {
    int id = 0;
    std::optional<int> fournisseurId;
    QString fournisseurNom;
    // "yyyy-MM-dd": the day picked when the order was placed, else its creation day.
    QString dateCommande;
    QString notes;
    // "en_attente", "recu", "partiel" or "annule".
    QString statut = QStringLiteral("en_attente");
    double montantTotal = 0.0;
    // Paid so far; only the supplier area adds it to the row, so 0 elsewhere.
    double montantPaye = 0.0;
    QList<StockApproLigne> lignes;
    QList<ApproEmballageLigne> emballages;

    // The lines come as lists of rows under the keys "lignes" and "emballages".
    static StockAppro fromJson(const Row &row);

    bool estAnnule() const;
    // Fully or partly received.
    bool estReceptionne() const;
};
