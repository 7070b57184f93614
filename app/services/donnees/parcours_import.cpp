/*
 * Runs the rows of an import phase one by one, each through DatabaseService::transaction with the
 * before-row hook called first inside it. phase reads each list entry as a map, derives its key,
 * hands the row to ligne and reports progress: 0 of total before the first row, then i+1 after
 * each one. ligne adds a committed row's counts to the shared ImportResult. A failure calls the
 * after-failure hook and becomes an error line, except ImportInterrompu, which is rethrown to stop
 * the phase.
 */
#include "parcours_import.h"

#include "core/utils/diagnostic.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"

using namespace Qt::StringLiterals;

ParcoursImport::ParcoursImport(DatabaseService &db, std::function<void(Connexion &)> avantLigne,
                               std::function<void()> apresEchec)
    : _db(db), _avantLigne(std::move(avantLigne)), _apresEchec(std::move(apresEchec)) {}

// Progress is optional: while no callback is set, nothing is reported.
void ParcoursImport::progres(const QString &label, int fait, int total) const {
    if (_progression)
        _progression(label, fait, total);
}

void ParcoursImport::ligne(ImportResult &r, const QString &cle, const Travail &travail) const {
    try {
        const Compte c = _db.transaction([&](Connexion &cx) {
            if (_avantLigne)
                _avantLigne(cx);
            return travail(cx);
        });
        // Counts are added only once transaction has returned, so a row that rolled back adds
        // nothing.
        r.inseres += c.inseres;
        r.ignores += c.ignores;
        if (!c.complete.isEmpty())
            r.completes << c.complete;
        if (!c.ignoreNomme.isEmpty())
            r.ignoresNommes << c.ignoreNomme;
    } catch (const ImportInterrompu &) {
        if (_apresEchec)
            _apresEchec();
        // Rethrown after the hook, so the phase loop ends too and phase returns no result.
        throw;
    } catch (const std::exception &e) {
        // For example, key "12" with reason "x" gives "12 : x", and the loop goes on with the next
        // row.
        r.erreurs << cle + u" : "_s + Diagnostic::texte(e);
        if (_apresEchec)
            _apresEchec();
    }
}

ImportResult ParcoursImport::phase(const QString &label, const QVariantList &lignes, const Cle &cle,
                                   const TravailLigne &travail) const {
    const int total = static_cast<int>(lignes.size());
    ImportResult r;
    progres(label, 0, total);
    for (int i = 0; i < total; ++i) {
        const QVariantMap valeurs = lignes.at(i).toMap();
        const QString c = cle(valeurs);
        ligne(r, c, [&](Connexion &cx) { return travail(cx, valeurs, c, i); });
        progres(label, i + 1, total);
    }
    return r;
}
