#pragma once

#include "models/parametres/config_cave.h"
#include "models/stock/stock_mouvement.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// Everything the "MOUVEMENTS DE STOCK" printout shows: the rows as listed and the filters.
struct MouvementsPdfArgs {
    ConfigCave config;
    QList<StockMouvement> mouvements;
    std::optional<QDate> du;
    std::optional<QDate> au;
    // The product's name and the type chip's label; empty for none.
    QString produit;
    QString libelleType;
    bool filtreType = false;
};

namespace MouvementsPdf {
// How a stored type is named in the printout.
QString libelleType(const QString &type);
// "Tous les mouvements", else the period, product and type joined by " | ".
QString ligneFiltres(const MouvementsPdfArgs &args);
// Landscape always; "A5" exactly gives A5, anything else A4. The compact sizes go with A5.
QByteArray construire(const MouvementsPdfArgs &args, const QString &format, bool paysage = true);
} // namespace MouvementsPdf
