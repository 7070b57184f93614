/*
 * Takes, checks and gives back a named server lock through GET_LOCK, IS_USED_LOCK and
 * RELEASE_LOCK. `_pris` records whether this object took it.
 */
#include "tour_serveur.h"

#include "core/utils/diagnostic.h"
#include "models/base/row_reader.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"

using namespace Qt::StringLiterals;

// MD5 of the database name keeps each database's lock apart under a short name.
TourServeur::TourServeur(DatabaseService &db, const QString &job)
    : _db(db), _nom(u"CONCAT('korvanel_"_s + job + u"_', MD5(DATABASE()))"_s) {}

TourServeur::~TourServeur() {
    rendre();
}

bool TourServeur::prendre() {
    if (_pris)
        return false;
    const QueryResult r = _db.query(u"SELECT GET_LOCK("_s + _nom + u", 0) AS pris"_s);
    _pris = !r.isEmpty() && RowReader::integer(r.first(), u"pris"_s) == 1;
    return _pris;
}

bool TourServeur::garder(Connexion &cx) const {
    const QueryResult r =
        cx.query(u"SELECT COALESCE(IS_USED_LOCK("_s + _nom + u") = CONNECTION_ID(), 0) AS mien"_s);
    if (!r.isEmpty() && RowReader::integer(r.first(), u"mien"_s) == 1)
        return true;
    const QueryResult p = cx.query(u"SELECT GET_LOCK("_s + _nom + u", 0) AS pris"_s);
    return !p.isEmpty() && RowReader::integer(p.first(), u"pris"_s) == 1;
}

void TourServeur::rendre() noexcept {
    if (!_pris)
        return;
    // Cleared before the query, so the destructor never releases again after a failed release.
    _pris = false;
    try {
        _db.query(u"SELECT RELEASE_LOCK("_s + _nom + u")"_s);
    } catch (const std::exception &e) {
        Diagnostic::ligne(lcDonnees,
                          u"[TourServeur] verrou non relâché : "_s + Diagnostic::texte(e));
    }
}
