/*
 * Reads customer packaging holdings from rows of one holding each and groups them by customer id.
 */
#include "client_emballage.h"

ClientEmballage ClientEmballage::fromJson(const Row &row) {
    ClientEmballage e;
    e.emballageId = static_cast<int>(RowReader::requiredInt(row, QStringLiteral("emballage_id")));
    e.quantite = RowReader::real(row, QStringLiteral("quantite"));
    return e;
}

QHash<int, QList<ClientEmballage>> ClientEmballage::parClient(const QList<Row> &rows) {
    QHash<int, QList<ClientEmballage>> out;
    for (const Row &row : rows) {
        const int clientId =
            static_cast<int>(RowReader::requiredInt(row, QStringLiteral("client_id")));
        // A customer with several rows gets one list. A customer without any row gets no entry in
        // the hash.
        out[clientId].append(fromJson(row));
    }
    return out;
}
