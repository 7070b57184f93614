/*
 * Reads customer packaging holdings: a single holding row through fromJson, or the packed
 * per-account listing through parClient with its default columns.
 */
#include "client_emballage.h"

#include "models/comptes/detentions_compte.h"

ClientEmballage ClientEmballage::fromJson(const Row &row) {
    ClientEmballage e;
    e.emballageId = static_cast<int>(RowReader::requiredInt(row, QStringLiteral("emballage_id")));
    e.quantite = RowReader::real(row, QStringLiteral("quantite"));
    return e;
}

QHash<int, QList<ClientEmballage>> ClientEmballage::parClient(const QList<Row> &rows) {
    return DetentionsCompte::parCompte<ClientEmballage>(rows);
}
