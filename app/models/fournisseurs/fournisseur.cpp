/*
 * Reads suppliers from rows and counts the packaging units the shop still owes them.
 */
#include "fournisseur.h"

Fournisseur Fournisseur::fromJson(const Row &row) {
    Fournisseur f;
    f.id = static_cast<int>(RowReader::integer(row, QStringLiteral("id")));
    f.nom = RowReader::text(row, QStringLiteral("nom"));
    f.contact = RowReader::text(row, QStringLiteral("contact"));
    f.telephone = RowReader::text(row, QStringLiteral("telephone"));
    f.email = RowReader::text(row, QStringLiteral("email"));
    f.adresse = RowReader::text(row, QStringLiteral("adresse"));
    f.notes = RowReader::text(row, QStringLiteral("notes"));
    f.soldeCredit = RowReader::real(row, QStringLiteral("solde_credit"));
    return f;
}

int Fournisseur::totalEmballagesEnCours() const {
    int total = 0;
    // Each type adds sent minus returned, so 24 sent and 10 returned add 14. Nothing is clamped,
    // so a type returned beyond what was sent lowers the total.
    for (const FournisseurEmballage &e : emballages)
        total += e.qteEnvoyees - e.qteRetournees;
    return total;
}
