#include "transfert_ligne.h"

// Reads one line of a transfer note. The product id comes from the boisson_id column, and the name
// and unit come from the values stored on the line itself.
TransfertLigne TransfertLigne::fromJson(const Row &row) {
    TransfertLigne l;
    l.produitId = RowReader::intOrNone(row, QStringLiteral("boisson_id"));
    l.emballageId = RowReader::intOrNone(row, QStringLiteral("emballage_id"));
    l.emballagePleinNom = RowReader::text(row, QStringLiteral("emballage_plein_nom"));
    l.designation = RowReader::text(row, QStringLiteral("designation_cache"));
    l.unite = RowReader::text(row, QStringLiteral("unite_cache"));
    l.quantite = RowReader::real(row, QStringLiteral("quantite"));
    return l;
}
