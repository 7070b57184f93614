/*
 * Builds a stored packaging sale from its row plus the lines the caller read beforehand.
 */
#include "vente_emballage_record.h"

VenteEmballageRecord
VenteEmballageRecord::fromJson(const Row &row, const QList<VenteEmballageRecordLigne> &lignes) {
    VenteEmballageRecord v;
    v.id = static_cast<int>(RowReader::integer(row, QStringLiteral("id")));
    v.clientNom = RowReader::text(row, QStringLiteral("client_nom"));
    v.clientTel = RowReader::text(row, QStringLiteral("client_tel"));
    // This passes the same fallback as the struct's default, so a loaded record and a fresh one
    // agree on "especes".
    v.modePaiement =
        RowReader::text(row, QStringLiteral("mode_paiement"), QStringLiteral("especes"));
    v.montantTotal = RowReader::real(row, QStringLiteral("montant_total"));
    v.montantPaye = RowReader::real(row, QStringLiteral("montant_paye"));
    v.versCompte = RowReader::real(row, QStringLiteral("vers_compte"));
    v.caissierNom = RowReader::text(row, QStringLiteral("caissier_nom"));
    v.statut = RowReader::text(row, QStringLiteral("statut"), QStringLiteral("actif"));
    // The stored text is kept as it is and no date is parsed here, so an unusual value still
    // loads.
    v.createdAt = RowReader::text(row, QStringLiteral("created_at"));
    v.lignes = lignes;
    return v;
}
