/*
 * Reads a bank row; only id is required, a missing nom reads empty and actif false.
 */
#include "banque.h"

using namespace Qt::StringLiterals;

Banque Banque::fromJson(const Row &row) {
    Banque b;
    b.id = static_cast<int>(RowReader::requiredInt(row, u"id"_s));
    b.nom = RowReader::text(row, u"nom"_s);
    b.actif = RowReader::flag(row, u"actif"_s);
    return b;
}
