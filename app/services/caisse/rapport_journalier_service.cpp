/*
 * Builds one day's report from seven reads, all run inside Diagnostic::repondre, so any failed
 * read yields the empty optional passed as its fallback. Reads on sales share the half-open range
 * [debut, fin), which only folios closed with statut 'ferme' pass. Drink lines come first, and the
 * packaging returned per type is then laid onto them. Buyers and their packaging are read
 * separately and joined in memory through one composite key string. Packaging sold on its own, and
 * its payment modes, are filtered on their creation time, not on a closing.
 */
#include "rapport_journalier_service.h"

#include "core/utils/diagnostic.h"
#include "services/base/database_service.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using RowReader::integer;
using RowReader::real;
using RowReader::text;

namespace {

// The sales closed on the day (bounds on the column itself, so its index serves).
const QString kFoliosDuJour =
    u"f.date_fermeture >= :debut AND f.date_fermeture < :fin AND f.statut = 'ferme'"_s;
// Who bought: an account customer, else a partner, else the name typed at the counter, else
// nobody named.
const QString kNomClient =
    u"COALESCE(c.nom, ca.nom, NULLIF(TRIM(f.client_nom_cache), ''), 'Anonyme')"_s;
// Leading and trailing spaces are needed: callers glue it straight between "FROM folios f" and
// "WHERE ".
const QString kJointuresClient = u" LEFT JOIN clients c ON c.id = f.client_id "
                                 "LEFT JOIN clients_affinite ca ON ca.id = f.client_affinite_id "_s;
// The buyer's key: a walk-in without a name typed and one with an empty name are one buyer.
const QString kCleClient = u"COALESCE(f.client_id, 0), COALESCE(f.client_affinite_id, 0), "
                           "COALESCE(TRIM(f.client_nom_cache), '')"_s;

// Joins the three key columns that reads (3) and (4) both select under the same aliases, so a
// buyer row finds its packaging rows; e.g. k_client 12, k_affinite 0 and an empty k_nom give
// "12|0|".
QString cle(const Row &row) {
    return text(row, u"k_client"_s) + u'|' + text(row, u"k_affinite"_s) + u'|' +
           text(row, u"k_nom"_s);
}

} // namespace

RapportJournalierService::RapportJournalierService(DatabaseService &db) : _db(db) {}

std::optional<RapportJournalierData> RapportJournalierService::getRapport(const QDate &jour) {
    return Diagnostic::repondre(
        lcCaisse,
        "RapportJournalierService.getRapport error: ", std::optional<RapportJournalierData>(), [&] {
            // fin is the next day, compared with <, so a sale closed in the day's last second
            // counts and one closed at the next midnight goes to the next day's report.
            const QVariantMap jourSql{{u"debut"_s, jour.toString(u"yyyy-MM-dd"_s)},
                                      {u"fin"_s, jour.addDays(1).toString(u"yyyy-MM-dd"_s)}};
            RapportJournalierData d;
            d.date = jour;

            // (1) Drinks sold.
            const QueryResult produits = _db.query(
                u"SELECT fl.description AS nom, fl.prix_unitaire, t.emballage_id, "
                "SUM(fl.quantite) AS qte, SUM(fl.montant) AS montant FROM folios f "
                "JOIN folio_lignes fl ON fl.folio_id = f.id "
                "LEFT JOIN tarifs t ON t.id = fl.boisson_id "
                "LEFT JOIN emballages e ON e.id = t.emballage_id WHERE "_s +
                    kFoliosDuJour +
                    u" AND fl.type = 'boisson' GROUP BY fl.description, fl.prix_unitaire, "
                    "t.emballage_id, e.nom ORDER BY montant DESC, nom"_s,
                jourSql);
            // Rows arrive largest amount first. emballageId stays empty when the line has no
            // tariff or packaging, since tarifs is LEFT JOINed.
            for (const Row &row : produits.rows) {
                LigneProduitVendu l;
                l.nom = text(row, u"nom"_s);
                l.qte = real(row, u"qte"_s);
                l.prixUnitaire = real(row, u"prix_unitaire"_s);
                l.montant = real(row, u"montant"_s);
                l.emballageId = RowReader::intOrNone(row, u"emballage_id"_s);
                d.produits.append(l);
            }

            // (2) Packaging returned on the day's sales, per type. Shown once, on the first
            // drinks line of the type, so that the returned and remaining columns add up.
            const QueryResult rendus =
                _db.query(u"SELECT fe.emballage_id, SUM(fe.qte_rendue) AS rendue FROM folios f "
                          "JOIN folio_emballages fe ON fe.folio_id = f.id "
                          "JOIN emballages e ON e.id = fe.emballage_id WHERE "_s +
                              kFoliosDuJour + u" GROUP BY fe.emballage_id, e.nom"_s,
                          jourSql);
            // Rows whose packaging id reads as zero or below are skipped, so only real types carry
            // a return count.
            QHash<int, double> renduParType;
            for (const Row &row : rendus.rows)
                if (const qint64 id = integer(row, u"emballage_id"_s); id > 0)
                    renduParType.insert(int(id), real(row, u"rendue"_s));
            // Records which types have already placed their count, so each count lands on one line
            // only. With the amount ordering that is the highest-grossing line of the type; e.g.
            // two lines of type 3 with 10 returned give 10 on the first line and nothing on the
            // second.
            QSet<int> dejaPorte;
            for (LigneProduitVendu &l : d.produits)
                if (l.emballageId && renduParType.contains(*l.emballageId) &&
                    !dejaPorte.contains(*l.emballageId)) {
                    l.qteRendue = renduParType.value(*l.emballageId);
                    dejaPorte.insert(*l.emballageId);
                }

            // (3) Buyers of the day.
            const QueryResult clients = _db.query(
                u"SELECT COALESCE(f.client_id, 0) AS k_client, COALESCE(f.client_affinite_id, "
                "0) AS k_affinite, COALESCE(TRIM(f.client_nom_cache), '') AS k_nom, MAX("_s +
                    kNomClient +
                    u") AS nom, COUNT(DISTINCT f.id) AS nb, SUM(f.montant_total) AS total, "
                    "SUM(f.montant_paye) AS paye FROM folios f"_s +
                    kJointuresClient + u"WHERE "_s + kFoliosDuJour + u" GROUP BY "_s + kCleClient +
                    u" ORDER BY total DESC, nom"_s,
                jourSql);
            // (4) Their packaging.
            const QueryResult emballages = _db.query(
                u"SELECT COALESCE(f.client_id, 0) AS k_client, COALESCE(f.client_affinite_id, "
                "0) AS k_affinite, COALESCE(TRIM(f.client_nom_cache), '') AS k_nom, "
                "e.nom AS emballage, SUM(fe.qte_livree) AS livree, SUM(fe.qte_rendue) AS rendue "
                "FROM folios f JOIN folio_emballages fe ON fe.folio_id = f.id "
                "JOIN emballages e ON e.id = fe.emballage_id WHERE "_s +
                    kFoliosDuJour + u" GROUP BY "_s + kCleClient +
                    u", fe.emballage_id, e.nom ORDER BY e.nom"_s,
                jourSql);
            // Each buyer's list keeps the read's order, by packaging name.
            QHash<QString, QList<LigneEmballageClient>> parClient;
            for (const Row &row : emballages.rows)
                parClient[cle(row)].append(
                    {text(row, u"emballage"_s), real(row, u"livree"_s), real(row, u"rendue"_s)});
            // Buyers come ordered by total bought, highest first. A buyer who took no packaging
            // gets an empty list, since QHash::value returns a default for a missing key.
            for (const Row &row : clients.rows) {
                LigneClientJour c;
                c.clientNom = text(row, u"nom"_s, u"Anonyme"_s);
                c.nbVentes = int(integer(row, u"nb"_s));
                c.totalAchats = real(row, u"total"_s);
                c.totalPaye = real(row, u"paye"_s);
                c.emballages = parClient.value(cle(row));
                d.clients.append(c);
            }

            // (5) Packaging sold on its own, (6) by payment mode.
            const QVariantMap jourEmb = jourSql;
            // Separate packaging sales are filtered on created_at and statut 'actif', with the
            // same day bounds, because they have no closing date.
            const QueryResult vendus = _db.query(
                u"SELECT l.emballage_nom AS nom, SUM(l.quantite) AS qte, SUM(l.montant) AS "
                "montant FROM ventes_emballages v JOIN ventes_emballages_lignes l ON "
                "l.vente_id = v.id WHERE v.created_at >= :debut AND v.created_at < :fin AND "
                "v.statut = 'actif' GROUP BY l.emballage_nom ORDER BY montant DESC, nom"_s,
                jourEmb);
            for (const Row &row : vendus.rows)
                d.emballagesVendus.append(
                    {text(row, u"nom"_s), real(row, u"qte"_s), real(row, u"montant"_s)});
            // impaye clamps each sale at zero, so overpayment does not reduce the unpaid sum; e.g.
            // total 100 and paid 120 counts 0, not -20.
            const QueryResult modes = _db.query(
                u"SELECT v.mode_paiement, COUNT(*) AS nb, SUM(v.montant_total) AS total, "
                "SUM(v.montant_paye) AS paye, SUM(GREATEST(v.montant_total - v.montant_paye, "
                "0)) AS impaye FROM ventes_emballages v WHERE v.created_at >= :debut AND "
                "v.created_at < :fin AND v.statut = 'actif' GROUP BY v.mode_paiement "
                "ORDER BY total DESC"_s,
                jourEmb);
            for (const Row &row : modes.rows)
                d.modesEmballage.append({text(row, u"mode_paiement"_s), int(integer(row, u"nb"_s)),
                                         real(row, u"total"_s), real(row, u"paye"_s),
                                         real(row, u"impaye"_s)});

            // (7) Sales left partly unpaid.
            const QueryResult credits =
                _db.query(u"SELECT "_s + kNomClient +
                              u" AS nom, f.montant_total, f.montant_paye FROM folios f"_s +
                              kJointuresClient + u"WHERE "_s + kFoliosDuJour +
                              u" AND f.montant_paye < f.montant_total "
                              "ORDER BY f.montant_total - f.montant_paye DESC, f.id"_s,
                          jourSql);
            // Only sales with paid < total are read. They are ordered by the amount still owed,
            // largest first, with folio id breaking ties so the order is stable.
            for (const Row &row : credits.rows)
                d.credits.append({text(row, u"nom"_s, u"Anonyme"_s), real(row, u"montant_total"_s),
                                  real(row, u"montant_paye"_s)});
            return std::optional<RapportJournalierData>(d);
        });
}
