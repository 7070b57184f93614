/*
 * Builds one bank deposit of the deposits listing from a row, column by column.
 */
#include "versement_bancaire.h"

using namespace Qt::StringLiterals;

VersementBancaire VersementBancaire::fromJson(const Row &row) {
    VersementBancaire v;
    // Only id is read with requiredInt, so a row without a readable id fails.
    v.id = int(RowReader::requiredInt(row, u"id"_s));
    const QDate lu = QDate::fromString(RowReader::datePart(row.value(u"date"_s)), u"yyyy-MM-dd"_s);
    // Only the date part is parsed as yyyy-MM-dd. A date that does not parse becomes today's date
    // rather than an invalid QDate.
    v.date = lu.isValid() ? lu : QDate::currentDate();
    v.banqueId = int(RowReader::integer(row, u"banque_id"_s));
    v.banqueNom = RowReader::text(row, u"banque_nom"_s);
    v.compteBancaireId = RowReader::intOrNone(row, u"compte_bancaire_id"_s);
    v.compteNumero = RowReader::text(row, u"numero_compte"_s);
    v.montant = RowReader::real(row, u"montant"_s);
    v.mode = RowReader::text(row, u"mode"_s, u"especes"_s);
    v.reference = RowReader::text(row, u"reference"_s);
    v.notes = RowReader::text(row, u"notes"_s);
    v.agentNom = RowReader::textOrNone(row, u"agent_nom"_s);
    v.creePar = RowReader::intOrNone(row, u"cree_par"_s);
    return v;
}
