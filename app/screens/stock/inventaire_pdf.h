#pragma once

#include "models/stock/stock_inventaire.h"

#include <QByteArray>
#include <QString>

// The inventory report: A4 portrait whatever the settings, with the counted lines, their
// gaps and the totals. The fonts are the packaged ones.
namespace InventairePdf {
// A whole number without decimals or grouping ("12", "-3"), any other with two decimals
// and a point ("12.50").
QString fmtQ(double q);
// "dd/MM/yyyy HH:mm" when the text reads as a day or a moment, else the text unchanged.
QString fmtDate(const QString &texte);
// Rounded half away from zero, French grouping, no decimals.
QString nf(double montant);
QByteArray construire(const StockInventaire &inventaire);
// "inventaire_<id>_<yyyy-MM-dd>.pdf"; empty when the start day is too short to name it.
QString nomFichier(const StockInventaire &inventaire);
} // namespace InventairePdf
