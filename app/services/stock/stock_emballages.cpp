#include "stock_emballages.h"

#include "models/base/row_reader.h"
#include "services/base/connexion.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void StockEmballages::ajouterMagasin(Connexion &cx, int emballageId, double quantite) {
    cx.query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
             "VALUES (:eid, :q, 0) ON DUPLICATE KEY UPDATE qte_magasin = qte_magasin + "
             "VALUES(qte_magasin)"_s,
             {{u"eid"_s, emballageId}, {u"q"_s, quantite}});
}

void StockEmballages::verrouiller(Connexion &cx, QList<int> emballageIds) {
    std::sort(emballageIds.begin(), emballageIds.end());
    emballageIds.erase(std::unique(emballageIds.begin(), emballageIds.end()), emballageIds.end());
    // Row by row in id order, each by one upsert that takes the row's exclusive lock at once
    // (a missing row is created and locked, an existing one locked as it stands). An
    // INSERT IGNORE followed by a locking read would first take a shared lock on an existing
    // row, and two transactions upgrading theirs deadlock.
    for (int id : emballageIds)
        cx.query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
                 "VALUES (:eid, 0, 0) ON DUPLICATE KEY UPDATE qte_magasin = qte_magasin"_s,
                 {{u"eid"_s, id}});
}

double StockEmballages::lireMagasin(Connexion &cx, int emballageId) {
    const QueryResult r =
        cx.query(u"SELECT qte_magasin FROM stock_emballages WHERE emballage_id = :eid FOR UPDATE"_s,
                 {{u"eid"_s, emballageId}});
    return r.isEmpty() ? 0.0 : RowReader::real(r.first(), u"qte_magasin"_s);
}
