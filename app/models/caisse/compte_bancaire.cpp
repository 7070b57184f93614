/*
 * Reads a bank-account row; id and banque_id must parse as integers, while the text fields default
 * to empty and actif to false.
 */
#include "compte_bancaire.h"

using namespace Qt::StringLiterals;

CompteBancaire CompteBancaire::fromJson(const Row &row) {
    CompteBancaire c;
    c.id = static_cast<int>(RowReader::requiredInt(row, u"id"_s));
    c.banqueId = static_cast<int>(RowReader::requiredInt(row, u"banque_id"_s));
    c.intitule = RowReader::text(row, u"intitule"_s);
    c.numeroCompte = RowReader::text(row, u"numero_compte"_s);
    c.actif = RowReader::flag(row, u"actif"_s);
    return c;
}
