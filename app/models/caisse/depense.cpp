/*
 * Reads an expense row, tolerating a missing date and a missing type.
 */
#include "depense.h"

using namespace Qt::StringLiterals;

Depense Depense::fromJson(const Row &row) {
    Depense d;
    d.id = int(RowReader::requiredInt(row, u"id"_s));
    // The date column may carry a time; only the part before the first blank is parsed.
    const QDate lu = QDate::fromString(RowReader::datePart(row.value(u"date"_s)), u"yyyy-MM-dd"_s);
    // An unreadable or missing date becomes today's date.
    d.date = lu.isValid() ? lu : QDate::currentDate();
    d.description = RowReader::text(row, u"description"_s);
    d.categorie = RowReader::text(row, u"categorie"_s);
    d.beneficiaire = RowReader::text(row, u"beneficiaire"_s);
    d.type = RowReader::text(row, u"type"_s, u"caisse"_s);
    d.montant = RowReader::real(row, u"montant"_s);
    d.creePar = RowReader::intOrNone(row, u"cree_par"_s);
    return d;
}
