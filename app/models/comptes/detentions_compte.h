#pragma once

#include "models/base/row_reader.h"

#include <QHash>
#include <QList>

// The packaging held by accounts, read from one row per account: `client_id` and
// `detentions`, the holdings as "emballage_id:quantite" joined by ";" in holding order. One
// row per account rather than per holding keeps the list of thousands of accounts quick.
// Other owners of packaging lists (the sales of the history) are read the same way under
// their own key and list columns.
namespace DetentionsCompte {

// Throws RecordReadError when a client_id or an emballage_id is unreadable, so that the
// listing fails as a whole rather than showing an account with missing packaging; an
// unreadable quantity counts 0.
template <class Detention>
QHash<int, QList<Detention>> parCompte(const QList<Row> &rows,
                                       const QString &colonneCle = QStringLiteral("client_id"),
                                       const QString &colonneListe = QStringLiteral("detentions")) {
    QHash<int, QList<Detention>> out;
    out.reserve(rows.size());
    for (const Row &row : rows) {
        const int compteId = static_cast<int>(RowReader::requiredInt(row, colonneCle));
        QList<Detention> &liste = out[compteId];
        const QString texte = RowReader::text(row, colonneListe);
        for (const QStringView paire : QStringView(texte).split(u';', Qt::SkipEmptyParts)) {
            const qsizetype deuxPoints = paire.indexOf(u':');
            bool ok = false;
            Detention d;
            d.emballageId = paire.left(deuxPoints < 0 ? paire.size() : deuxPoints).toInt(&ok);
            if (!ok)
                throw RecordReadError(QStringLiteral("emballage_id illisible : ") +
                                      paire.toString());
            if (deuxPoints >= 0)
                d.quantite = paire.mid(deuxPoints + 1).toDouble(&ok);
            if (!ok || deuxPoints < 0)
                d.quantite = 0.0;
            liste.append(d);
        }
    }
    return out;
}

} // namespace DetentionsCompte
