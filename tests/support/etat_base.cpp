#include "etat_base.h"

#include "services/base/database_service.h"
#include "test_database.h"

using namespace Qt::StringLiterals;

namespace EtatBase {

QString empreinte(const QStringList &requetes) {
    QStringList parts;
    for (const QString &t : requetes) {
        for (const Row &r : TestDatabase::service().query(t + u" ORDER BY 1"_s).rows) {
            QStringList v;
            for (const QVariant &x : r)
                v << (x.isNull() ? u"∅"_s : x.toString());
            parts << v.join(u'|');
        }
        parts << u"--"_s;
    }
    return parts.join(u'\n');
}

QScopeGuard<std::function<void()>> panne(const QString &table, const QString &condition) {
    const QString base = TestDatabase::base();
    TestDatabase::admin(u"DELIMITER //\nCREATE TRIGGER panne BEFORE INSERT ON %1 FOR EACH ROW "
                        "BEGIN IF %2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'panne'; "
                        "END IF; END//\nDELIMITER ;\n"_s.arg(table, condition),
                        base);
    return qScopeGuard(std::function<void()>(
        [base] { TestDatabase::admin(u"DROP TRIGGER IF EXISTS panne"_s, base); }));
}

} // namespace EtatBase
