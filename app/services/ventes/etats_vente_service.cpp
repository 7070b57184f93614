/*
 * Builds read-only sales-state reports: sales per payment mode plus a credit line over a date
 * range, customers who owe money, expenses per category, and packaging held per account with the
 * packaging types that value it. Each public method runs its queries inside Diagnostic::lire with
 * its own log prefix. The two packaging reports share grouper, which folds one row per account and
 * packaging type into one entry per account.
 */
#include "etats_vente_service.h"

#include "core/utils/diagnostic.h"
#include "models/base/row_reader.h"
#include "services/base/database_service.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The period as a created_at range: from the first day's midnight to the midnight after
// the last day, so the date index serves it.
QVariantMap periode(const QDate &debut, const QDate &fin) {
    // The upper bound is exclusive: a sale at 23:59:59 on the last day is kept, and one at
    // midnight after it is not.
    return {{u"du"_s, debut.startOfDay().toString(u"yyyy-MM-dd HH:mm:ss"_s)},
            {u"au"_s, fin.addDays(1).startOfDay().toString(u"yyyy-MM-dd HH:mm:ss"_s)}};
}

// Each mode names a montant_<mode> column of folios and gives its name to two result aliases,
// <mode> and nb_<mode>. This order is also the order of equal-amount lines after sorting.
const QStringList kModes{u"especes"_s, u"mobile"_s, u"carte"_s, u"virement"_s, u"cheque"_s};

} // namespace

// A type missing from the list or from the map adds nothing: 12 of a type worth 500 and none of
// another give 6000.
double EtatEmballageClient::totalEmballages(const QList<EmballageInfo> &types) const {
    double total = 0.0;
    for (const EmballageInfo &t : types)
        total += emballages.value(t.id, 0.0) * t.valeur;
    return total;
}

EtatsVenteService::EtatsVenteService(DatabaseService &db) : _db(db) {}

Reponse<QList<EtatVenteLigne>> EtatsVenteService::getEtatVentes(const QDate &debut,
                                                                const QDate &fin) {
    return Diagnostic::lire(lcRapports, "EtatsVenteService.getEtatVentes error: ", [&] {
        const QVariantMap p = periode(debut, fin);
        // Cancelled sales are left out, as in the statistics and the cash-up.
        const QString filtre = u" FROM folios WHERE created_at >= :du AND created_at < :au AND "
                               "statut <> 'annule'"_s;
        // For each mode, the line sums the amounts and counts the sales that put more than 0 in
        // that mode, so a sale split over two modes counts once in each.
        QStringList colonnes;
        for (const QString &m : kModes)
            colonnes << u"COALESCE(SUM(montant_%1), 0) AS %1, COUNT(CASE WHEN montant_%1 > 0 "
                        "THEN 1 END) AS nb_%1"_s.arg(m);
        const QueryResult totaux = _db.query(u"SELECT "_s + colonnes.join(u", "_s) + filtre, p);
        // An aggregate without GROUP BY returns one row even for a period with no sale; the empty
        // check only guards first().
        const Row row = totaux.isEmpty() ? Row() : totaux.first();
        QList<EtatVenteLigne> out;
        for (const QString &m : kModes) {
            const double montant = RowReader::real(row, m);
            // Modes that took nothing are left out. For a mode line the amount and the cash
            // received are the same figure.
            if (montant > 0.0)
                out << EtatVenteLigne{m, static_cast<int>(RowReader::integer(row, u"nb_"_s + m)),
                                      montant, montant};
        }
        // A credit sale's advance already counts in its mode lines: the credit line
        // holds what was not paid in a mode (the part left on credit, plus any paid part
        // no mode recorded), so no amount is counted twice.
        const Row credit =
            _db.query(u"SELECT COUNT(*) AS nb, COALESCE(SUM(montant_total - LEAST(modes, "
                      "paye)), 0) AS total, COALESCE(SUM(paye - LEAST(modes, paye)), 0) AS "
                      "paye FROM (SELECT montant_total, GREATEST(LEAST(montant_paye, "
                      "montant_total), 0) AS paye, montant_especes + montant_mobile + "
                      "montant_carte + montant_virement + montant_cheque AS modes"_s +
                          filtre + u" AND mode_paiement = 'credit') c"_s,
                      p)
                .first();
        // Example: a credit sale of 1000 with montant_paye 300 and 200 recorded in modes gives
        // paye 300 and LEAST 200. The credit line then shows 800 in total and 100 received. The
        // COUNT query always returns one row, so first() above has a row to read.
        const int nb = static_cast<int>(RowReader::integer(credit, u"nb"_s));
        if (nb > 0)
            out << EtatVenteLigne{u"credit"_s, nb, RowReader::real(credit, u"total"_s),
                                  RowReader::real(credit, u"paye"_s)};
        // Largest amount first, the credit line included. stable_sort keeps the kModes order among
        // equal amounts.
        std::stable_sort(
            out.begin(), out.end(),
            [](const EtatVenteLigne &a, const EtatVenteLigne &b) { return a.montant > b.montant; });
        return out;
    });
}

Reponse<QList<EtatCreance>> EtatsVenteService::getEtatCreances() {
    return Diagnostic::lire(lcRapports, "EtatsVenteService.getEtatCreances error: ", [&] {
        QList<EtatCreance> out;
        // Only active customers with a positive balance appear, largest balance first. The LEFT
        // JOIN keeps customers with no folio, whose last purchase is then none. Folios of every
        // status count toward that date.
        for (const Row &row :
             _db.query(u"SELECT c.id, c.nom, c.telephone, c.solde, MAX(f.created_at) AS "
                       "dernier_achat FROM clients c LEFT JOIN folios f ON f.client_id = "
                       "c.id WHERE c.actif = 1 AND c.solde > 0 GROUP BY c.id, c.nom, "
                       "c.telephone, c.solde ORDER BY c.solde DESC"_s)
                 .rows)
            out << EtatCreance{static_cast<int>(RowReader::requiredInt(row, u"id"_s)),
                               RowReader::text(row, u"nom"_s), RowReader::text(row, u"telephone"_s),
                               RowReader::dateTimeOrNone(row, u"dernier_achat"_s),
                               RowReader::real(row, u"solde"_s)};
        return out;
    });
}

Reponse<QList<EtatDepenseLigne>> EtatsVenteService::getEtatDepenses(const QDate &debut,
                                                                    const QDate &fin) {
    return Diagnostic::lire(lcRapports, "EtatsVenteService.getEtatDepenses error: ", [&] {
        QList<EtatDepenseLigne> out;
        // A null category is grouped as 'Non defini'. Expenses of any other type count in
        // nb_operations but in neither total. ORDER BY 1 sorts by the category label.
        for (const Row &row :
             _db.query(u"SELECT COALESCE(categorie, 'Non defini') AS categorie, COUNT(*) AS "
                       "nb_operations, COALESCE(SUM(CASE WHEN type = 'caisse' THEN montant "
                       "ELSE 0 END), 0) AS total_caisse, COALESCE(SUM(CASE WHEN type = "
                       "'comptable' THEN montant ELSE 0 END), 0) AS total_comptable FROM "
                       "depenses WHERE created_at >= :du AND created_at < :au GROUP BY "
                       "categorie ORDER BY 1"_s,
                       periode(debut, fin))
                 .rows)
            out << EtatDepenseLigne{RowReader::text(row, u"categorie"_s),
                                    static_cast<int>(RowReader::integer(row, u"nb_operations"_s)),
                                    RowReader::real(row, u"total_caisse"_s),
                                    RowReader::real(row, u"total_comptable"_s)};
        return out;
    });
}

Reponse<QList<EmballageInfo>> EtatsVenteService::getEmballages() {
    // Only active rows of type 'emballage' are listed, by name; a null value reads as 0.
    return Diagnostic::lire(lcRapports, "EtatsVenteService.getEmballages error: ", [&] {
        QList<EmballageInfo> out;
        for (const Row &row :
             _db.query(u"SELECT id, nom, COALESCE(valeur, 0) AS valeur FROM emballages "
                       "WHERE actif = 1 AND type = 'emballage' ORDER BY nom"_s)
                 .rows)
            out << EmballageInfo{static_cast<int>(RowReader::requiredInt(row, u"id"_s)),
                                 RowReader::text(row, u"nom"_s), RowReader::real(row, u"valeur"_s)};
        return out;
    });
}

Reponse<QList<EtatEmballageClient>> EtatsVenteService::getEtatEmballagesCompte() {
    return Diagnostic::lire(lcRapports, "EtatsVenteService.getEtatEmballagesCompte error: ", [&] {
        // Only active customers and positive quantities are included. Ordering by name then id
        // keeps each account's rows together, and grouper keeps that order.
        return grouper(u"SELECT c.id, c.nom, c.telephone, COALESCE(c.consigne, 0) AS "
                       "consigne, ce.emballage_id, ce.quantite FROM clients c JOIN "
                       "client_emballages ce ON ce.client_id = c.id WHERE c.actif = 1 AND "
                       "ce.quantite > 0 ORDER BY c.nom, c.id"_s);
    });
}

Reponse<QList<EtatEmballageClient>> EtatsVenteService::getEtatEmballagesAffinite() {
    return Diagnostic::lire(lcRapports, "EtatsVenteService.getEtatEmballagesAffinite error: ", [&] {
        // Unlike the customer report, affinity accounts are not filtered on an active flag.
        return grouper(u"SELECT c.id, c.nom, c.telephone, COALESCE(c.consigne, 0) AS "
                       "consigne, ce.emballage_id, ce.quantite FROM clients_affinite c JOIN "
                       "client_affinite_emballages ce ON ce.client_id = c.id WHERE "
                       "ce.quantite > 0 ORDER BY c.nom, c.id"_s);
    });
}

// The index maps an account id to its position in out. An account's first row creates its entry,
// and every row adds its type's quantity. Rows (5, type 2, 10), (5, type 3, 4), (7, type 2, 1)
// give two entries: {2: 10, 3: 4} and {2: 1}. The account id itself is not kept in the entry.
QList<EtatEmballageClient> EtatsVenteService::grouper(const QString &sql) {
    QList<EtatEmballageClient> out;
    QHash<qint64, qsizetype> index;
    for (const Row &row : _db.query(sql).rows) {
        const qint64 id = RowReader::requiredInt(row, u"id"_s);
        const int emballageId = static_cast<int>(RowReader::requiredInt(row, u"emballage_id"_s));
        if (!index.contains(id)) {
            index.insert(id, out.size());
            out << EtatEmballageClient{RowReader::text(row, u"nom"_s),
                                       RowReader::text(row, u"telephone"_s),
                                       RowReader::real(row, u"consigne"_s),
                                       {}};
        }
        // If the same account and type come back twice, QMap::insert keeps the later quantity.
        out[index.value(id)].emballages.insert(emballageId, RowReader::real(row, u"quantite"_s));
    }
    return out;
}
