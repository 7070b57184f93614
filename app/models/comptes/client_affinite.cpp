/*
 * Builds partner accounts from rows and gives them the same name and initials helpers as
 * customers, with no first name to join.
 */
#include "client_affinite.h"

#include "models/comptes/client.h"

ClientAffinite ClientAffinite::fromJson(const Row &row,
                                        const QList<ClientAffiniteEmballage> &emballages) {
    ClientAffinite c;
    c.id = static_cast<int>(RowReader::requiredInt(row, QStringLiteral("id")));
    c.nom = RowReader::text(row, QStringLiteral("nom"));
    c.telephone = RowReader::text(row, QStringLiteral("telephone"));
    c.adresse = RowReader::text(row, QStringLiteral("adresse"));
    c.solde = RowReader::real(row, QStringLiteral("solde"));
    c.consigne = RowReader::real(row, QStringLiteral("consigne"));
    c.emballages = emballages;
    return c;
}

QString ClientAffinite::nomComplet() const {
    return nom.trimmed();
}

QString ClientAffinite::initiales() const {
    // Initials follow the customer rule, so "Bar Chez Ali" gives "BC".
    return Client::initialesDe(nomComplet());
}
