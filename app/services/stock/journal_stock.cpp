/*
 * Covers the stock side of operations: locking products, checking that a quantity can leave stock,
 * and moving stock_actuel relatively. Each move writes a mouvements_stock line with the stock
 * before and after, and lines can later be cancelled or deleted. Callers lock products with
 * verrouiller before calling deplacer within the same transaction, so the before and after figures
 * it reads stay accurate.
 */
#include "journal_stock.h"

#include "core/utils/formatters.h"
#include "core/utils/meme_quantite.h"
#include "models/base/row_reader.h"
#include "services/base/connexion.h"
#include "services/base/liste_sql.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QHash<int, JournalStock::Produit> JournalStock::verrouiller(Connexion &cx, QList<int> produitIds) {
    // Sorting and removing duplicates gives every transaction the same lock order and one
    // placeholder per id. For example, {7, 3, 7} becomes {3, 7}.
    std::sort(produitIds.begin(), produitIds.end());
    produitIds.erase(std::unique(produitIds.begin(), produitIds.end()), produitIds.end());
    QHash<int, Produit> stockes;
    // An empty list sends no query.
    if (produitIds.isEmpty())
        return stockes;
    QVariantMap valeurs;
    const QString marques = ListeSql::marques(produitIds, u"p"_s, valeurs);
    // The index is read in id order, so the locks are taken in that order. A locking read
    // answers the rows as last committed, whatever the transaction read before.
    for (const Row &row : cx.query(u"SELECT id, nom, reference, unite, emballage_id, stock_actuel, "
                                   "vente_a_decouvert FROM tarifs WHERE id IN ("_s +
                                       marques + u") ORDER BY id FOR UPDATE"_s,
                                   valeurs)
                              .rows)
        stockes.insert(static_cast<int>(RowReader::integer(row, u"id"_s)),
                       {RowReader::text(row, u"nom"_s), RowReader::text(row, u"reference"_s),
                        RowReader::text(row, u"unite"_s),
                        RowReader::intOrNone(row, u"emballage_id"_s),
                        RowReader::real(row, u"stock_actuel"_s),
                        RowReader::flag(row, u"vente_a_decouvert"_s)});
    // Ids not found in tarifs are simply absent from the hash.
    return stockes;
}

void JournalStock::exigerReprise(const Produit &produit, double quantite, const QString &quoi,
                                 const QString &operation) {
    // The check passes when overdraft sales are allowed or the quantity is within stock.
    // memeQuantite lets a quantity that only differs by rounding pass. With 5 in stock and 6
    // asked, it throws, naming the 5 left.
    if (produit.venteADecouvert || quantite <= produit.stockActuel ||
        memeQuantite(quantite, produit.stockActuel))
        return;
    throw Refus(u"%1 impossible : il ne reste que %2 « %3 » en stock (%4)."_s.arg(
        operation, Formatters::quantite(produit.stockActuel), produit.nom, quoi));
}

double JournalStock::lireStock(Connexion &cx, int produitId) {
    // A product that does not exist reads as 0 rather than failing.
    return lireStockSiConnu(cx, produitId).value_or(0.0);
}

std::optional<double> JournalStock::lireStockSiConnu(Connexion &cx, int produitId) {
    const QueryResult r = cx.query(u"SELECT stock_actuel FROM tarifs WHERE id = :id FOR UPDATE"_s,
                                   {{u"id"_s, produitId}});
    if (r.isEmpty())
        return std::nullopt;
    return RowReader::real(r.first(), u"stock_actuel"_s);
}

// A null createdAt lets COALESCE stamp the line with the server's NOW().
qint64 JournalStock::ecrire(Connexion &cx, const Ligne &l, double avant, double apres) {
    return cx
        .query(u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, "
               "prix_unitaire, montant, stock_avant, stock_apres, motif, reference, created_by, "
               "retrait_id, transfert_id, created_at) VALUES (:bid, :type, :qte, :pu, :mt, :avant, "
               ":apres, :motif, :ref, :uid, :rid, :tid, COALESCE(:quand, NOW()))"_s,
               {{u"bid"_s, l.produitId},
                {u"type"_s, l.type},
                {u"qte"_s, l.quantite},
                {u"pu"_s, l.prixUnitaire},
                {u"mt"_s, l.montant},
                {u"avant"_s, avant},
                {u"apres"_s, apres},
                {u"motif"_s, l.motif},
                {u"ref"_s, l.reference},
                {u"uid"_s, l.createdBy},
                {u"rid"_s, l.retraitId},
                {u"tid"_s, l.transfertId},
                {u"quand"_s, l.createdAt}})
        .lastInsertId;
}

// Writes an imported line with no stock_avant or stock_apres, and does not touch stock_actuel.
qint64 JournalStock::noterHistorique(Connexion &cx, const Ligne &l, const QString &refImport) {
    return cx
        .query(u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, motif, "
               "created_at, ref_import) VALUES (:bid, :type, :qte, :motif, COALESCE(:quand, "
               "NOW()), :ref)"_s,
               {{u"bid"_s, l.produitId},
                {u"type"_s, l.type},
                {u"qte"_s, l.quantite},
                {u"motif"_s, l.motif},
                {u"quand"_s, l.createdAt},
                {u"ref"_s, refImport}})
        .lastInsertId;
}

JournalStock::Trace JournalStock::deplacer(Connexion &cx, const Ligne &ligne, double delta,
                                           std::optional<double> prixAchat) {
    Trace t;
    // The read takes FOR UPDATE, so the before figure cannot change until commit. With 10 in stock
    // and a delta of -3, the line records 10 then 7.
    t.stockAvant = lireStock(cx, ligne.produitId);
    // Rounded as the column stores it, so the figure answered is the figure kept.
    t.stockApres = ValeursSaisies::quantiteSignee(t.stockAvant + delta, u"Stock"_s);
    // Relative, like every change of stock: the row is locked, and a writer that takes no
    // lock (the direct correction) is never overwritten.
    if (prixAchat)
        cx.query(u"UPDATE tarifs SET stock_actuel = stock_actuel + :delta, prix_achat = :prix "
                 "WHERE id = :id"_s,
                 {{u"delta"_s, delta}, {u"prix"_s, *prixAchat}, {u"id"_s, ligne.produitId}});
    else
        deplacerSansTrace(cx, ligne.produitId, delta);
    // The journal line is written after the stock is updated. Its id is returned in the Trace.
    t.ligneId = ecrire(cx, ligne, t.stockAvant, t.stockApres);
    return t;
}

void JournalStock::deplacerSansTrace(Connexion &cx, int produitId, double delta) {
    cx.query(u"UPDATE tarifs SET stock_actuel = stock_actuel + :delta WHERE id = :id"_s,
             {{u"delta"_s, delta}, {u"id"_s, produitId}});
}

// Returns true only when this call flipped the status. A line that is already cancelled, or
// missing, gives false.
bool JournalStock::annulerLigne(Connexion &cx, qint64 ligneId) {
    return cx.query(u"UPDATE mouvements_stock SET statut = 'annule' "
                    "WHERE id = :id AND statut <> 'annule'"_s,
                    {{u"id"_s, ligneId}})
               .affectedRows == 1;
}

// Cancels every line of the transfer, with no count checked and no stock moved.
void JournalStock::annulerTransfert(Connexion &cx, int transfertId) {
    cx.query(u"UPDATE mouvements_stock SET statut = 'annule' WHERE transfert_id = :id"_s,
             {{u"id"_s, transfertId}});
}

// Deletes only the lines that match both the reference and the product, and leaves stock_actuel
// untouched.
void JournalStock::supprimerReference(Connexion &cx, const QString &reference, int produitId) {
    cx.query(u"DELETE FROM mouvements_stock WHERE reference = :ref AND boisson_id = :pid"_s,
             {{u"ref"_s, reference}, {u"pid"_s, produitId}});
}
