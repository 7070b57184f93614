/*
 * Builds the values a legacy-file import test feeds in: a reference time read from the database
 * server, day and time texts in the legacy base's own formats, and one cash sale with its single
 * line.
 */
#include "fichier_ancien.h"

#include "models/base/row_reader.h"
#include "support/donnees_comptoir.h"

using namespace Qt::StringLiterals;

namespace FichierAncien {

QDateTime matinDuServeur() {
    // The server takes two hours ago, held back to 22:00 of that day when later: at 00:30 it gives
    // 22:30 the day before, and LEAST answers 22:00 that day.
    return *RowReader::dateTimeOrNone(DonneesComptoir::valeur(
        u"SELECT LEAST(NOW() - INTERVAL 2 HOUR, TIMESTAMP(DATE(NOW() - INTERVAL 2 HOUR), "
        "'22:00:00'))"_s));
}

QString jour(const QDate &d) {
    // There is no zero padding, so month 3, day 5 gives "3/5/" followed by the year.
    return u"%1/%2/%3"_s.arg(d.month()).arg(d.day()).arg(d.year());
}

QString heure(const QTime &t) {
    // 9:05 gives "12/30/1899 09:05:00".
    return u"12/30/1899 "_s + t.toString(u"HH:mm:ss"_s);
}

QVariantMap venteComptant(const QString &id, const QDate &jour, const QString &heure,
                          double montant) {
    return {{u"IdOperation"_s, id},
            {u"NomClient"_s, u"Bar Awa"_s},
            {u"DateOperation"_s, FichierAncien::jour(jour)},
            {u"HeureOperation"_s, heure},
            {u"ModePayement"_s, u"cash"_s},
            {u"MontantPaye"_s, QString::number(montant)},
            {u"TotalPaiement"_s, QString::number(montant)}};
}

QVariantMap ligneCastel(const QString &id, double montant) {
    return {{u"IdOperation"_s, id},
            {u"Désignation"_s, u"Castel"_s},
            {u"Quantité"_s, QString::number(montant / 500)},
            {u"Prix_unitaire"_s, u"500"_s},
            {u"Prix_total"_s, QString::number(montant)}};
}

} // namespace FichierAncien
