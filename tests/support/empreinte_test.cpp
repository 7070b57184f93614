/*
 * Joins the rows of each SELECT, ordered by its first column, into one text: fields split by '|',
 * NULL shown as ∅, and each statement closed by a '--' line.
 */
#include "empreinte_test.h"

#include "services/database_service.h"

using namespace Qt::StringLiterals;

QString empreinteTables(const QStringList &selects) {
    QStringList parts;
    for (const QString &t : selects) {
        for (const Row &r : DatabaseService::instance().query(t + u" ORDER BY 1"_s).rows) {
            QStringList v;
            for (const QVariant &x : r)
                v << (x.isNull() ? u"∅"_s : x.toString());
            parts << v.join(u'|');
        }
        parts << u"--"_s;
    }
    return parts.join(u'\n');
}
