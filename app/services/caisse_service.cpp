#include "caisse_service.h"

#include "core/utils/diagnostic.h"
#include "models/caisse_verrouillee_exception.h"
#include "models/row_reader.h"
#include "services/database_service.h"

using namespace Qt::StringLiterals;

namespace {

// The roles that may release a lock left by another user.
bool peutForcerDeblocage(const QString &role) {
    const QString r = role.trimmed().toLower();
    return r == u"super_admin"_s || r == u"admin"_s || r == u"gerant"_s;
}

} // namespace

CaisseService::CaisseService(DatabaseService &db) : _db(db) {}

QString CaisseService::phraseVerrou(const QVariant &nom) {
    const QString qui = RowReader::text(nom, u"un autre utilisateur"_s);
    return u"Cette caisse est en cours de clôture par "_s + qui + u", veuillez patienter."_s;
}

std::optional<QString> CaisseService::caisseVerrouilleeMessage(std::optional<int> caisseId) {
    if (!caisseId)
        return std::nullopt;
    return Diagnostic::repondre(
        lcCaisse, "CaisseService.caisseVerrouilleeMessage error: ", std::optional<QString>(),
        [&]() -> std::optional<QString> {
            const QueryResult r =
                _db.query(u"SELECT COALESCE(u.nom, 'un autre utilisateur') AS nom "
                          "FROM caisses c LEFT JOIN utilisateurs u ON u.id = c.verrouillee_par "
                          "WHERE c.id = :cid AND c.verrouillee_par IS NOT NULL"_s,
                          {{u"cid"_s, *caisseId}});
            if (r.isEmpty())
                return std::nullopt;
            return phraseVerrou(r.first().value(u"nom"_s));
        });
}

void CaisseService::verifierCaisseLibre(Connexion &cx, std::optional<int> caisseId) {
    if (!caisseId)
        return;
    // A shared lock: sales on one register do not queue behind each other, but the
    // closing's conditional update waits for them, and they wait for it.
    const QueryResult r =
        cx.query(u"SELECT verrouillee_par FROM caisses WHERE id = :cid LOCK IN SHARE MODE"_s,
                 {{u"cid"_s, *caisseId}});
    if (r.isEmpty() || RowReader::isNull(r.first(), u"verrouillee_par"_s))
        return;
    const QueryResult nom = cx.query(u"SELECT nom FROM utilisateurs WHERE id = :uid"_s,
                                     {{u"uid"_s, r.first().value(u"verrouillee_par"_s)}});
    throw CaisseVerrouilleeException(
        phraseVerrou(nom.isEmpty() ? QVariant() : nom.first().value(u"nom"_s)));
}

Resultat CaisseService::bloquerCaisse(int caisseId, int userId) {
    if (userId <= 0)
        return Resultat::echec(u"Aucun utilisateur connecté : la caisse ne peut pas être "
                               "bloquée."_s);
    return Diagnostic::repondre(
        lcCaisse,
        "CaisseService.bloquerCaisse error: ", Resultat::echec(u"Erreur lors du verrouillage."_s),
        [&] {
            // The wait for the sales under way is bounded below the client's
            // statement limit, so that a long wait ends in an answer from the
            // server rather than a cut connection. Its own transaction, so that a lost
            // answer is settled by the operation record like any other write.
            const QueryResult r = _db.transaction([&](Connexion &cx) {
                return cx.query(u"SET STATEMENT innodb_lock_wait_timeout = 5 FOR "
                                "UPDATE caisses SET verrouillee_par = :uid, verrouillee_depuis = "
                                "NOW() WHERE id = :cid AND verrouillee_par IS NULL"_s,
                                {{u"uid"_s, userId}, {u"cid"_s, caisseId}});
            });
            if (r.affectedRows > 0)
                return Resultat::ok();
            return Resultat::echec(caisseVerrouilleeMessage(caisseId).value_or(
                u"Impossible de bloquer cette caisse."_s));
        });
}

void CaisseService::debloquerCaisse(int caisseId, int userId) {
    Diagnostic::repondre(lcCaisse, "CaisseService.debloquerCaisse error: ", false, [&] {
        _db.query(u"UPDATE caisses SET verrouillee_par = NULL, verrouillee_depuis = NULL "
                  "WHERE id = :cid AND verrouillee_par = :uid"_s,
                  {{u"cid"_s, caisseId}, {u"uid"_s, userId}});
        return true;
    });
}

Resultat CaisseService::forcerDeblocageCaisse(int caisseId, int userId) {
    return Diagnostic::repondre(
        lcCaisse, "CaisseService.forcerDeblocageCaisse error: ",
        Resultat::echec(u"Erreur lors du déblocage de la caisse."_s), [&] {
            // The role is read from the account itself, not taken from the workstation.
            const QueryResult u =
                _db.query(u"SELECT role FROM utilisateurs WHERE id = :uid AND actif = 1"_s,
                          {{u"uid"_s, userId}});
            if (u.isEmpty() || !peutForcerDeblocage(RowReader::text(u.first(), u"role"_s)))
                return Resultat::echec(u"Seul un gérant ou un administrateur peut lever le "
                                       "blocage posé par un autre utilisateur."_s);
            _db.query(u"UPDATE caisses SET verrouillee_par = NULL, verrouillee_depuis = NULL "
                      "WHERE id = :cid"_s,
                      {{u"cid"_s, caisseId}});
            return Resultat::ok();
        });
}
