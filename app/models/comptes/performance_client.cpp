/*
 * Builds one row of the customer performance ranking; the rank comes from the caller, not from the
 * row.
 */
#include "performance_client.h"

using namespace Qt::StringLiterals;

PerformanceClient PerformanceClient::fromJson(const Row &row, int rang) {
    PerformanceClient p;
    p.rang = rang;
    p.nom = RowReader::text(row, u"nom"_s);
    p.telephone = RowReader::text(row, u"telephone"_s);
    p.nbVentes = static_cast<int>(RowReader::integer(row, u"nb_ventes"_s));
    p.montantTotal = RowReader::real(row, u"montant_total"_s);
    p.montantPaye = RowReader::real(row, u"montant_paye"_s);
    p.solde = RowReader::real(row, u"solde"_s);
    // The average basket is 0 when there are no sales, avoiding a division by zero. 3 sales for
    // 4500 give 1500.
    p.panierMoyen = p.nbVentes > 0 ? p.montantTotal / p.nbVentes : 0.0;
    return p;
}
