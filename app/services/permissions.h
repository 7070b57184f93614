#pragma once

#include <QList>
#include <QString>

// The access rights of the program: the modules a user may open (the dashboard's page
// ids) and the action codes inside them (module id times 100 plus a number), with the
// labels the permission editor shows, and what each role gets when a user has no list
// of their own. Roles are given lower-cased.
namespace Permissions {

struct Droit {
    int code = 0;
    QString label;
};

// The modules with a label, in menu order (0 is not one of them).
const QList<Droit> &modules();
// Every action code, grouped by module in module order.
const QList<Droit> &sousPermissions();
// The action codes of one module; empty for a module without any.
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

} // namespace Permissions
