/*
 * Reads partner packaging holdings from rows of one holding each and groups them by account.
 */
#include "client_affinite_emballage.h"

ClientAffiniteEmballage ClientAffiniteEmballage::fromJson(const Row &row) {
    ClientAffiniteEmballage e;
    e.emballageId = static_cast<int>(RowReader::requiredInt(row, QStringLiteral("emballage_id")));
    e.quantite = RowReader::real(row, QStringLiteral("quantite"));
    return e;
}

QHash<int, QList<ClientAffiniteEmballage>>
ClientAffiniteEmballage::parClient(const QList<Row> &rows) {
    QHash<int, QList<ClientAffiniteEmballage>> out;
    for (const Row &row : rows) {
        // client_id is read before the holding itself, so a bad key fails before emballage_id is
        // looked at. operator[] creates the account's list on its first row.
        const int clientId =
            static_cast<int>(RowReader::requiredInt(row, QStringLiteral("client_id")));
        out[clientId].append(fromJson(row));
    }
    return out;
}
