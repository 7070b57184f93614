#pragma once

#include "models/acces/role_utilisateur.h"

#include <QList>
#include <QString>
#include <optional>

// The access rights of the program: the modules a user may open (the dashboard's page
// ids) and the action codes inside them (module id times 100 plus a number), with the
// labels the permission editor shows, the action that some actions bring with them, what
// each role is built with when a user has no list of their own, and what the user editor
// puts into a new account of each role. Roles are given lower-cased.
namespace Permissions {

struct Droit {
    int code = 0;
    QString label;
};

// A module as the permission editor shows it: its actions in the editor's order.
struct ModuleCatalogue {
    int id = 0;
    QString label;
    // Name of a Material icon.
    QString icone;
    QList<Droit> sousPermissions;
};

// The modules with a label, in menu order (0 is not one of them).
const QList<Droit> &modules();
// Every action code, grouped by module in the editor's order.
const QList<Droit> &sousPermissions();
// The action codes of one module in the editor's order; empty for a module without any.
QList<Droit> sousPermissionsDuModule(int module);

// The label of a module or an action code; empty when the code does not exist.
QString labelModule(int module);
QString labelSousPermission(int code);

// Modules 0 and 13 open for everybody, whatever the user's list or role.
bool moduleToujoursOuvert(int module);

// The modules and action codes a role is granted by default; empty for an unknown role.
// The always-open modules are not listed.
const QList<int> &modulesParDefaut(const QString &role);
const QList<int> &sousPermissionsParDefaut(const QString &role);

// The modules a user account can be given (8, no 0 nor 13), in the editor's order.
const QList<ModuleCatalogue> &catalogue();
// A module id followed by its action codes; empty for a module outside the catalogue.
QList<int> tous(int module);
// Every module of the catalogue followed by its codes, modules in the editor's order.
const QList<int> &listeComplete();
// The action that ticking `code` also ticks, if any.
std::optional<int> prerequis(int code);
// What the user editor puts into an account of that role; a fresh list on every call.
QList<int> permissionsDefautRole(RoleUtilisateur role);

// Someone's rights: the role as stored and their own list (empty: the role's defaults).
struct Droits {
    std::optional<QString> role;
    QList<int> permissions;

    // A module id (below 100) or an action code.
    bool detient(int code) const;
    // The super administrator or an administrator.
    bool estAdministrateur() const;
};

} // namespace Permissions
