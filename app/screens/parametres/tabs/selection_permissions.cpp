/*
 * Applies the permission tree's rules to a flat list of integer codes. A module's state is judged
 * only by how many of the action codes from `Permissions::sousPermissionsDuModule` are in the
 * list; the module's own code is added or removed alongside them. A module with no actions behaves
 * as a single box, set exactly when its own code is present.
 */
#include "selection_permissions.h"

#include "services/acces/permissions.h"

namespace SelectionPermissions {

namespace {

// Counts each action of the module once if its code is in the list, however often it appears; a
// module with no actions gives 0.
int presents(const QList<int> &permissions, int module) {
    int n = 0;
    for (const Permissions::Droit &d : Permissions::sousPermissionsDuModule(module))
        n += permissions.contains(d.code) ? 1 : 0;
    return n;
}

} // namespace

// With actions, only the actions are counted and the module's own code is not checked; without
// actions, only the module's own code is checked.
bool moduleComplet(const QList<int> &permissions, int module) {
    const QList<Permissions::Droit> subs = Permissions::sousPermissionsDuModule(module);
    if (subs.isEmpty())
        return permissions.contains(module);
    return presents(permissions, module) == subs.size();
}

// A module with no actions is never partial, since its count is 0.
bool modulePartiel(const QList<int> &permissions, int module) {
    const int n = presents(permissions, module);
    return n > 0 && n < Permissions::sousPermissionsDuModule(module).size();
}

// Without actions, the module code is toggled: `removeOne` removes one copy, and the code is
// appended only when there was none to remove.
void basculerModule(QList<int> &permissions, int module) {
    const QList<Permissions::Droit> subs = Permissions::sousPermissionsDuModule(module);
    if (subs.isEmpty()) {
        if (!permissions.removeOne(module))
            permissions.append(module);
        return;
    }
    // A full module is cleared entirely. Otherwise, an empty or partial module is filled, so a
    // partial box always becomes full on its first click.
    if (moduleComplet(permissions, module)) {
        permissions.removeOne(module);
        for (const Permissions::Droit &d : subs)
            permissions.removeOne(d.code);
        return;
    }
    if (!permissions.contains(module))
        permissions.append(module);
    for (const Permissions::Droit &d : subs)
        if (!permissions.contains(d.code))
            permissions.append(d.code);
}

// Clearing an action also clears the module once none of its actions remain. Setting one adds its
// prerequisite and the module when they are absent.
void basculerSous(QList<int> &permissions, int module, int code) {
    if (permissions.removeOne(code)) {
        // Actions that need the one cleared stay as they are.
        if (presents(permissions, module) == 0)
            permissions.removeOne(module);
        return;
    }
    permissions.append(code);
    if (const std::optional<int> base = Permissions::prerequis(code);
        base && !permissions.contains(*base))
        permissions.append(*base);
    if (!permissions.contains(module))
        permissions.append(module);
}

// Modules in the catalogue with no actions are never listed here.
QSet<int> modulesOuverts(const QList<int> &permissions) {
    QSet<int> ouverts;
    for (const Permissions::ModuleCatalogue &m : Permissions::catalogue())
        if (presents(permissions, m.id) > 0)
            ouverts.insert(m.id);
    return ouverts;
}

} // namespace SelectionPermissions
