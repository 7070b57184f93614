/*
 * Reads the name and the sent and returned counts of one packaging line of a supply order.
 */
#include "appro_emballage_ligne.h"

using namespace Qt::StringLiterals;

ApproEmballageLigne ApproEmballageLigne::fromJson(const Row &row) {
    ApproEmballageLigne l;
    l.nom = RowReader::text(row, u"nom"_s);
    l.qteEnvoyees = RowReader::real(row, u"qte_envoyees"_s);
    l.qteRetournees = RowReader::real(row, u"qte_retournees"_s);
    return l;
}
