#pragma once

#include "models/caisse/rapport_journalier_data.h"
#include "models/parametres/config_cave.h"
#include "models/stock/rapport_stock_ligne.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// What the daily report prints: the page's loaded report and stock check, the shop and the
// signed-in agent. The credits of the day stay on the page only.
struct RapportJournalierPdfArgs {
    ConfigCave config;
    RapportJournalierData data;
    QList<RapportStockLigne> stock;
    QString agent;
    QDateTime imprimeLe;
};

// "RAPPORT JOURNALIER", portrait, A5 when the settings say "A5", else A4.
QByteArray construireRapportJournalierPdf(const RapportJournalierPdfArgs &args);

// The label of a packaging sale's payment mode; an unknown key is shown as stored.
QString libelleModeVenteEmballage(const QString &cle);
