#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class Connexion;

// Another workstation's change, made in a transaction of its own and held there, under the
// row locks it took, while the test's own work runs: it is committed once that work waits on
// a lock (or has ended). Work that takes the lock it needs waits and then reads the change;
// work that reads without it goes on with the value from before, which shows in its outcome.
class ChangementTenu {
public:
    // Opens a connection of its own to the test database, starts a transaction and runs
    // `instructions` there (":name" values from `valeurs`); stops the test program when one
    // fails.
    explicit ChangementTenu(const QStringList &instructions, const QVariantMap &valeurs = {});
    // The same change made by the program's own code: `ecriture` (a shared writer, say) runs
    // on that connection, in that transaction; stops the test program when it throws.
    explicit ChangementTenu(const std::function<void(Connexion &)> &ecriture);
    ~ChangementTenu();
    ChangementTenu(const ChangementTenu &) = delete;
    ChangementTenu &operator=(const ChangementTenu &) = delete;

    // Runs `travail` on a thread of its own; once it has been waiting for a while on a
    // statement (a lock held here) or has ended, runs `ensuite` (when given) on this change's
    // connection, as the rest of the other workstation's transaction, commits the change, then
    // waits for the end of `travail`.
    void pendant(const std::function<void()> &travail,
                 const std::function<void(Connexion &)> &ensuite = {});
    // The same for several works, started in their order, each on a thread of its own: the
    // next starts once every work started so far waits on a statement or has ended, and the
    // change is committed once that holds for the last one too. Two operations of other
    // workstations are so ordered by the lock this change holds: the first waits here, in the
    // middle of its transaction, while the second runs against what the first holds.
    void pendant(const QList<std::function<void()>> &travaux,
                 const std::function<void(Connexion &)> &ensuite = {});

private:
    std::unique_ptr<Connexion> _cx;
};
