#pragma once

#include "support/test_database.h"

#include <QScopeGuard>
#include <QString>

// Makes the test server refuse the inserts into `table` whose row meets `condition`, until
// the returned guard goes: an operation then fails at that step, half-way through its work.
inline auto panneInsertion(const QString &table, const QString &condition) {
    const QString base = TestDatabase::base();
    TestDatabase::admin(
        QStringLiteral("DELIMITER //\nCREATE TRIGGER panne BEFORE INSERT ON %1 FOR EACH ROW "
                       "BEGIN IF %2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'panne'; "
                       "END IF; END//\nDELIMITER ;\n")
            .arg(table, condition),
        base);
    return qScopeGuard(
        [base] { TestDatabase::admin(QStringLiteral("DROP TRIGGER IF EXISTS panne"), base); });
}
