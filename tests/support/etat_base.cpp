/*
 * Test helpers that fingerprint the test database and inject failures into it. empreinte and
 * empreinteComplete read through TestDatabase::service() and produce text meant to be compared
 * before and after an operation. panne and lectureEntiereEnPanne change the schema through
 * TestDatabase::admin and hand back a scope guard that undoes the change when it is destroyed.
 * Coupure opens its own Connexion and runs a watcher thread that kills another connection in the
 * middle of a statement; its destructor joins that thread.
 */
#include "etat_base.h"

#include "services/base/database_service.h"
#include "test_database.h"

#include <chrono>

using namespace Qt::StringLiterals;

namespace EtatBase {

QString empreinte(const QStringList &requetes) {
    QStringList parts;
    for (const QString &t : requetes) {
        // ORDER BY 1 is appended, so each statement must end where an ORDER BY clause can follow;
        // the fixed order makes two fingerprints comparable.
        for (const Row &r : TestDatabase::service().query(t + u" ORDER BY 1"_s).rows) {
            QStringList v;
            // NULL is written as ∅ so that it differs from an empty string; e.g. a row (1, NULL,
            // 'a') becomes 1|∅|a.
            for (const QVariant &x : r)
                v << (x.isNull() ? u"∅"_s : x.toString());
            parts << v.join(u'|');
        }
        // The -- line ends each statement's rows, so a row cannot appear to move from one
        // statement into the next.
        parts << u"--"_s;
    }
    return parts.join(u'\n');
}

QString empreinteComplete() {
    DatabaseService &db = TestDatabase::service();
    QStringList tables;
    // Not the database layer's own record of committed transactions: the rights check that
    // comes before any operation is one.
    for (const Row &r : db.query(u"SELECT table_name AS t FROM information_schema.tables WHERE "
                                 u"table_schema = DATABASE() AND table_name <> "
                                 u"'operations_validees' ORDER BY table_name"_s)
                            .rows)
        tables << u"`"_s + r.value(u"t"_s).toString().replace(u'`', u"``"_s) + u"`"_s;
    QStringList parts;
    // Table names are quoted with backticks, with inner backticks doubled, and all are checksummed
    // in one CHECKSUM TABLE statement that answers one row per table.
    for (const Row &r : db.query(u"CHECKSUM TABLE "_s + tables.join(u", "_s)).rows)
        parts << r.value(u"Table"_s).toString() + u" "_s + r.value(u"Checksum"_s).toString();
    return parts.join(u'\n');
}

QScopeGuard<std::function<void()>> panne(const QString &table, const QString &condition) {
    const QString base = TestDatabase::base();
    // One trigger per table, so that several tables may fail at once.
    TestDatabase::admin(u"DELIMITER //\nCREATE TRIGGER panne_%1 BEFORE INSERT ON %1 FOR EACH ROW "
                        "BEGIN IF %2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'panne'; "
                        "END IF; END//\nDELIMITER ;\n"_s.arg(table, condition),
                        base);
    // The guard drops the trigger by its name, panne_ plus the table, in the same database.
    return qScopeGuard(std::function<void()>(
        [base, table] { TestDatabase::admin(u"DROP TRIGGER IF EXISTS panne_"_s + table, base); }));
}

QScopeGuard<std::function<void()>> lectureEntiereEnPanne(const QString &table) {
    const QString base = TestDatabase::base();
    // A scalar subquery of two rows: an error only where a row asks for it.
    TestDatabase::admin(u"RENAME TABLE `%1` TO `%1_lue`; CREATE VIEW `%1` AS SELECT l.*, "
                        "(SELECT 1 UNION ALL SELECT 2) AS panne FROM `%1_lue` l"_s.arg(table),
                        base);
    return qScopeGuard(std::function<void()>([base, table] {
        // The view is dropped before the rename back, since the table cannot take back its name
        // while the view holds it.
        TestDatabase::admin(u"DROP VIEW IF EXISTS `%1`; RENAME TABLE `%1_lue` TO `%1`"_s.arg(table),
                            base);
    }));
}

Coupure::Coupure(unsigned long id, const ParametresConnexion &parametres)
    : _cx(std::make_unique<Connexion>(parametres)) {
    // A non-empty answer from ouvrir() leaves no thread started, so attendre() answers false.
    if (!_cx->ouvrir().isEmpty())
        return;
    _fil = std::thread([this, id] {
        using namespace std::chrono;
        // The watch polls every 50 ms for up to ten seconds; a DatabaseException ends it quietly
        // with _faite still false.
        const auto fin = steady_clock::now() + seconds(10);
        try {
            while (steady_clock::now() < fin) {
                // Long enough into its statement that the kill cannot land between two.
                const QueryResult r =
                    _cx->query(u"SELECT id FROM information_schema.processlist WHERE id = :id "
                               u"AND command IN ('Query', 'Execute') AND time_ms > 300"_s,
                               {{u"id"_s, QVariant::fromValue(qulonglong(id))}});
                if (!r.isEmpty()) {
                    _cx->query(u"KILL CONNECTION %1"_s.arg(id));
                    // _faite is atomic because it is written here and read by attendre() on the
                    // test's thread.
                    _faite = true;
                    return;
                }
                std::this_thread::sleep_for(milliseconds(50));
            }
        } catch (const DatabaseException &) {
        }
    });
}

Coupure::~Coupure() {
    // Joining here keeps the thread, which uses _cx and this object, from outliving them.
    attendre();
}

bool Coupure::attendre() {
    // joinable() is false when no thread was started or it was already joined, so attendre() may
    // be called more than once.
    if (_fil.joinable())
        _fil.join();
    return _faite;
}

} // namespace EtatBase
