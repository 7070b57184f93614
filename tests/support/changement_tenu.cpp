#include "changement_tenu.h"

#include "services/base/connexion.h"
#include "services/base/database_exception.h"
#include "support/donnees_comptoir.h"

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

ChangementTenu::ChangementTenu(const QStringList &instructions, const QVariantMap &valeurs)
    : _cx(DonneesComptoir::autrePoste()) {
    try {
        _cx->query(u"START TRANSACTION"_s);
        for (const QString &sql : instructions)
            _cx->query(sql, valeurs);
    } catch (const DatabaseException &e) {
        qFatal("held change: %s", qPrintable(e.message()));
    }
}

ChangementTenu::~ChangementTenu() {
    try {
        _cx->query(u"ROLLBACK"_s);
    } catch (const DatabaseException &) {
    }
}

void ChangementTenu::pendant(const std::function<void()> &travail,
                             const std::function<void(Connexion &)> &ensuite) {
    using namespace std::chrono;
    std::atomic<bool> fini{false};
    std::thread fil([&] {
        try {
            travail();
        } catch (...) {
        }
        fini = true;
    });
    try {
        // Every statement of these tests is quick: one of another connection of this base
        // that has run this long is waiting for a lock. The account sees its own connections
        // only, which are all the test's.
        bool attente = false;
        const auto limite = steady_clock::now() + seconds(20);
        while (!fini && !attente && steady_clock::now() < limite) {
            std::this_thread::sleep_for(milliseconds(50));
            attente = !_cx->query(u"SELECT id FROM information_schema.processlist "
                                  "WHERE db = DATABASE() AND id <> CONNECTION_ID() "
                                  "AND command IN ('Query', 'Execute') AND time_ms > 300"_s)
                           .isEmpty();
        }
        if (ensuite)
            ensuite(*_cx);
        _cx->query(u"COMMIT"_s);
    } catch (const DatabaseException &e) {
        fil.join();
        qFatal("held change: %s", qPrintable(e.message()));
    }
    fil.join();
}
