/*
 * Holds a change, made on a second connection, open in its own transaction while test work runs on
 * threads, and commits it once that work is seen blocked in the server's process list or has
 * finished. The constructors open the connection, start the transaction and make the change.
 * pendant starts the works, polls, runs the optional tail and commits. The destructor rolls back,
 * which has nothing left to undo after a commit.
 */
#include "changement_tenu.h"

#include "services/base/connexion.h"
#include "services/base/database_exception.h"
#include "support/donnees_comptoir.h"

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

ChangementTenu::ChangementTenu(const QStringList &instructions, const QVariantMap &valeurs)
    : _cx(DonneesComptoir::autrePoste()) {
    try {
        // The transaction is started first, so the row locks the change takes are held until the
        // commit.
        _cx->query(u"START TRANSACTION"_s);
        for (const QString &sql : instructions)
            _cx->query(sql, valeurs);
    } catch (const DatabaseException &e) {
        qFatal("held change: %s", qPrintable(e.message()));
    }
}

ChangementTenu::ChangementTenu(const std::function<void(Connexion &)> &ecriture)
    : _cx(DonneesComptoir::autrePoste()) {
    try {
        _cx->query(u"START TRANSACTION"_s);
        ecriture(*_cx);
    } catch (const std::exception &e) {
        qFatal("held change: %s", e.what());
    }
}

ChangementTenu::~ChangementTenu() {
    try {
        // A failure is ignored because the destructor must not throw.
        _cx->query(u"ROLLBACK"_s);
    } catch (const DatabaseException &) {
    }
}

void ChangementTenu::pendant(const std::function<void()> &travail,
                             const std::function<void(Connexion &)> &ensuite) {
    pendant(QList<std::function<void()>>{travail}, ensuite);
}

void ChangementTenu::pendant(const QList<std::function<void()>> &travaux,
                             const std::function<void(Connexion &)> &ensuite) {
    using namespace std::chrono;
    // Atomic because the worker threads increment it while this thread reads it.
    std::atomic<int> finis{0};
    std::vector<std::thread> fils;
    const auto joindre = [&] {
        for (std::thread &f : fils)
            f.join();
    };
    // Every statement of these tests is quick: one of another connection of this base that
    // has run this long is waiting for a lock. The account sees its own connections only,
    // which are all the test's.
    const auto enAttente = [&] {
        return _cx
            ->query(u"SELECT id FROM information_schema.processlist "
                    "WHERE db = DATABASE() AND id <> CONNECTION_ID() "
                    "AND command IN ('Query', 'Execute') AND time_ms > 300"_s)
            .rows.size();
    };
    try {
        for (const std::function<void()> &travail : travaux) {
            // The work is copied into the thread. Its exceptions are swallowed so that a failing
            // work still counts as finished and does not terminate the program.
            fils.emplace_back([&finis, travail] {
                try {
                    travail();
                } catch (...) {
                }
                ++finis;
            });
            // Each work started and not ended is one connection waiting.
            const auto limite = steady_clock::now() + seconds(20);
            while (steady_clock::now() < limite) {
                std::this_thread::sleep_for(milliseconds(50));
                // For example, three works started with one finished leaves 2 in progress, and the
                // loop waits until at least 2 statements are seen waiting.
                const qsizetype enCours = qsizetype(fils.size()) - finis;
                if (enCours == 0 || enAttente() >= enCours)
                    break;
            }
        }
        if (ensuite)
            ensuite(*_cx);
        // The commit releases the locks, letting the waiting works go on; they are joined
        // afterwards.
        _cx->query(u"COMMIT"_s);
    } catch (const DatabaseException &e) {
        // The threads are joined before the program stops, so none is left running.
        joindre();
        qFatal("held change: %s", qPrintable(e.message()));
    }
    joindre();
}
