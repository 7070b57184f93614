/*
 * Ranks customers by what they bought over a period. One grouped query over the folios does the
 * whole job, and each row becomes a model numbered by its position in the descending order.
 */
#include "performance_clients_service.h"

#include "core/utils/diagnostic.h"
#include "services/base/database_service.h"

using namespace Qt::StringLiterals;

PerformanceClientsService::PerformanceClientsService(DatabaseService &db) : _db(db) {}

Reponse<QList<PerformanceClient>> PerformanceClientsService::getPerformances(const QDate &du,
                                                                             const QDate &au) {
    return Diagnostic::lire(lcComptes, "PerformanceClientsService error: ", [&] {
        // A half-open range on the stored time, so that the date index serves the filter.
        const QList<Row> rows =
            _db.query(u"SELECT COALESCE(c.nom, 'Client de passage') AS nom, "
                      "COALESCE(c.telephone, '') AS telephone, COALESCE(c.id, 0) AS client_id, "
                      "COALESCE(c.solde, 0) AS solde, COUNT(f.id) AS nb_ventes, "
                      "COALESCE(SUM(f.montant_total), 0) AS montant_total, "
                      "COALESCE(SUM(f.montant_paye), 0) AS montant_paye "
                      "FROM folios f LEFT JOIN clients c ON c.id = f.client_id "
                      "WHERE f.created_at >= :du AND f.created_at < :au + INTERVAL 1 DAY "
                      "AND f.statut <> 'annule' "
                      "GROUP BY f.client_id, c.nom, c.telephone, c.id, c.solde "
                      "ORDER BY montant_total DESC"_s,
                      {{u"du"_s, du.toString(u"yyyy-MM-dd"_s)},
                       {u"au"_s, au.toString(u"yyyy-MM-dd"_s)}})
                .rows;
        QList<PerformanceClient> out;
        out.reserve(rows.size());
        // The rank is the model's 1-based position: 1 for the largest total, then 2, and so on,
        // since out grows by one row per iteration.
        for (const Row &row : rows)
            out << PerformanceClient::fromJson(row, int(out.size()) + 1);
        return out;
    });
}
