#include "vente_emballage_record_ligne.h"

// Reads one packaging-sale line. montant is taken as stored and is not recomputed from quantity
// times price.
VenteEmballageRecordLigne VenteEmballageRecordLigne::fromJson(const Row &row) {
    VenteEmballageRecordLigne l;
    l.emballageNom = RowReader::text(row, QStringLiteral("emballage_nom"));
    l.quantite = RowReader::real(row, QStringLiteral("quantite"));
    l.prixUnitaire = RowReader::real(row, QStringLiteral("prix_unitaire"));
    l.montant = RowReader::real(row, QStringLiteral("montant"));
    return l;
}
