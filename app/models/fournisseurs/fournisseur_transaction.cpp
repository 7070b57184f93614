/*
 * Reads one supplier-account entry from a query row. A missing type falls back to "debit" and a
 * missing or unreadable creation time to the moment of reading. The retours list stays empty here,
 * for the supplier service to fill.
 */
#include "fournisseur_transaction.h"

FournisseurTransaction FournisseurTransaction::fromJson(const Row &row) {
    FournisseurTransaction t;
    t.id = static_cast<int>(RowReader::integer(row, QStringLiteral("id")));
    t.fournisseurId = static_cast<int>(RowReader::integer(row, QStringLiteral("fournisseur_id")));
    t.fournisseurNom = RowReader::text(row, QStringLiteral("fournisseur_nom"));
    t.type = RowReader::text(row, QStringLiteral("type"), QStringLiteral("debit"));
    t.montant = RowReader::real(row, QStringLiteral("montant"));
    t.motif = RowReader::text(row, QStringLiteral("motif"));
    t.refSource = RowReader::text(row, QStringLiteral("ref_source"));
    t.agentNom = RowReader::textOrNone(row, QStringLiteral("agent_nom"));
    t.createdAt = RowReader::dateTimeOrNone(row, QStringLiteral("created_at"))
                      .value_or(QDateTime::currentDateTime());
    return t;
}
