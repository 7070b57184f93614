/*
 * Two access checks run inside a write: `exiger` requires a signed-in user holding the given
 * sub-right and returns that user's id, and `exigerAuteurOuGestionnaire` admits the record's
 * author or else reads the account's stored role. Both refuse by throwing Refus.
 */
#include "garde_acces.h"

#include "services/auth_service.h"
#include "services/connexion.h"
#include "services/permissions.h"
#include "services/refus.h"

using namespace Qt::StringLiterals;

int GardeAcces::exiger(const AuthService &auth, int sousDroit) {
    if (!auth.userId())
        throw Refus(u"Aucun utilisateur connecté"_s);
    if (!auth.hasSousAccess(sousDroit))
        throw Refus(u"Droit refusé : %1"_s.arg(Permissions::labelSousPermission(sousDroit)));
    return *auth.userId();
}

void GardeAcces::exigerAuteurOuGestionnaire(Connexion &cx, int userId, std::optional<int> auteur,
                                            const QString &refus) {
    // The author is tested before any query, so an author costs no read. An absent author never
    // matches here, and the role alone decides.
    if (auteur && *auteur == userId)
        return;
    // The role is read from the account itself, not taken from the workstation.
    const QueryResult u = cx.query(u"SELECT role FROM utilisateurs WHERE id = :uid AND actif = 1"_s,
                                   {{u"uid"_s, userId}});
    // An unknown or inactive account gives no row, so the role is empty and refused. Trimming and
    // lowercasing let " Admin " count as admin.
    const QString role =
        u.isEmpty() ? QString() : RowReader::text(u.first(), u"role"_s).trimmed().toLower();
    if (role != u"super_admin"_s && role != u"admin"_s && role != u"gerant"_s)
        throw Refus(refus);
}
