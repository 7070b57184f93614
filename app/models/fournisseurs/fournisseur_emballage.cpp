/*
 * Builds a supplier's packaging balance from a query row. It takes the packaging id and name from
 * the newer or the older column names, and reads the sent and returned counts as rounded whole
 * units.
 */
#include "fournisseur_emballage.h"

FournisseurEmballage FournisseurEmballage::fromJson(const Row &row) {
    FournisseurEmballage e;
    // Older queries name the packaging by produit_id / the product's name.
    e.emballageId = static_cast<int>(RowReader::integer(
        RowReader::first(row, {QStringLiteral("emballage_id"), QStringLiteral("produit_id")})));
    e.nom = RowReader::text(
        RowReader::first(row, {QStringLiteral("produit_nom"), QStringLiteral("produit_nom_actuel"),
                               QStringLiteral("nom")}));
    e.qteEnvoyees = RowReader::roundedReal(row, QStringLiteral("qte_envoyees"));
    e.qteRetournees = RowReader::roundedReal(row, QStringLiteral("qte_retournees"));
    return e;
}
