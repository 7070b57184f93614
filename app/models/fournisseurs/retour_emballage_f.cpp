/*
 * Reads one packaging type given back in a supplier transaction, with its quantity and amount.
 */
#include "retour_emballage_f.h"

RetourEmballageF RetourEmballageF::fromJson(const Row &row) {
    RetourEmballageF r;
    r.emballageNom = RowReader::text(row, QStringLiteral("emballage_nom"));
    r.quantite = RowReader::real(row, QStringLiteral("quantite"));
    r.montant = RowReader::real(row, QStringLiteral("montant"));
    return r;
}
