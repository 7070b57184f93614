/*
 * Adds a quantity to the shop's stock of one packaging type, inserting the type's row with
 * affinity stock 0 on first use, otherwise summing onto it.
 */
#include "stock_emballages.h"

#include "services/connexion.h"

using namespace Qt::StringLiterals;

void StockEmballages::ajouterMagasin(Connexion &cx, int emballageId, double quantite) {
    cx.query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
             "VALUES (:eid, :q, 0) ON DUPLICATE KEY UPDATE qte_magasin = qte_magasin + "
             "VALUES(qte_magasin)"_s,
             {{u"eid"_s, emballageId}, {u"q"_s, quantite}});
}
