/*
 * Shared readers that turn query results into values for the payment screens. They catch nothing,
 * so a failure reaches the caller's Diagnostic wrapper.
 */
#include "lecture_versements.h"

#include "services/base/database_service.h"

using namespace Qt::StringLiterals;

QList<LigneVersementEmballage> LectureVersements::lignes(const QueryResult &resultat) {
    QList<LigneVersementEmballage> out;
    // Rows are mapped in result order, so each caller's ORDER BY decides the order of the lines.
    for (const Row &row : resultat.rows) {
        LigneVersementEmballage l;
        l.eid = static_cast<int>(RowReader::requiredInt(row, u"emballage_id"_s));
        l.nom = RowReader::text(row, u"nom"_s);
        l.valeur = RowReader::real(row, u"valeur"_s);
        l.quantite = RowReader::real(row, u"quantite"_s);
        out << l;
    }
    return out;
}

PlastiqueInfo LectureVersements::plastique(DatabaseService &db) {
    // ORDER BY id with LIMIT 1 picks the lowest id when several active rows carry the name. No row
    // gives the default-constructed PlastiqueInfo.
    const QueryResult r = db.query(u"SELECT id, valeur FROM emballages WHERE nom = 'Plastique' "
                                   "AND actif = 1 ORDER BY id LIMIT 1"_s);
    if (r.isEmpty())
        return {};
    return {static_cast<int>(RowReader::integer(r.first(), u"id"_s)),
            RowReader::real(r.first(), u"valeur"_s)};
}
