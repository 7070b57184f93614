#include "ligne_vente.h"

// Every other field of the product keeps StockProduit's defaults, and prixDuTarif stays false.
LigneVente LigneVente::fromJson(const Row &row) {
    LigneVente l;
    l.produit.nom = RowReader::text(row, QStringLiteral("nom"));
    l.produit.categorie.clear();
    l.quantite = RowReader::realOrNone(row, QStringLiteral("quantite")).value_or(1.0);
    l.prixUnitaire = RowReader::real(row, QStringLiteral("prix_unitaire"));
    return l;
}
