/*
 * Maps each user role to its stored name and its displayed label, and reads a stored name back.
 * parseRoleUtilisateur walks the offering list and compares each entry with roleUtilisateurName,
 * so a role round-trips only when it has a case in both switches and an entry in that list.
 */
#include "role_utilisateur.h"

using namespace Qt::StringLiterals;

const QList<RoleUtilisateur> &allRolesUtilisateur() {
    static const QList<RoleUtilisateur> roles = {RoleUtilisateur::admin, RoleUtilisateur::gerant,
                                                 RoleUtilisateur::caissier,
                                                 RoleUtilisateur::comptable};
    return roles;
}

QString roleUtilisateurName(RoleUtilisateur role) {
    switch (role) {
    case RoleUtilisateur::admin:
        return u"admin"_s;
    case RoleUtilisateur::gerant:
        return u"gerant"_s;
    case RoleUtilisateur::caissier:
        return u"caissier"_s;
    case RoleUtilisateur::comptable:
        return u"comptable"_s;
    }
    // Reached only for a value outside the enumeration, such as one cast from an integer; it falls
    // back to the stored name of caissier.
    return u"caissier"_s;
}

QString roleUtilisateurLabel(RoleUtilisateur role) {
    switch (role) {
    case RoleUtilisateur::admin:
        return u"Administrateur"_s;
    case RoleUtilisateur::gerant:
        return u"Gérant"_s;
    case RoleUtilisateur::caissier:
        return u"Caissier"_s;
    case RoleUtilisateur::comptable:
        return u"Comptable"_s;
    }
    return u"Caissier"_s;
}

QString roleUtilisateurToString(RoleUtilisateur role) {
    return u"RoleUtilisateur."_s + roleUtilisateurName(role);
}

RoleUtilisateur parseRoleUtilisateur(const QString &name) {
    for (RoleUtilisateur role : allRolesUtilisateur()) {
        if (roleUtilisateurName(role) == name)
            return role;
    }
    return RoleUtilisateur::caissier;
}
