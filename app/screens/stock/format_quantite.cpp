/*
 * Formats stock quantities: plain text, with one decimal only when not whole, or grouped through
 * the shared formatter.
 */
#include "screens/stock/format_quantite.h"

#include "core/utils/formatters.h"

#include <cmath>

QString FormatQuantite::texte(double quantite) {
    if (quantite == std::trunc(quantite))
        return QString::number(qint64(quantite));
    return QString::number(quantite, 'f', 1);
}

QString FormatQuantite::groupe(double quantite) {
    return Formatters::quantite(quantite);
}
