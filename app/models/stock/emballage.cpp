#include "emballage.h"

using namespace Qt::StringLiterals;

Emballage Emballage::fromJson(const Row &row) {
    Emballage e;
    e.id = static_cast<int>(RowReader::requiredInt(row, u"id"_s));
    e.nom = RowReader::text(row, u"nom"_s);
    // Exact match only: anything else is treated as an ordinary crate or bottle.
    e.type = RowReader::text(row, u"type"_s) == u"palette"_s ? u"palette"_s : u"emballage"_s;
    e.valeur = RowReader::real(row, u"valeur"_s);
    e.actif = RowReader::flag(row, u"actif"_s);
    // Unset means deliverable.
    e.livrable = RowReader::flagNullOn(row, u"livrable"_s);
    e.stockMagasin = RowReader::real(row, u"stock_magasin"_s);
    return e;
}
