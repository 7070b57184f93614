#pragma once

#include <QList>
#include <QSet>

// How the permission tree of the user editor changes a permission list: a module's box is
// set when all its actions are in the list, mixed when some are; operating it sets or
// clears them all; ticking an action brings its module and its prerequisite with it.
namespace SelectionPermissions {

bool moduleComplet(const QList<int> &permissions, int module);
bool modulePartiel(const QList<int> &permissions, int module);
void basculerModule(QList<int> &permissions, int module);
void basculerSous(QList<int> &permissions, int module, int code);
// The modules with actions of which at least one is in the list.
QSet<int> modulesOuverts(const QList<int> &permissions);

} // namespace SelectionPermissions
