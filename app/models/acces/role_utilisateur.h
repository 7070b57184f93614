#pragma once

#include <QList>
#include <QString>

// The roles the user administration offers, in the order it offers them. The
// super administrator's "super_admin" is deliberately not one of them.
enum class RoleUtilisateur { admin, gerant, caissier, comptable };

// Every role, in offering order.
const QList<RoleUtilisateur> &allRolesUtilisateur();

// The name stored in utilisateurs.role ("gerant").
QString roleUtilisateurName(RoleUtilisateur role);

// The word shown to users ("Gérant").
QString roleUtilisateurLabel(RoleUtilisateur role);

// "RoleUtilisateur." followed by the stored name.
QString roleUtilisateurToString(RoleUtilisateur role);

// The role whose stored name equals the text exactly; any other text, an empty or
// null one included, gives caissier, the role with the fewest rights.
RoleUtilisateur parseRoleUtilisateur(const QString &name);
