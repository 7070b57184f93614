#pragma once

#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class Connexion;
struct ParametresConnexion;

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

// Makes every read of all of `table`'s columns (SELECT *) fail while reads that name their
// columns still answer, until the returned guard goes: the table, holding rows, is read
// through a view with one more column that cannot be computed. One list read of a page then
// fails alone.
QScopeGuard<std::function<void()>> lectureEntiereEnPanne(const QString &table);

// Kills connection `id` (KILL CONNECTION, from a connection of its own made with `parametres`,
// those of the connection killed: only the same account sees it) once it has been running one
// statement for a while: the statement is then cut in its middle, the way a server lost during
// it cuts it. Gives up after ten seconds.
class Coupure {
public:
    Coupure(unsigned long id, const ParametresConnexion &parametres);
    ~Coupure();
    Coupure(const Coupure &) = delete;
    Coupure &operator=(const Coupure &) = delete;

    // Waits for the end of the watch; whether the connection was killed.
    bool attendre();

private:
    std::unique_ptr<Connexion> _cx;
    std::atomic<bool> _faite{false};
    std::thread _fil;
};

} // namespace EtatBase
