#pragma once

#include "models/parametres/config_cave.h"
#include "models/stock/emballage.h"
#include "models/stock/stock_produit.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Everything the printed stock list shows, fixed when "Imprimer" is clicked.
struct ListeStockPdfArgs {
    // The shop's header: name, invoice header text, address, town, phones.
    ConfigCave config;
    // The filtered list, in its order on screen.
    QList<StockProduit> produits;
    // For the packaging labels.
    QList<Emballage> emballages;
    // The filters in force (see criteresListeStock); empty for none.
    QString criteres;
    // The "Imprimé le" time; now when not valid.
    QDateTime imprimeLe;
};

// The pieces of the criteria line, in order, joined with "  •  ": Recherche: "…",
// Catégorie: <label>, Alerte stock, Rupture totale, En stock. Empty texts are left out.
QString criteresListeStock(const QString &recherche, const QString &libelleCategorie, bool alerte,
                           bool rupture, bool enStock);

// The "STOCK ACTUEL" list on A4 or A5 ("A5" exactly gives A5, anything else A4), with
// 20-point margins; text sizes shrink on pages narrower than A4 portrait.
QByteArray construireListeStockPdf(const ListeStockPdfArgs &args, const QString &format,
                                   bool paysage = false);
