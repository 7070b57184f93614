#pragma once

#include "models/base/row_reader.h"
#include "models/stock/stock_inventaire_ligne.h"

#include <QList>
#include <QString>
#include <optional>

// An inventory (table inventaires) with its lines.
struct StockInventaire {
    int id = 0;
    // "en_cours" or "cloture".
    QString statut = QStringLiteral("en_cours");
    // "yyyy-MM-dd".
    QString dateDebut;
    // Time of closing.
    std::optional<QString> clotureAt;
    QString notes;
    QString createdByNom;
    QList<StockInventaireLigne> lignes;

    // The lines come as a list of rows under the key "lignes".
    static StockInventaire fromJson(const Row &row);

    // Lines already counted.
    int nbLignesSaisies() const;
    bool estEnCours() const;
};
