#pragma once

#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <functional>

// What a test sees of the whole test database, and the failures it injects into it.
namespace EtatBase {

// The rows of these statements (ordered by their first column), as one text: two equal
// fingerprints show that an operation wrote nothing.
QString empreinte(const QStringList &requetes);

// Every table of the test database, by name, with its CHECKSUM TABLE: equal before and after
// an operation, it shows that the operation changed no table, added none and removed none.
// The database layer's record of committed transactions is left out.
QString empreinteComplete();

// Makes the server refuse inserts into `table` whose row meets `condition`, until the
// returned guard goes: an operation then fails at that step, half-way through its work.
QScopeGuard<std::function<void()>> panne(const QString &table, const QString &condition);

} // namespace EtatBase
