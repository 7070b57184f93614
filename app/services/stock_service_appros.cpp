// StockService: supply orders, from placing to receipt, direct orders and the changes
// and cancellation of received orders, with the packaging and supplier account they move.
#include "stock_service.h"

#include "services/database_service.h"
#include "services/stock_service_interne.h"

using namespace Qt::StringLiterals;
using stock_interne::auCentime;
using stock_interne::entier;
using stock_interne::nombre;
using stock_interne::Refus;

namespace {

// The refusal both paying operations raise when the payment exceeds the order's total.
const QString kPayeTropHaut = u"Le montant payé dépasse le montant total de la commande"_s;

// A line's quantity and price, by the rules of their columns.
double quantiteLigne(const QVariantMap &ligne, const QString &cle) {
    // The key differs by caller: qte_commandee when placing, qte_recue when receiving, and
    // quantite for direct lines and packaging returns.
    return ValeursSaisies::quantite(nombre(ligne, cle), u"Quantité"_s);
}

double prixLigne(const QVariantMap &ligne) {
    // The price is always read from prix_unitaire.
    return ValeursSaisies::montant(nombre(ligne, u"prix_unitaire"_s), u"Prix unitaire"_s);
}

double montantLigne(double quantite, double prix) {
    // Rounded after multiplying, e.g. 3 units at 1.25 give 3.75. Callers then round the sum of the
    // rounded lines again with auCentime.
    return ValeursSaisies::montant(quantite * prix, u"Montant"_s);
}

QString refAppro(int approId) {
    // The reference shared by an order's journal rows and supplier entries, e.g. order 42 gives
    // "APPRO-42". modifierCommandeRecue and annulerCommandeRecue find those rows again by it.
    return u"APPRO-"_s + QString::number(approId);
}

// One entry of a supplier's account and its balance, together: a debit raises what the
// shop owes, a payment lowers it.
void ecritureFournisseur(Connexion &cx, int fournisseurId, const QString &type, double montant,
                         const QString &motif, const QString &ref, const QVariant &userId) {
    // Only the exact type "debit" raises the balance; any other type, such as "paiement", lowers
    // it. E.g. a debit of 100 then a payment of 40 leave +60. Both writes go through the caller's
    // connection, so they share its transaction.
    cx.query(u"UPDATE fournisseurs SET solde_credit = solde_credit + :delta WHERE id = :fid"_s,
             {{u"delta"_s, type == u"debit"_s ? montant : -montant}, {u"fid"_s, fournisseurId}});
    cx.query(u"INSERT INTO fournisseur_transactions (fournisseur_id, type, montant, motif, "
             "ref_source, cree_par) VALUES (:fid, :type, :montant, :motif, :ref, :uid)"_s,
             {{u"fid"_s, fournisseurId},
              {u"type"_s, type},
              {u"montant"_s, montant},
              {u"motif"_s, motif},
              {u"ref"_s, ref},
              {u"uid"_s, userId}});
}

} // namespace

// ---- packaging steps ----

void StockService::emballagesEnvoyes(Connexion &cx, int approId, std::optional<int> fournisseurId,
                                     int produitId, double quantite) {
    // A zero or negative quantity records no packaging.
    if (quantite <= 0)
        return;
    // An unknown product and a product whose emballage_id is NULL both end here with no packaging,
    // so nothing is written.
    const QueryResult r =
        cx.query(u"SELECT emballage_id FROM tarifs WHERE id = :id"_s, {{u"id"_s, produitId}});
    const std::optional<qint64> emballage =
        r.isEmpty() ? std::nullopt : RowReader::integerOrNone(r.first(), u"emballage_id"_s);
    if (!emballage)
        return;
    // The supplier's running count is kept only when the order has a supplier. The upsert adds to
    // the row for that supplier and packaging type, or creates it.
    if (fournisseurId)
        cx.query(u"INSERT INTO fournisseur_emballages (fournisseur_id, emballage_id, "
                 "qte_envoyees) VALUES (:fid, :eid, :qte) "
                 "ON DUPLICATE KEY UPDATE qte_envoyees = qte_envoyees + :qte"_s,
                 {{u"fid"_s, *fournisseurId}, {u"eid"_s, *emballage}, {u"qte"_s, quantite}});
    // The per-order row is always written, so modifierCommandeRecue and annulerCommandeRecue can
    // later take back exactly what this order sent.
    cx.query(u"INSERT INTO appro_emballages (appro_id, emballage_id, qte_envoyees) "
             "VALUES (:aid, :eid, :qte) "
             "ON DUPLICATE KEY UPDATE qte_envoyees = qte_envoyees + :qte"_s,
             {{u"aid"_s, approId}, {u"eid"_s, *emballage}, {u"qte"_s, quantite}});
}

void StockService::emballagesRetournes(Connexion &cx, int approId, std::optional<int> fournisseurId,
                                       const QList<QVariantMap> &retours) {
    // Each return leaves the shop's packaging stock and is counted on the order and, when known,
    // on the supplier.
    for (const QVariantMap &retour : retours) {
        const int emballage = entier(retour, u"emballage_id"_s);
        const double q = quantiteLigne(retour, u"quantite"_s);
        // Zero or negative returns are skipped.
        if (q <= 0)
            continue;
        // GREATEST stops the shop quantity at 0, e.g. 3 in stock and 5 returned leave 0. A type
        // with no stock_emballages row changes no row here but is still counted below.
        cx.query(u"UPDATE stock_emballages SET qte_magasin = GREATEST(qte_magasin - :qte, 0) "
                 "WHERE emballage_id = :eid"_s,
                 {{u"qte"_s, q}, {u"eid"_s, emballage}});
        if (fournisseurId)
            cx.query(u"INSERT INTO fournisseur_emballages (fournisseur_id, emballage_id, "
                     "qte_retournees) VALUES (:fid, :eid, :qte) "
                     "ON DUPLICATE KEY UPDATE qte_retournees = qte_retournees + :qte"_s,
                     {{u"fid"_s, *fournisseurId}, {u"eid"_s, emballage}, {u"qte"_s, q}});
        // Counted per order, so annulerCommandeRecue can put exactly these returns back into the
        // shop.
        cx.query(u"INSERT INTO appro_emballages (appro_id, emballage_id, qte_retournees) "
                 "VALUES (:aid, :eid, :qte) "
                 "ON DUPLICATE KEY UPDATE qte_retournees = qte_retournees + :qte"_s,
                 {{u"aid"_s, approId}, {u"eid"_s, emballage}, {u"qte"_s, q}});
    }
}

// Receives one line at once. The line is stored with quantite and qte_recue both equal to the
// quantity. The stock rises through the journal, with the line's price passed as the new purchase
// price even when it is 0. The packaging sent is recorded. The line's amount is answered for the
// caller to total.
double StockService::receptionDirecte(Connexion &cx, int approId, std::optional<int> fournisseurId,
                                      const QVariantMap &ligne, const QString &motif,
                                      const QVariant &userId) {
    const int produit = entier(ligne, u"produit_id"_s);
    const double q = quantiteLigne(ligne, u"quantite"_s);
    const double p = prixLigne(ligne);
    // The product is checked before its line is inserted.
    ValeursSaisies::produitConnu(cx, produit);
    cx.query(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite, qte_recue, "
             "prix_unitaire, montant) VALUES (:aid, :bid, :qte, :qte, :prix, :montant)"_s,
             {{u"aid"_s, approId},
              {u"bid"_s, produit},
              {u"qte"_s, q},
              {u"prix"_s, p},
              {u"montant"_s, montantLigne(q, p)}});
    LigneJournal l;
    l.produitId = produit;
    l.type = u"entree"_s;
    l.quantite = q;
    l.motif = motif;
    l.reference = refAppro(approId);
    // userId may be an empty QVariant, as modifierCommandeRecue passes, and is then bound empty in
    // created_by.
    l.createdBy = userId;
    mouvementRelatif(cx, l, q, p);
    emballagesEnvoyes(cx, approId, fournisseurId, produit, q);
    // Computed exactly as the stored montant, so the caller's total matches the sum of the lines.
    return montantLigne(q, p);
}

// ---- placing, receiving, cancelling, resuming ----

std::optional<int> StockService::saveAppro(int fournisseurId, const QList<QVariantMap> &lignes,
                                           const QString &notes) {
    // Places an order in status en_attente with its ordered lines. No stock, packaging or supplier
    // account changes until it is received. The header is inserted first to get its id, each line
    // follows, then the total is written back.
    return proteger(nullptr, std::optional<int>(), [&] {
        return _db.transaction([&](Connexion &cx) {
            const int id = static_cast<int>(
                cx.query(u"INSERT INTO approvisionnements (fournisseur_id, statut, notes) "
                         "VALUES (:fid, :statut, :notes)"_s,
                         {{u"fid"_s, fournisseurId},
                          {u"statut"_s, u"en_attente"_s},
                          {u"notes"_s, notes}})
                    .lastInsertId);
            double total = 0.0;
            for (const QVariantMap &ligne : lignes) {
                // Ordered lines read their quantity from qte_commandee.
                const double q = quantiteLigne(ligne, u"qte_commandee"_s);
                const double p = prixLigne(ligne);
                ValeursSaisies::produitConnu(cx, entier(ligne, u"produit_id"_s));
                cx.query(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite, "
                         "prix_unitaire, montant) VALUES (:aid, :bid, :qte, :prix, :montant)"_s,
                         {{u"aid"_s, id},
                          {u"bid"_s, entier(ligne, u"produit_id"_s)},
                          {u"qte"_s, q},
                          {u"prix"_s, p},
                          {u"montant"_s, montantLigne(q, p)}});
                total += montantLigne(q, p);
            }
            // The sum of rounded line amounts, rounded again to the cent, e.g. lines of 3.75 and
            // 2.10 give 5.85. An order with no line keeps a total of 0.
            cx.query(u"UPDATE approvisionnements SET montant_total = :total WHERE id = :id"_s,
                     {{u"total"_s, auCentime(total)}, {u"id"_s, id}});
            return std::optional<int>(id);
        });
    });
}

bool StockService::recevoirAppro(int approId, int userId, const QString &dateLivraison,
                                 const QList<QVariantMap> &emballagesRetournesListe,
                                 const QList<QVariantMap> &lignesRecues) {
    return proteger("✗ recevoirAppro: ", false, [&] {
        return _db.transaction([&](Connexion &cx) {
            // Receiving first is the guard: two clicks or two workstations receive once.
            if (cx.query(u"UPDATE approvisionnements SET statut = 'recu' "
                         "WHERE id = :id AND statut = 'en_attente'"_s,
                         {{u"id"_s, approId}})
                    .affectedRows != 1)
                throw Refus(u"commande %1 introuvable, déjà reçue ou annulée"_s.arg(approId));
            // The guarded update above has already proved the order exists, so first() has a row.
            const QueryResult a =
                cx.query(u"SELECT fournisseur_id FROM approvisionnements WHERE id = :id"_s,
                         {{u"id"_s, approId}});
            // With no supplier, the packaging counts and the account below skip the supplier.
            const std::optional<int> fournisseur =
                RowReader::intOrNone(a.first(), u"fournisseur_id"_s);

            double total = 0.0;
            for (const QVariantMap &recue : lignesRecues) {
                const int ligneId = entier(recue, u"ligne_id"_s);
                const double q = quantiteLigne(recue, u"qte_recue"_s);
                const double p = prixLigne(recue);
                // Only a line of this order is received, and only it adds to the debt.
                const QueryResult r = cx.query(u"SELECT boisson_id FROM lignes_approvisionnement "
                                               "WHERE id = :id AND appro_id = :aid"_s,
                                               {{u"id"_s, ligneId}, {u"aid"_s, approId}});
                const int produit =
                    r.isEmpty() ? 0
                                : static_cast<int>(RowReader::integer(r.first(), u"boisson_id"_s));
                // A line id from another order, or an unknown id, gives 0 and is skipped without
                // error, e.g. a line of order 5 sent with order 6 changes nothing.
                if (produit == 0)
                    continue;
                // The total is rebuilt from the received lines only and replaces the total set
                // when the order was placed. Lines left out of lignesRecues are not touched.
                total += montantLigne(q, p);
                cx.query(
                    u"UPDATE lignes_approvisionnement SET qte_recue=:qte, prix_unitaire=:prix, "
                    "montant=:montant WHERE id=:id"_s,
                    {{u"qte"_s, q},
                     {u"prix"_s, p},
                     {u"montant"_s, montantLigne(q, p)},
                     {u"id"_s, ligneId}});
                LigneJournal l;
                l.produitId = produit;
                l.type = u"entree"_s;
                l.quantite = q;
                l.motif = u"Réception approvisionnement"_s;
                l.reference = refAppro(approId);
                l.createdBy = userId;
                // A price left at 0 is no price: the product keeps its purchase price.
                mouvementRelatif(cx, l, q, p > 0 ? std::optional<double>(p) : std::nullopt);
                // The packaging sent is counted on the received quantity, not the ordered one.
                emballagesEnvoyes(cx, approId, fournisseur, produit, q);
            }
            // Returned packaging is processed once per reception, after all the goods lines.
            emballagesRetournes(cx, approId, fournisseur, emballagesRetournesListe);
            total = auCentime(total);
            // The delivery day goes through stock_interne::jour before it is stored.
            cx.query(u"UPDATE approvisionnements SET date_livraison=:date, montant_total=:montant "
                     "WHERE id=:id"_s,
                     {{u"date"_s, stock_interne::jour(dateLivraison)},
                      {u"montant"_s, total},
                      {u"id"_s, approId}});
            // The supplier is debited only when there is one and the total is positive; nothing is
            // paid at reception.
            if (fournisseur && total > 0)
                ecritureFournisseur(cx, *fournisseur, u"debit"_s, total,
                                    u"Réception commande stock"_s, refAppro(approId), userId);
            return true;
        });
    });
}

// Only an order not yet received is cancelled; a received or partial order changes no row. True is
// answered either way, since the affected count is not read.
bool StockService::annulerAppro(int approId) {
    return proteger("✗ annulerAppro: ", false, [&] {
        _db.query(u"UPDATE approvisionnements SET statut = :s "
                  "WHERE id = :id AND statut NOT IN ('recu', 'partiel')"_s,
                  {{u"s"_s, u"annule"_s}, {u"id"_s, approId}});
        return true;
    });
}

// Only a cancelled order goes back to en_attente. Any other status changes no row, and true is
// still answered.
bool StockService::reprendreAppro(int approId) {
    return proteger("✗ reprendreAppro: ", false, [&] {
        _db.query(
            u"UPDATE approvisionnements SET statut = :s WHERE id = :id AND statut = 'annule'"_s,
            {{u"s"_s, u"en_attente"_s}, {u"id"_s, approId}});
        return true;
    });
}

// ---- direct orders and received orders ----

std::optional<int> StockService::enregistrerCommandeDirecte(
    int userId, const QString &dateLivraison, const QList<QVariantMap> &emballagesRetournesListe,
    int fournisseurId, const QList<QVariantMap> &lignes, double montantPaye) {
    // Records goods already delivered in one transaction. The order is created as received, each
    // line is received at once, and returned packaging is processed. The supplier is then debited
    // the total and, when something was paid, credited the payment, both under the order's
    // reference.
    return proteger("✗ enregistrerCommandeDirecte: ", std::optional<int>(), [&] {
        return _db.transaction([&](Connexion &cx) {
            const int id = static_cast<int>(
                cx.query(u"INSERT INTO approvisionnements (fournisseur_id, statut, notes, "
                         "date_livraison) VALUES (:fid, :statut, :notes, :date)"_s,
                         {{u"fid"_s, fournisseurId},
                          {u"statut"_s, u"recu"_s},
                          {u"notes"_s, QString(u""_s)},
                          {u"date"_s, stock_interne::jour(dateLivraison)}})
                    .lastInsertId);
            double total = 0.0;
            // Each line adds the amount receptionDirecte answers.
            for (const QVariantMap &ligne : lignes)
                total += receptionDirecte(cx, id, fournisseurId, ligne,
                                          u"Réception commande directe"_s, userId);
            emballagesRetournes(cx, id, fournisseurId, emballagesRetournesListe);
            total = auCentime(total);
            cx.query(u"UPDATE approvisionnements SET montant_total = :total WHERE id = :id"_s,
                     {{u"total"_s, total}, {u"id"_s, id}});
            const QString ref = refAppro(id);
            // A zero total writes no debit.
            if (total > 0)
                ecritureFournisseur(cx, fournisseurId, u"debit"_s, total,
                                    u"Commande directe (marchandise reçue)"_s, ref, userId);
            // A zero payment writes no entry. E.g. a total of 120.00 with 50 paid leaves the
            // supplier's balance up by 70.00.
            const double paye = ValeursSaisies::montant(montantPaye, u"Montant payé"_s);
            if (paye > 0) {
                // Checked after the debit is written; the refusal makes the whole order fail with
                // an empty optional.
                if (paye > total)
                    throw Refus(kPayeTropHaut);
                ecritureFournisseur(cx, fournisseurId, u"paiement"_s, paye,
                                    u"Paiement commande directe"_s, ref, userId);
            }
            return std::optional<int>(id);
        });
    });
}

// Rewrites a received order's lines. The old receipt leaves the stock and the packaging counts,
// and its lines and journal rows are deleted. The new lines are received as in a direct order, and
// the supplier's balance moves by the difference only. An unknown order, or one neither received
// nor partial, answers false with no change.
bool StockService::modifierCommandeRecue(int approId, const QList<QVariantMap> &lignes,
                                         double montantPaye) {
    return proteger("✗ modifierCommandeRecue: ", false, [&] {
        return _db.transaction([&](Connexion &cx) {
            // Locked while it is rewritten, so that a cancellation or another change
            // running at the same time waits and then sees the outcome.
            const QueryResult a = cx.query(u"SELECT fournisseur_id, montant_total, statut "
                                           "FROM approvisionnements WHERE id = :id FOR UPDATE"_s,
                                           {{u"id"_s, approId}});
            if (a.isEmpty())
                return false;
            const QString statut = RowReader::text(a.first(), u"statut"_s);
            if (statut != u"recu"_s && statut != u"partiel"_s)
                return false;
            const std::optional<int> fournisseur =
                RowReader::intOrNone(a.first(), u"fournisseur_id"_s);
            const double ancienTotal = RowReader::real(a.first(), u"montant_total"_s);
            const QString ref = refAppro(approId);
            // Only the first payment entry of the order is read; it is resized or removed below,
            // and the balance change is worked out against it.
            const QueryResult ancienPaiement =
                cx.query(u"SELECT id, montant FROM fournisseur_transactions "
                         "WHERE ref_source = :ref AND type = 'paiement' ORDER BY id LIMIT 1"_s,
                         {{u"ref"_s, ref}});
            const double ancienPaye = ancienPaiement.isEmpty()
                                          ? 0.0
                                          : RowReader::real(ancienPaiement.first(), u"montant"_s);

            // The earlier receipt leaves the stock; its journal rows are deleted below.
            const QueryResult anciennes =
                cx.query(u"SELECT boisson_id, qte_recue FROM lignes_approvisionnement "
                         "WHERE appro_id = :id"_s,
                         {{u"id"_s, approId}});
            // The stock is lowered directly, with no journal row, because this reference's journal
            // rows are deleted just after.
            for (const Row &row : anciennes.rows) {
                const qint64 produit = RowReader::integer(row, u"boisson_id"_s);
                const double q = RowReader::real(row, u"qte_recue"_s);
                // Rows with no product or no received quantity are skipped.
                if (produit != 0 && q > 0)
                    cx.query(
                        u"UPDATE tarifs SET stock_actuel = stock_actuel - :qte WHERE id = :id"_s,
                        {{u"qte"_s, q}, {u"id"_s, produit}});
            }
            const QueryResult envois =
                cx.query(u"SELECT emballage_id, qte_envoyees FROM appro_emballages "
                         "WHERE appro_id = :id"_s,
                         {{u"id"_s, approId}});
            // Sent packaging comes off the supplier's count, floored at 0, and is zeroed on the
            // order. Returned packaging and the shop's packaging stock are left as they were.
            for (const Row &row : envois.rows) {
                const qint64 emballage = RowReader::integer(row, u"emballage_id"_s);
                const double q = RowReader::real(row, u"qte_envoyees"_s);
                if (emballage == 0 || q <= 0)
                    continue;
                if (fournisseur)
                    cx.query(u"UPDATE fournisseur_emballages SET qte_envoyees = "
                             "GREATEST(qte_envoyees - :qte, 0) "
                             "WHERE fournisseur_id = :fid AND emballage_id = :eid"_s,
                             {{u"qte"_s, q}, {u"fid"_s, *fournisseur}, {u"eid"_s, emballage}});
                // The row is zeroed, not deleted, so its returned count stays and
                // receptionDirecte's upserts add the new quantities to it.
                cx.query(u"UPDATE appro_emballages SET qte_envoyees = 0 "
                         "WHERE appro_id = :aid AND emballage_id = :eid"_s,
                         {{u"aid"_s, approId}, {u"eid"_s, emballage}});
            }
            // The old lines go only after their quantities have been taken back above.
            cx.query(u"DELETE FROM lignes_approvisionnement WHERE appro_id = :id"_s,
                     {{u"id"_s, approId}});
            // Only rows with exactly this reference are deleted; the "ANNUL-" rows of a
            // cancellation do not match.
            cx.query(u"DELETE FROM mouvements_stock WHERE reference = :ref"_s, {{u"ref"_s, ref}});

            double total = 0.0;
            // New lines are received with an empty author, so the rewritten journal rows have no
            // created_by.
            for (const QVariantMap &ligne : lignes)
                total += receptionDirecte(cx, approId, fournisseur, ligne,
                                          u"Réception commande modifiée"_s, QVariant());
            total = auCentime(total);
            cx.query(u"UPDATE approvisionnements SET montant_total = :total WHERE id = :id"_s,
                     {{u"total"_s, total}, {u"id"_s, approId}});
            // Checked once the new total is known, e.g. a new total of 80 with 100 paid throws and
            // the whole change fails.
            const double paye = ValeursSaisies::montant(montantPaye, u"Montant payé"_s);
            if (paye > total)
                throw Refus(kPayeTropHaut);
            // An order without a supplier has no account to correct.
            if (!fournisseur)
                return true;

            // The balance moves by how much more is owed now than before. E.g. an old total of 100
            // with 40 paid (60 owed) and a new total of 120 with 50 paid (70 owed) give +10. A
            // zero delta skips the update.
            const double delta = auCentime((total - ancienTotal) - (paye - ancienPaye));
            if (delta != 0.0)
                cx.query(u"UPDATE fournisseurs SET solde_credit = solde_credit + :delta "
                         "WHERE id = :fid"_s,
                         {{u"delta"_s, delta}, {u"fid"_s, *fournisseur}});
            // The entries below are written straight through cx.query, not ecritureFournisseur,
            // because the balance has already been corrected by delta.
            const QueryResult debit =
                cx.query(u"SELECT id FROM fournisseur_transactions "
                         "WHERE ref_source = :ref AND type = 'debit' ORDER BY id LIMIT 1"_s,
                         {{u"ref"_s, ref}});
            // The first debit entry is resized to the new total. When none exists, one is inserted
            // only for a positive total.
            if (!debit.isEmpty())
                cx.query(
                    u"UPDATE fournisseur_transactions SET montant = :montant WHERE id = :id"_s,
                    {{u"montant"_s, total}, {u"id"_s, RowReader::integer(debit.first(), u"id"_s)}});
            else if (total > 0)
                cx.query(u"INSERT INTO fournisseur_transactions (fournisseur_id, type, montant, "
                         "motif, ref_source) VALUES (:fid, 'debit', :montant, :motif, :ref)"_s,
                         {{u"fid"_s, *fournisseur},
                          {u"montant"_s, total},
                          {u"motif"_s, u"Commande directe (marchandise reçue)"_s},
                          {u"ref"_s, ref}});
            // The first payment entry follows the new payment: resized when positive, deleted when
            // the payment falls to 0, inserted when there was none and something is paid.
            if (!ancienPaiement.isEmpty()) {
                const qint64 idPaiement = RowReader::integer(ancienPaiement.first(), u"id"_s);
                if (paye > 0)
                    cx.query(u"UPDATE fournisseur_transactions SET montant = :montant "
                             "WHERE id = :id"_s,
                             {{u"montant"_s, paye}, {u"id"_s, idPaiement}});
                else
                    cx.query(u"DELETE FROM fournisseur_transactions WHERE id = :id"_s,
                             {{u"id"_s, idPaiement}});
            } else if (paye > 0) {
                cx.query(u"INSERT INTO fournisseur_transactions (fournisseur_id, type, montant, "
                         "motif, ref_source) VALUES (:fid, 'paiement', :montant, :motif, :ref)"_s,
                         {{u"fid"_s, *fournisseur},
                          {u"montant"_s, paye},
                          {u"motif"_s, u"Paiement commande directe"_s},
                          {u"ref"_s, ref}});
            }
            return true;
        });
    });
}

// Undoes a received order in one transaction. The status goes to annule, and each received
// quantity leaves the stock through a journaled "sortie" under "ANNUL-APPRO-<id>". The packaging
// counts are reversed, and the order's net effect on the supplier's balance is squared.
bool StockService::annulerCommandeRecue(int approId) {
    return proteger("✗ annulerCommandeRecue: ", false, [&] {
        return _db.transaction([&](Connexion &cx) {
            // Cancelling first is the guard: a second cancellation changes no row.
            if (cx.query(u"UPDATE approvisionnements SET statut = 'annule' "
                         "WHERE id = :id AND statut IN ('recu', 'partiel')"_s,
                         {{u"id"_s, approId}})
                    .affectedRows != 1) {
                // Tells a missing order from one in another status, for the message. Either
                // refusal makes the whole cancellation fail.
                const bool existe = !cx.query(u"SELECT id FROM approvisionnements WHERE id = :id"_s,
                                              {{u"id"_s, approId}})
                                         .isEmpty();
                throw Refus(existe ? u"Seule une commande reçue peut être annulée par cette "
                                     "méthode"_s
                                   : u"Commande introuvable"_s);
            }
            // The guarded update proved the order exists, so first() has a row.
            const std::optional<int> fournisseur = RowReader::intOrNone(
                cx.query(u"SELECT fournisseur_id FROM approvisionnements WHERE id = :id"_s,
                         {{u"id"_s, approId}})
                    .first(),
                u"fournisseur_id"_s);

            const QueryResult lignes =
                cx.query(u"SELECT boisson_id, qte_recue FROM lignes_approvisionnement "
                         "WHERE appro_id = :id"_s,
                         {{u"id"_s, approId}});
            for (const Row &row : lignes.rows) {
                const int produit = static_cast<int>(RowReader::integer(row, u"boisson_id"_s));
                const double q = RowReader::real(row, u"qte_recue"_s);
                // Lines with no product or no received quantity are skipped.
                if (produit == 0 || q <= 0)
                    continue;
                LigneJournal l;
                l.produitId = produit;
                l.type = u"sortie"_s;
                l.quantite = q;
                l.motif = u"Annulation commande reçue"_s;
                l.reference = u"ANNUL-"_s + refAppro(approId);
                // No purchase price is passed, so the product keeps its current one.
                mouvementRelatif(cx, l, -q);
            }

            const QueryResult emballages =
                cx.query(u"SELECT emballage_id, qte_envoyees, qte_retournees FROM appro_emballages "
                         "WHERE appro_id = :id"_s,
                         {{u"id"_s, approId}});
            // Each of this order's packaging rows is reversed on the supplier and in the shop.
            for (const Row &row : emballages.rows) {
                const qint64 emballage = RowReader::integer(row, u"emballage_id"_s);
                const double envoyees = RowReader::real(row, u"qte_envoyees"_s);
                const double retournees = RowReader::real(row, u"qte_retournees"_s);
                if (emballage == 0)
                    continue;
                // Both supplier counts fall by this order's figures, floored at 0.
                if (fournisseur && (envoyees > 0 || retournees > 0))
                    cx.query(u"UPDATE fournisseur_emballages SET "
                             "qte_envoyees = GREATEST(qte_envoyees - :envo, 0), "
                             "qte_retournees = GREATEST(qte_retournees - :retn, 0) "
                             "WHERE fournisseur_id = :fid AND emballage_id = :eid"_s,
                             {{u"envo"_s, envoyees},
                              {u"retn"_s, retournees},
                              {u"fid"_s, *fournisseur},
                              {u"eid"_s, emballage}});
                // Returned packaging goes back into the shop, undoing emballagesRetournes. A type
                // with no stock_emballages row gets nothing back.
                if (retournees > 0)
                    cx.query(u"UPDATE stock_emballages SET qte_magasin = qte_magasin + :retn "
                             "WHERE emballage_id = :eid"_s,
                             {{u"retn"_s, retournees}, {u"eid"_s, emballage}});
            }
            // Deleted last, once both reversals have read the quantities.
            cx.query(u"DELETE FROM appro_emballages WHERE appro_id = :id"_s, {{u"id"_s, approId}});

            // Without a supplier there is no account to square.
            if (!fournisseur)
                return true;
            const QString ref = refAppro(approId);
            // The net of all the order's entries, debits positive and others negative, e.g. a
            // debit of 120 and a payment of 50 give 70. Writing 70 as a payment brings the order's
            // effect on the balance to 0.
            const double net = auCentime(RowReader::real(
                cx.query(u"SELECT COALESCE(SUM(CASE WHEN type='debit' THEN montant "
                         "ELSE -montant END), 0) AS net FROM fournisseur_transactions "
                         "WHERE ref_source = :ref"_s,
                         {{u"ref"_s, ref}})
                    .first(),
                u"net"_s));
            // Already square: nothing to write.
            if (net == 0.0)
                return true;
            // What is still owed on the order is settled; an order paid beyond its
            // debits (no operation here allows it) is squared by a debit instead.
            ecritureFournisseur(cx, *fournisseur, net > 0 ? u"paiement"_s : u"debit"_s,
                                std::abs(net), u"Annulation commande reçue"_s, ref, QVariant());
            return true;
        });
    });
}
