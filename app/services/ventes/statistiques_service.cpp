/*
 * Computes the sales statistics for a range of whole days: key figures with a comparison against
 * the period before, the best-selling products and packaging, takings by payment mode, and sales
 * per day. Every method turns the days into the half-open created_at range from periode and sends
 * aggregate SQL over sales (folios), packaging sales, returns, expenses and customer or partner
 * payments. It then maps each result row into a stat struct. The shared fragments fix which rows
 * count: sales not cancelled, packaging sales still active, and the paid part capped at the total.
 * Diagnostic::lire wraps each method and logs a failure under the method's prefix.
 */
#include "statistiques_service.h"

#include "core/utils/diagnostic.h"
#include "models/base/row_reader.h"
#include "services/base/database_service.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Whole days as a half-open created_at range, so that the date indexes serve every
// statement.
QVariantMap periode(const QDate &debut, const QDate &fin) {
    // The end is midnight of the day after `fin`, so `debut` equal to `fin` covers exactly one
    // day.
    return {{u"debut"_s, debut.toString(u"yyyy-MM-dd 00:00:00"_s)},
            {u"fin"_s, fin.addDays(1).toString(u"yyyy-MM-dd 00:00:00"_s)}};
}

// Both bounds are bound parameters filled from periode.
const QString kDansPeriode = u"created_at >= :debut AND created_at < :fin"_s;
// Starts with a space and ends on a condition, so it follows a column list and can take further
// AND clauses or a GROUP BY.
const QString kFolios = u" FROM folios WHERE "_s + kDansPeriode + u" AND statut <> 'annule'"_s;
// Same shape for packaging sales, which count only while their status is 'actif'.
const QString kVentesEmb =
    u" FROM ventes_emballages WHERE "_s + kDansPeriode + u" AND statut = 'actif'"_s;
// The paid part never counts more than the total.
const QString kPaye = u"LEAST(montant_paye, montant_total)"_s;

// Each key names a montant_<key> column of folios and the matching result alias. Its order also
// breaks ties in the mode list.
const QStringList kModes{u"especes"_s, u"mobile"_s, u"carte"_s, u"virement"_s, u"cheque"_s};

} // namespace

StatistiquesService::StatistiquesService(DatabaseService &db) : _db(db) {}

// Gives the start of a period as long as the one asked, ending the day before `debut`. For
// example, days 10 to 16 span daysTo 6, so the start is day 3 and the previous period runs from
// day 3 to day 9.
QDate StatistiquesService::debutPrecedent(const QDate &debut, const QDate &fin) {
    return debut.addDays(-debut.daysTo(fin) - 1);
}

Reponse<StatKpis> StatistiquesService::getKpis(const QDate &debut, const QDate &fin) {
    return Diagnostic::lire(lcRapports, "StatistiquesService.getKpis error: ", [&] {
        const QVariantMap p = periode(debut, fin);
        // A statement without a row counts as zeros.
        const auto ligne = [&](const QString &sql, const QVariantMap &valeurs) {
            const QueryResult r = _db.query(sql, valeurs);
            return r.isEmpty() ? Row() : r.first();
        };
        const auto reel = [](const Row &r, const QString &c) { return RowReader::real(r, c); };
        const auto entier = [](const Row &r, const QString &c) {
            return static_cast<int>(RowReader::integer(r, c));
        };

        StatKpis k;
        // One pass over the sales gives the total, the paid part, the count and the amount put on
        // account.
        const Row ventes = ligne(u"SELECT COALESCE(SUM(montant_total), 0) AS ca_ttc, "
                                 "COALESCE(SUM("_s +
                                     kPaye +
                                     u"), 0) AS ca_paye, COUNT(*) AS nb_ventes, "
                                     "COALESCE(SUM(vers_compte), 0) AS vers_compte"_s +
                                     kFolios,
                                 p);
        k.caTtc = reel(ventes, u"ca_ttc"_s);
        k.caPaye = reel(ventes, u"ca_paye"_s);
        k.nbVentes = entier(ventes, u"nb_ventes"_s);

        // The previous period ends on the day before `debut`, so it never overlaps the current
        // one.
        const Row prec =
            ligne(u"SELECT COALESCE(SUM(montant_total), 0) AS ca_ttc, COUNT(*) AS nb"_s + kFolios,
                  periode(debutPrecedent(debut, fin), debut.addDays(-1)));
        k.caTtcPrec = reel(prec, u"ca_ttc"_s);
        k.nbPrec = entier(prec, u"nb"_s);

        // Only returns that are not cancelled count, summed on their amount.
        k.retours = reel(ligne(u"SELECT COALESCE(SUM(montant), 0) AS total FROM retour_boisson "
                               "WHERE "_s +
                                   kDansPeriode + u" AND statut <> 'annule'"_s,
                               p),
                         u"total"_s);

        // Expenses are split by type; a type other than 'caisse' or 'comptable' counts in neither
        // sum.
        const Row dep = ligne(u"SELECT COALESCE(SUM(CASE WHEN type = 'caisse' THEN montant ELSE "
                              "0 END), 0) AS dep_caisse, COALESCE(SUM(CASE WHEN type = "
                              "'comptable' THEN montant ELSE 0 END), 0) AS dep_comptable FROM "
                              "depenses WHERE "_s +
                                  kDansPeriode,
                              p);
        k.depCaisse = reel(dep, u"dep_caisse"_s);
        k.depComptable = reel(dep, u"dep_comptable"_s);

        // The same column list is read from both payment tables; only the partner table adds the
        // credit note sum.
        const QString sommesVersements =
            u"SELECT COALESCE(SUM(montant), 0) AS montant, COALESCE(SUM(montant_emballages), 0) "
            "AS emballages, COALESCE(SUM(consigne_rendue), 0) AS consigne"_s;
        const QString versementsActifs = u" WHERE "_s + kDansPeriode + u" AND statut <> 'annule'"_s;
        const Row client =
            ligne(sommesVersements + u" FROM versements_client"_s + versementsActifs, p);
        const Row affinite = ligne(sommesVersements +
                                       u", COALESCE(SUM(montant_avoir), 0) AS avoir FROM "
                                       "versements_affinite"_s +
                                       versementsActifs,
                                   p);
        k.versementsClient = reel(client, u"montant"_s);
        k.versementsAffinite = reel(affinite, u"montant"_s);
        // Packaging payments and deposits given back are summed across customer and partner
        // payments.
        k.paiementsEmballages = reel(client, u"emballages"_s) + reel(affinite, u"emballages"_s);
        k.consigne = reel(client, u"consigne"_s) + reel(affinite, u"consigne"_s);
        k.avoir = reel(affinite, u"avoir"_s);

        // Packaging sales give their own revenue, paid part and count, capped the same way as the
        // sales.
        const Row emb = ligne(
            u"SELECT COALESCE(SUM(montant_total), 0) AS ca_emb, COALESCE(SUM("_s + kPaye +
                u"), 0) AS ca_emb_paye, COUNT(*) AS nb_ventes_emb, COALESCE(SUM(vers_compte), 0) AS vers_compte"_s +
                kVentesEmb,
            p);
        k.caEmb = reel(emb, u"ca_emb"_s);
        k.caEmbPaye = reel(emb, u"ca_emb_paye"_s);
        k.nbVentesEmb = entier(emb, u"nb_ventes_emb"_s);

        // Put on account, read with the sales and the packaging sales above: one pass each.
        k.versCompte = reel(ventes, u"vers_compte"_s) + reel(emb, u"vers_compte"_s);
        return k;
    });
}

Reponse<QList<StatProduit>> StatistiquesService::getTopProduits(const QDate &debut,
                                                                const QDate &fin) {
    return Diagnostic::lire(lcRapports, "StatistiquesService.getTopProduits error: ", [&] {
        // Equal amounts by name, so that the ten kept and their order never vary.
        QList<StatProduit> out;
        // The inner JOIN drops any product summed on the lines that has no tarifs row. Only the
        // first ten by revenue are kept.
        for (const Row &row :
             // Summed per product on the lines' covering index first, then named: the
             // names never travel through the grouping of a year's lines.
             _db.query(u"SELECT t.id, t.nom, COALESCE(t.categorie, '') AS categorie, "
                       "s.qte_vendue, s.ca_ttc FROM (SELECT l.boisson_id, SUM(l.quantite) AS "
                       "qte_vendue, SUM(l.montant) AS ca_ttc FROM folios f JOIN folio_lignes "
                       "l ON l.folio_id = f.id WHERE f.created_at >= :debut AND f.created_at "
                       "< :fin AND f.statut <> 'annule' GROUP BY l.boisson_id) s JOIN tarifs "
                       "t ON t.id = s.boisson_id ORDER BY s.ca_ttc DESC, t.nom, t.id LIMIT "
                       "10"_s,
                       periode(debut, fin))
                 .rows)
            out << StatProduit{RowReader::text(row, u"nom"_s), RowReader::text(row, u"categorie"_s),
                               RowReader::real(row, u"qte_vendue"_s),
                               RowReader::real(row, u"ca_ttc"_s)};
        return out;
    });
}

// Grouped by the name stored on each line, so lines with the same name merge whatever their
// packaging row. nb_ventes counts distinct sales, and the list has no limit.
Reponse<QList<StatEmballageVendu>> StatistiquesService::getTopEmballages(const QDate &debut,
                                                                         const QDate &fin) {
    return Diagnostic::lire(lcRapports, "StatistiquesService.getTopEmballages error: ", [&] {
        QList<StatEmballageVendu> out;
        for (const Row &row :
             _db.query(u"SELECT l.emballage_nom AS nom, SUM(l.quantite) AS qte_vendue, "
                       "SUM(l.montant) AS montant, COUNT(DISTINCT v.id) AS nb_ventes FROM "
                       "ventes_emballages v JOIN ventes_emballages_lignes l ON l.vente_id = "
                       "v.id WHERE v.created_at >= :debut AND v.created_at < :fin AND "
                       "v.statut = 'actif' GROUP BY l.emballage_nom ORDER BY montant DESC, nom"_s,
                       periode(debut, fin))
                 .rows)
            out << StatEmballageVendu{RowReader::text(row, u"nom"_s),
                                      RowReader::real(row, u"qte_vendue"_s),
                                      RowReader::real(row, u"montant"_s),
                                      static_cast<int>(RowReader::integer(row, u"nb_ventes"_s))};
        return out;
    });
}

Reponse<QList<StatModePaiement>> StatistiquesService::getModesPaiement(const QDate &debut,
                                                                       const QDate &fin) {
    return Diagnostic::lire(lcRapports, "StatistiquesService.getModesPaiement error: ", [&] {
        const QVariantMap p = periode(debut, fin);
        // Builds, for each mode, its sum and the number of sales where that part is above 0.
        QStringList colonnes;
        for (const QString &m : kModes)
            colonnes << u"COALESCE(SUM(montant_%1), 0) AS %1, COUNT(CASE WHEN montant_%1 > 0 "
                        "THEN 1 END) AS nb_%1"_s.arg(m);
        // Credit is the unpaid remainder of credit sales, never below 0; only sales still owing
        // something are counted.
        const QueryResult r = _db.query(
            u"SELECT "_s + colonnes.join(u", "_s) +
                u", COALESCE(SUM(CASE WHEN mode_paiement = 'credit' THEN "
                "GREATEST(montant_total - montant_paye, 0) ELSE 0 END), 0) AS credit, "
                "COUNT(CASE WHEN mode_paiement = 'credit' AND montant_total > montant_paye "
                "THEN 1 END) AS nb_credit"_s +
                kFolios,
            p);
        // A missing row reads as zeros, so no mode is listed.
        const Row row = r.isEmpty() ? Row() : r.first();
        QList<StatModePaiement> out;
        // Modes whose amount is 0 are left out, credit included.
        for (const QString &m : kModes + QStringList{u"credit"_s}) {
            const double montant = RowReader::real(row, m);
            if (montant > 0.0)
                out << StatModePaiement{m, montant,
                                        static_cast<int>(RowReader::integer(row, u"nb_"_s + m))};
        }
        // Packaging sales merge into the entry of their mode; no mode and the older
        // "cash" are cash.
        for (const Row &e :
             _db.query(u"SELECT COALESCE(mode_paiement, 'especes') AS mode, COUNT(*) AS nb, "
                       "COALESCE(SUM("_s +
                           kPaye + u"), 0) AS montant"_s + kVentesEmb +
                           u" AND montant_paye > 0 GROUP BY mode_paiement"_s,
                       p)
                 .rows) {
            // A NULL mode reads as especes.
            QString mode = RowReader::text(e, u"mode"_s, u"especes"_s);
            if (mode == u"cash"_s)
                mode = u"especes"_s;
            const double montant = RowReader::real(e, u"montant"_s);
            const int nb = static_cast<int>(RowReader::integer(e, u"nb"_s));
            // A mode already listed from the sales takes the packaging amount and count; a new
            // mode is appended.
            const auto it = std::find_if(out.begin(), out.end(),
                                         [&](const StatModePaiement &s) { return s.mode == mode; });
            if (it != out.end()) {
                it->montant += montant;
                it->nb += nb;
            } else {
                out << StatModePaiement{mode, montant, nb};
            }
        }
        // Highest amount first. The stable sort keeps equal amounts in list order: kModes, then
        // credit, then modes added from packaging.
        std::stable_sort(out.begin(), out.end(),
                         [](const StatModePaiement &a, const StatModePaiement &b) {
                             return a.montant > b.montant;
                         });
        return out;
    });
}

// Only days with at least one counted sale appear. A day with packaging sales but no sale of
// drinks is left out.
Reponse<QList<StatCaveJour>> StatistiquesService::getVentesParJour(const QDate &debut,
                                                                   const QDate &fin) {
    return Diagnostic::lire(lcRapports, "StatistiquesService.getVentesParJour error: ", [&] {
        const QVariantMap p = periode(debut, fin);
        // The range picks the rows through the index; the day only groups them.
        const QueryResult ventes =
            _db.query(u"SELECT DATE(created_at) AS jour, COUNT(*) AS nb_ventes, "
                      "COALESCE(SUM(montant_total), 0) AS ca_ttc, COALESCE(SUM("_s +
                          kPaye + u"), 0) AS ca_paye"_s + kFolios +
                          u" GROUP BY DATE(created_at) ORDER BY jour"_s,
                      p);
        // Packaging revenue keyed by the day text, matched to the sales rows through the same
        // DATE() text.
        QHash<QString, double> emballages;
        for (const Row &row :
             _db.query(u"SELECT DATE(created_at) AS jour, COALESCE(SUM(montant_total), 0) AS "
                       "ca_emb"_s +
                           kVentesEmb + u" GROUP BY DATE(created_at)"_s,
                       p)
                 .rows)
            emballages.insert(RowReader::text(row, u"jour"_s), RowReader::real(row, u"ca_emb"_s));
        QList<StatCaveJour> out;
        out.reserve(ventes.rows.size());
        for (const Row &row : ventes.rows) {
            const QString texte = RowReader::text(row, u"jour"_s);
            const QDate jour = QDate::fromString(texte, Qt::ISODate);
            // A day text that does not parse as an ISO date falls back to the start of `debut`.
            out << StatCaveJour{(jour.isValid() ? jour : debut).startOfDay(),
                                static_cast<int>(RowReader::integer(row, u"nb_ventes"_s)),
                                RowReader::real(row, u"ca_ttc"_s),
                                RowReader::real(row, u"ca_paye"_s), emballages.value(texte, 0.0)};
        }
        return out;
    });
}
