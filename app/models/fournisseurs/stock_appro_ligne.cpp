/*
 * Reads one product line of a supply order from a query row. A missing qte_recue reads as 0, and
 * quantiteAffichee then shows the quantity ordered.
 */
#include "stock_appro_ligne.h"

using namespace Qt::StringLiterals;

StockApproLigne StockApproLigne::fromJson(const Row &row) {
    StockApproLigne l;
    l.id = static_cast<int>(RowReader::integer(row, u"id"_s));
    l.produitId = static_cast<int>(
        RowReader::integer(RowReader::first(row, {u"boisson_id"_s, u"produit_id"_s})));
    l.produitNom = RowReader::text(row, u"produit_nom"_s);
    l.produitUnite = RowReader::text(row, u"produit_unite"_s, u"unité"_s);
    l.quantite = RowReader::real(RowReader::first(row, {u"quantite"_s, u"qte_commandee"_s}));
    l.qteRecue = RowReader::real(row, u"qte_recue"_s);
    l.prixUnitaire = RowReader::real(row, u"prix_unitaire"_s);
    return l;
}
