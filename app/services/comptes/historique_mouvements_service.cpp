/*
 * Builds the data of a customer's history screen from the database service. It lists active
 * customers with their balance and deposit, optionally filtered by name or phone, and the
 * packaging a customer still holds. It also merges one customer's sales, account payments and
 * drink returns over a period into a single list sorted by time. Sales and the account part of
 * each sale come from folios, payments from versements_client with their packaging lines fetched
 * in one extra query, and returns from retour_boisson. Each public method does its work inside
 * Diagnostic::lire, each with its own error prefix.
 */
#include "historique_mouvements_service.h"

#include "core/utils/diagnostic.h"
#include "models/base/row_reader.h"
#include "services/base/database_service.h"
#include "services/base/liste_sql.h"
#include "services/base/motif_like.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A row whose date is missing takes the current time instead of being dropped, so it sorts after
// the dated rows of a past period.
QDateTime moment(const Row &row) {
    return RowReader::dateTimeOrNone(row, u"quand"_s).value_or(QDateTime::currentDateTime());
}

// The rows of the account in the period, by the column that dates them for the account: a
// payment or a drink return on the day its user picked, a sale when it was made.
QString filtre(const QString &colonne) {
    // Half-open range, from :du included to :au excluded, and cancelled rows are left out. The
    // column name is pasted into the SQL, and this file passes only its own fixed column names.
    return u" WHERE client_id = :c AND statut <> 'annule' AND "_s + colonne + u" >= :du AND "_s +
           colonne + u" < :au"_s;
}

// Maps stored payment codes to display labels: a null mode gives an empty label, cash and especes
// both show as Especes, and an unknown code is shown as stored.
QString libelleMode(const QVariant &mode) {
    if (mode.isNull())
        return {};
    const QString m = mode.toString();
    if (m == u"cash"_s || m == u"especes"_s)
        return u"Especes"_s;
    if (m == u"mobile"_s)
        return u"Mobile"_s;
    if (m == u"carte"_s)
        return u"Carte"_s;
    if (m == u"virement"_s)
        return u"Virement"_s;
    if (m == u"credit"_s)
        return u"Credit"_s;
    return m;
}

// Whole counts show without decimals and others with two: 3.0 gives "3", 2.5 gives "2.50".
QString quantite(double q) {
    return q == std::floor(q) ? QString::number(q, 'f', 0) : QString::number(q, 'f', 2);
}

} // namespace

HistoriqueMouvementsService::HistoriqueMouvementsService(DatabaseService &db) : _db(db) {}

// A search that is empty after trimming lists every active customer. COALESCE makes a NULL balance
// or deposit read as 0, sorted by name.
Reponse<QList<ClientSolde>> HistoriqueMouvementsService::getClients(const QString &recherche) {
    return Diagnostic::lire(lcVente, "HistoriqueMouvementsService.getClients error: ", [&] {
        const QString texte = recherche.trimmed();
        QString sql = u"SELECT id, nom, telephone, COALESCE(solde, 0) AS solde, "
                      "COALESCE(consigne, 0) AS consigne FROM clients WHERE actif = 1"_s;
        QVariantMap valeurs;
        if (!texte.isEmpty()) {
            sql += u" AND (nom LIKE :q ESCAPE '!' OR telephone LIKE :q ESCAPE '!')"_s;
            valeurs.insert(u"q"_s, MotifLike::contient(texte));
        }
        sql += u" ORDER BY nom"_s;
        QList<ClientSolde> out;
        for (const Row &row : _db.query(sql, valeurs).rows)
            out << ClientSolde{static_cast<int>(RowReader::integer(row, u"id"_s)),
                               RowReader::text(row, u"nom"_s), RowReader::text(row, u"telephone"_s),
                               RowReader::real(row, u"solde"_s),
                               RowReader::real(row, u"consigne"_s)};
        return out;
    });
}

// Only positive holdings are listed, so a count of 0 or one corrected below 0 does not show.
Reponse<QList<EmballageDuClient>> HistoriqueMouvementsService::getEmballagesDus(int clientId) {
    return Diagnostic::lire(lcVente, "HistoriqueMouvementsService.getEmballagesDus error: ", [&] {
        QList<EmballageDuClient> out;
        for (const Row &row :
             _db.query(u"SELECT e.nom, ce.quantite FROM client_emballages ce JOIN "
                       "emballages e ON e.id = ce.emballage_id WHERE ce.client_id = :c AND "
                       "ce.quantite > 0 ORDER BY e.nom"_s,
                       {{u"c"_s, clientId}})
                 .rows)
            out << EmballageDuClient{RowReader::text(row, u"nom"_s),
                                     RowReader::real(row, u"quantite"_s)};
        return out;
    });
}

Reponse<QList<MouvementClient>> HistoriqueMouvementsService::getMouvements(int clientId,
                                                                           const QDate &debut,
                                                                           const QDate &fin,
                                                                           const QString &type) {
    // "tous" selects all three kinds of movement. Any other unknown type selects none and answers
    // an empty success without touching the database.
    const bool tous = type == u"tous"_s;
    const bool ventes = tous || type == u"vente"_s;
    const bool versements = tous || type == u"versement"_s;
    const bool retours = tous || type == u"retour"_s;
    if (!ventes && !versements && !retours)
        return Reponse<QList<MouvementClient>>::succes({});
    return Diagnostic::lire(lcVente, "HistoriqueMouvementsService.getMouvements error: ", [&] {
        // A range on the column keeps its index usable; the end is the next midnight.
        const QVariantMap periode{
            {u"c"_s, clientId},
            {u"du"_s, debut.startOfDay().toString(u"yyyy-MM-dd HH:mm:ss"_s)},
            {u"au"_s, fin.addDays(1).startOfDay().toString(u"yyyy-MM-dd HH:mm:ss"_s)}};
        QList<MouvementClient> out;
        // One folios query serves two kinds. Each sale gives a vente line with its total in the
        // first amount. When vers_compte is above 0, it also gives a versement line at the same
        // time, with that amount in the second amount.
        if (ventes || versements) {
            for (const Row &row :
                 _db.query(u"SELECT id, created_at AS quand, montant_total, mode_paiement, "
                           "COALESCE(vers_compte, 0) AS vers_compte FROM folios"_s +
                               filtre(u"created_at"_s) + u" ORDER BY created_at"_s,
                           periode)
                     .rows) {
                const QString id = RowReader::text(row, u"id"_s);
                const QDateTime quand = moment(row);
                if (ventes)
                    out << MouvementClient{quand, u"vente"_s,
                                           u"Facture "_s + id + u"  |  "_s +
                                               libelleMode(row.value(u"mode_paiement"_s)),
                                           RowReader::real(row, u"montant_total"_s), 0.0};
                const double versCompte = RowReader::real(row, u"vers_compte"_s);
                if (versements && versCompte > 0.0)
                    out << MouvementClient{quand, u"versement"_s,
                                           u"Versement compte (Facture "_s + id + u")"_s, 0.0,
                                           versCompte};
            }
        }
        if (versements) {
            const QList<Row> lignes =
                _db.query(u"SELECT id, date_operation AS quand, montant, consigne_rendue FROM "
                          "versements_client"_s +
                              filtre(u"date_operation"_s) + u" ORDER BY date_operation"_s,
                          periode)
                    .rows;
            // Packaging lines are grouped by payment id. They come from a single IN query whose
            // placeholders are named by ListeSql::marques, and that query runs only when the
            // period has at least one payment.
            QHash<qint64, QList<EmballageDetailLigne>> emballages;
            if (!lignes.isEmpty()) {
                QList<qint64> versements;
                for (const Row &l : lignes)
                    versements << RowReader::integer(l, u"id"_s);
                QVariantMap ids;
                const QString marques = ListeSql::marques(versements, u"v"_s, ids);
                for (const Row &row :
                     _db.query(u"SELECT ve.versement_id, e.nom, ve.quantite, ve.type_retour "
                               "FROM versement_emballages ve JOIN emballages e ON e.id = "
                               "ve.emballage_id WHERE ve.versement_id IN ("_s +
                                   marques + u") ORDER BY ve.id"_s,
                               ids)
                         .rows)
                    emballages[RowReader::integer(row, u"versement_id"_s)] << EmballageDetailLigne{
                        RowReader::text(row, u"nom"_s), RowReader::real(row, u"quantite"_s),
                        RowReader::text(row, u"type_retour"_s, u"complet"_s)};
            }
            for (const Row &row : lignes) {
                QString description = u"Versement"_s;
                const double consigne = RowReader::real(row, u"consigne_rendue"_s);
                // The returned deposit is rounded to the nearest whole franc: 1500.4 shows as
                // "consigne 1500 FCFA".
                if (consigne > 0.0)
                    description +=
                        u" + consigne "_s + QString::number(std::llround(consigne)) + u" FCFA"_s;
                // A payment with no packaging lines finds an empty list here and keeps its
                // description without a packaging part.
                const auto detail = emballages.value(RowReader::integer(row, u"id"_s));
                if (!detail.isEmpty())
                    description += u" + "_s + descriptionEmballages(detail);
                out << MouvementClient{moment(row), u"versement"_s, description, 0.0,
                                       RowReader::real(row, u"montant"_s)};
            }
        }
        if (retours)
            for (const Row &row :
                 _db.query(u"SELECT id, date_operation AS quand, montant FROM retour_boisson"_s +
                               filtre(u"date_operation"_s) + u" ORDER BY date_operation"_s,
                           periode)
                     .rows)
                out << MouvementClient{moment(row), u"retour"_s, u"Retour boisson"_s, 0.0,
                                       RowReader::real(row, u"montant"_s)};
        // The stable sort keeps the order of appending for equal times. A sale stays before its
        // own account payment, and at one instant folios come before payments and payments before
        // returns.
        std::stable_sort(out.begin(), out.end(),
                         [](const MouvementClient &a, const MouvementClient &b) {
                             return a.createdAt < b.createdAt;
                         });
        return out;
    });
}

// Each line reads as count, packaging name, then a label. The codes complet, plastique and paye
// get fixed labels, and any other code is shown as stored. For example, 2 of Casier with complet
// gives "2 Casier rendu(s)", and lines are joined with ", ".
QString
HistoriqueMouvementsService::descriptionEmballages(const QList<EmballageDetailLigne> &lignes) {
    QStringList pieces;
    for (const EmballageDetailLigne &l : lignes) {
        QString libelle = l.typeRetour;
        if (l.typeRetour == u"complet"_s)
            libelle = u"rendu(s)"_s;
        else if (l.typeRetour == u"plastique"_s)
            libelle = u"rendu(s) plastique"_s;
        else if (l.typeRetour == u"paye"_s)
            libelle = u"payé(s)"_s;
        pieces << quantite(l.quantite) + u' ' + l.nom + u' ' + libelle;
    }
    return pieces.join(u", "_s);
}
