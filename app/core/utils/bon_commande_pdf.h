#pragma once

#include "models/fournisseurs/stock_appro.h"
#include "models/parametres/config_cave.h"

#include <QByteArray>
#include <QString>

// The printed supply order: "BON DE COMMANDE" (ordered quantities and a blank column for
// the supplier's approval) while it waits, "FACTURE DE COMMANDE" (received quantities,
// prices, total and the packaging exchanged) once received; the shop's letterhead and two
// signature blocks. Reads nothing from the database.
namespace BonCommandePdf {

// "BC-" and the id on at least six digits.
QString numero(int approId);

// The page is `format` ("A4" or "A5") when given, else A5 when the settings say exactly
// "A5", else A4; portrait, 20-point margins.
QByteArray generer(const StockAppro &appro, const ConfigCave &cave,
                   const QString &format = QString());

} // namespace BonCommandePdf
