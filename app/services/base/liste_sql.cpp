/*
 * Builds an IN (…) list for int ids: prefix "p" and ids {7, 9} give ":p0, :p1", binding p0 to 7
 * and p1 to 9.
 */
#include "liste_sql.h"

#include <QStringList>

QString ListeSql::marques(const QList<int> &ids, const QString &prefixe, QVariantMap &valeurs) {
    QStringList marques;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString nom = prefixe + QString::number(i);
        marques << QLatin1Char(':') + nom;
        valeurs.insert(nom, ids.at(i));
    }
    return marques.join(QStringLiteral(", "));
}
