/*
 * Reads partner packaging holdings. fromJson reads a single holding row, and parClient unpacks the
 * listing of one packed row per account.
 */
#include "client_affinite_emballage.h"

#include "models/comptes/detentions_compte.h"

ClientAffiniteEmballage ClientAffiniteEmballage::fromJson(const Row &row) {
    ClientAffiniteEmballage e;
    e.emballageId = static_cast<int>(RowReader::requiredInt(row, QStringLiteral("emballage_id")));
    e.quantite = RowReader::real(row, QStringLiteral("quantite"));
    return e;
}

QHash<int, QList<ClientAffiniteEmballage>>
ClientAffiniteEmballage::parClient(const QList<Row> &rows) {
    // The default client_id and detentions columns are used.
    return DetentionsCompte::parCompte<ClientAffiniteEmballage>(rows);
}
