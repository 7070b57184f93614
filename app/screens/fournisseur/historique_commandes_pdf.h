#pragma once

#include "models/fournisseurs/stock_appro.h"
#include "models/parametres/config_cave.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Everything the printed order history shows, fixed when printing starts.
struct HistoriqueCommandesPdfArgs {
    ConfigCave config;
    // The listed orders, in their order on screen.
    QList<StockAppro> commandes;
    // The applied period and state filter ("tous", "en_cours", "receptionne", "annule").
    QDateTime debut;
    QDateTime fin;
    QString statut = QStringLiteral("tous");
    // The day of printing; today when not valid.
    QDateTime imprimeLe;
};

// "HISTORIQUE DES COMMANDES" on A4 or A5 ("A5" gives A5), portrait: the shop's header,
// the period and state, one row per order and a totals row.
QByteArray construireHistoriqueCommandesPdf(const HistoriqueCommandesPdfArgs &args,
                                            const QString &format);
