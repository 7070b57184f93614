#include "garde_acces.h"

#include "services/auth_service.h"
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
