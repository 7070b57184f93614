/*
 * Reads two things for the sign-in screen: the accounts that can be chosen and the shop's name and
 * logo. Each method checks the connection first. It then runs its single query inside
 * Diagnostic::repondre under lcAuth, with a message prefix and an empty optional as the answer to
 * use when the read fails.
 */
#include "login_donnees_service.h"

#include "core/utils/diagnostic.h"
#include "models/base/row_reader.h"
#include "services/base/database_service.h"

using namespace Qt::StringLiterals;
using Diagnostic::repondre;

LoginDonneesService::LoginDonneesService(DatabaseService &db) : _db(db) {}

std::optional<QList<UtilisateurChoix>> LoginDonneesService::utilisateursActifs() const {
    // This check comes before repondre, so a closed connection answers none without sending any
    // query.
    if (!_db.connecte())
        return std::nullopt;
    // Not shown: the form stays usable with a typed identifier.
    return repondre(lcAuth, "[AUTH] Liste des utilisateurs indisponible : ",
                    std::optional<QList<UtilisateurChoix>>(), [&] {
                        const QueryResult r = _db.query(
                            u"SELECT login, nom, prenom FROM utilisateurs "
                            u"WHERE role <> 'super_admin' AND actif = 1 ORDER BY nom, prenom"_s);
                        QList<UtilisateurChoix> liste;
                        // The list ends with exactly one entry per returned row.
                        liste.reserve(r.rows.size());
                        for (const Row &row : r.rows) {
                            const QString login = RowReader::text(row, u"login"_s);
                            // The first name comes first. Trimming removes the joining space when
                            // either part is empty. For example, prenom "" and nom "B" gives " B"
                            // and then "B". If both are empty the result is "", and the next line
                            // falls back to the login.
                            const QString nom = (RowReader::text(row, u"prenom"_s) + u' ' +
                                                 RowReader::text(row, u"nom"_s))
                                                    .trimmed();
                            liste.append({login, nom.isEmpty() ? login : nom});
                        }
                        return std::optional<QList<UtilisateurChoix>>(liste);
                    });
}

std::optional<IdentiteCave> LoginDonneesService::nomEtLogoCave() const {
    if (!_db.connecte())
        return std::nullopt;
    return repondre(lcAuth, "[AUTH] Nom de la cave indisponible : ", std::optional<IdentiteCave>(),
                    [&]() -> std::optional<IdentiteCave> {
                        // LIMIT 1 has no ORDER BY, so when the caves table holds several rows the
                        // server chooses which one is read.
                        const QueryResult r =
                            _db.query(u"SELECT nom, logo_url FROM caves LIMIT 1"_s);
                        if (r.isEmpty())
                            return std::nullopt;
                        return IdentiteCave{RowReader::text(r.first(), u"nom"_s),
                                            RowReader::text(r.first(), u"logo_url"_s)};
                    });
}
