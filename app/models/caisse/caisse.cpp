/*
 * Reads a register row; only id is required, nom defaults to empty and actif to false unless "1".
 */
#include "caisse.h"

using namespace Qt::StringLiterals;

Caisse Caisse::fromJson(const Row &row) {
    Caisse c;
    c.id = static_cast<int>(RowReader::requiredInt(row, u"id"_s));
    c.nom = RowReader::text(row, u"nom"_s);
    c.actif = RowReader::flag(row, u"actif"_s);
    return c;
}
