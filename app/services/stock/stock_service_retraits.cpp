// StockService: defective withdrawals and inventories.
#include "services/stock/stock_service.h"

#include "core/utils/diagnostic.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"
#include "services/stock/journal_stock.h"

using namespace Qt::StringLiterals;
using Diagnostic::repondre;

namespace {

// Column size of mouvements_stock.motif.
constexpr int kLongueurMotif = 255;

} // namespace

// ---- defective withdrawals ----

bool StockService::saveRetraitDefectueux(const QList<LigneRetraitDefectueux> &lignes) {
    if (lignes.isEmpty()) {
        _dernierEchec = {false, u"Retrait vide : ajoutez au moins un produit."_s};
        return false;
    }
    return repondre(lcStock, "saveRetraitDefectueux error: ", false, _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            const int userId = GardeAcces::exiger(cx, _auth, SousDroit::StockRetraitDefectueux);
            QList<int> produits;
            for (const LigneRetraitDefectueux &ligne : lignes) {
                ValeursSaisies::produitConnu(cx, ligne.produitId);
                produits.append(ligne.produitId);
            }
            // The products, by id, before any move.
            JournalStock::verrouiller(cx, produits);
            QVariant retraitId;
            for (const LigneRetraitDefectueux &ligne : lignes) {
                const double q = ValeursSaisies::quantite(ligne.quantite, u"Quantité"_s);
                const double pu = ValeursSaisies::montant(ligne.prixUnitaire, u"Prix unitaire"_s);
                JournalStock::Ligne l;
                l.produitId = ligne.produitId;
                l.type = u"defectueux"_s;
                l.quantite = q;
                l.prixUnitaire = pu;
                l.montant = ValeursSaisies::montant(q * pu, u"Montant"_s);
                // The basket's reasons may be left empty.
                l.motif = ValeursSaisies::texte(ligne.motif, u"Motif"_s, kLongueurMotif);
                l.createdBy = userId;
                l.retraitId = retraitId;
                const qint64 id = JournalStock::deplacer(cx, l, -q).ligneId;
                // The first row names the withdrawal; the others point to it.
                if (retraitId.isNull())
                    retraitId = id;
            }
            return true;
        });
    });
}

bool StockService::annulerRetrait(int retraitId) {
    return repondre(lcStock, "annulerRetrait error: ", false, _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            const int userId = GardeAcces::exiger(cx, _auth, SousDroit::StockJournalRetraits);
            // COALESCE(retrait_id, id) = :rid, written so that the keys serve.
            const QueryResult r = cx.query(
                u"SELECT id, boisson_id, quantite, statut, created_by FROM mouvements_stock "
                "WHERE type_mouvement = 'defectueux' "
                "AND (retrait_id = :rid OR (retrait_id IS NULL AND id = :rid)) ORDER BY id"_s,
                {{u"rid"_s, retraitId}});
            bool actif = false;
            QList<int> produits;
            for (const Row &row : r.rows) {
                actif = actif || RowReader::text(row, u"statut"_s) != u"annule"_s;
                produits.append(static_cast<int>(RowReader::integer(row, u"boisson_id"_s)));
            }
            if (r.isEmpty())
                throw Refus(u"Retrait introuvable (n° %1)."_s.arg(retraitId));
            if (!actif)
                throw Refus(u"Ce retrait est déjà annulé."_s);
            // Only the user who recorded the withdrawal may undo it; its first row (the one
            // whose id names it) carries the author.
            const std::optional<qint64> auteur =
                RowReader::integerOrNone(r.rows.first().value(u"created_by"_s));
            if (!auteur || *auteur != userId)
                throw Refus(u"Seul l'auteur du retrait peut l'annuler"_s);
            // The products, by id, before their stock moves back.
            JournalStock::verrouiller(cx, produits);
            for (const Row &row : r.rows) {
                const qint64 id = RowReader::integer(row, u"id"_s);
                const qint64 produit = RowReader::integer(row, u"boisson_id"_s);
                if (RowReader::text(row, u"statut"_s) == u"annule"_s || id == 0 || produit == 0)
                    continue;
                // The status is the guard: a second workstation cancelling at the same time
                // waits on this row, then finds it cancelled and changes nothing.
                if (!JournalStock::annulerLigne(cx, id))
                    throw Refus(u"retrait %1 déjà annulé"_s.arg(retraitId));
                JournalStock::deplacerSansTrace(cx, static_cast<int>(produit),
                                                RowReader::real(row, u"quantite"_s));
            }
            return true;
        });
    });
}

// ---- inventories ----

std::optional<int> StockService::creerInventaire() {
    return repondre(lcStock, nullptr, std::optional<int>(), _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            const int userId = GardeAcces::exiger(cx, _auth, SousDroit::StockInventaire);
            const qint64 id = cx.query(u"INSERT INTO inventaires (statut, notes, cree_par) "
                                       "VALUES (:statut, :notes, :uid)"_s,
                                       {{u"statut"_s, u"en_cours"_s},
                                        {u"notes"_s, QString(u""_s)},
                                        {u"uid"_s, userId}})
                                  .lastInsertId;
            // One statement for the whole price list instead of one per product.
            cx.query(u"INSERT INTO lignes_inventaire (inventaire_id, boisson_id, stock_theorique) "
                     "SELECT :iid, id, COALESCE(stock_actuel, 0) FROM tarifs WHERE actif = 1 "
                     "ORDER BY id"_s,
                     {{u"iid"_s, id}});
            return std::optional<int>(static_cast<int>(id));
        });
    });
}

std::optional<double> StockService::majLigneInventaire(int ligneId, double stockReel) {
    return repondre(
        lcStock, nullptr, std::optional<double>(), _dernierEchec, [&]() -> std::optional<double> {
            const double reel = ValeursSaisies::quantite(stockReel, u"Quantité comptée"_s);
            return _db.transaction([&](Connexion &cx) -> std::optional<double> {
                GardeAcces::exiger(cx, _auth, SousDroit::StockInventaire);
                const QueryResult r = cx.query(
                    u"SELECT inventaire_id, boisson_id FROM lignes_inventaire WHERE id = :id"_s,
                    {{u"id"_s, ligneId}});
                if (r.isEmpty())
                    throw Refus(u"Ligne d'inventaire introuvable (n° %1)."_s.arg(ligneId));
                const qint64 inventaire = RowReader::integer(r.first(), u"inventaire_id"_s);
                // Shared, before the product: a close (which takes it exclusively, then the
                // products) waits for this count or this count finds the inventory closed,
                // so no count is ever left out of the close that follows it.
                const QueryResult inv =
                    cx.query(u"SELECT statut FROM inventaires WHERE id = :id LOCK IN SHARE MODE"_s,
                             {{u"id"_s, inventaire}});
                if (inv.isEmpty())
                    throw Refus(u"Ligne d'inventaire introuvable (n° %1)."_s.arg(ligneId));
                if (RowReader::text(inv.first(), u"statut"_s) != u"en_cours"_s)
                    throw Refus(u"Cet inventaire n'est plus en cours (n° %1)."_s.arg(inventaire));
                // The shelf is counted against the stock as it stands now, sales since the
                // opening included; read under the product's lock, so a sale being stored
                // is either in it or comes after it.
                const double auComptage = JournalStock::lireStock(
                    cx, static_cast<int>(RowReader::integer(r.first(), u"boisson_id"_s)));
                const double ecart = ValeursSaisies::quantiteSignee(reel - auComptage, u"Écart"_s);
                cx.query(u"UPDATE lignes_inventaire SET stock_reel = :reel, "
                         "stock_au_comptage = :stock, ecart = :ecart WHERE id = :id"_s,
                         {{u"reel"_s, reel},
                          {u"stock"_s, auComptage},
                          {u"ecart"_s, ecart},
                          {u"id"_s, ligneId}});
                return ecart;
            });
        });
}

bool StockService::cloturerInventaire(int inventaireId) {
    return repondre(lcStock, nullptr, false, _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            const int userId = GardeAcces::exiger(cx, _auth, SousDroit::StockInventaire);
            // Closing first is the guard: a second close (or a close of a missing
            // inventory) changes no row and writes nothing.
            if (cx.query(u"UPDATE inventaires SET statut = 'cloture', cloture_at = NOW() "
                         "WHERE id = :id AND statut = 'en_cours'"_s,
                         {{u"id"_s, inventaireId}})
                    .affectedRows != 1)
                throw Refus(u"Cet inventaire n'est plus en cours (n° %1)."_s.arg(inventaireId));
            // A locking read: it sees every count committed while this close waited for the
            // inventory, which the snapshot of the rights check would not.
            const QueryResult lignes =
                cx.query(u"SELECT id, boisson_id, ecart FROM lignes_inventaire "
                         "WHERE inventaire_id = :id AND stock_reel IS NOT NULL "
                         "ORDER BY id FOR UPDATE"_s,
                         {{u"id"_s, inventaireId}});
            const QString reference = u"INV-"_s + QString::number(inventaireId);
            QList<int> produits;
            for (const Row &ligne : lignes.rows)
                produits.append(static_cast<int>(RowReader::integer(ligne, u"boisson_id"_s)));
            // The counted products, by id, before any moves.
            JournalStock::verrouiller(cx, produits);
            for (const Row &ligne : lignes.rows) {
                const int produit = static_cast<int>(RowReader::integer(ligne, u"boisson_id"_s));
                const double ecart = RowReader::real(ligne, u"ecart"_s);
                if (produit == 0 || ecart == 0.0)
                    continue;
                // The gap found at the count moves today's stock: what was sold or received
                // since the count stays sold or received.
                JournalStock::Ligne l;
                l.produitId = produit;
                l.type = u"inventaire"_s;
                l.quantite = std::abs(ecart);
                l.motif = ecart > 0 ? u"Inventaire — excédent"_s : u"Inventaire — manquant"_s;
                l.reference = reference;
                // Like every other move, the journal names who made it: the closing user.
                l.createdBy = userId;
                JournalStock::deplacer(cx, l, ecart);
            }
            return true;
        });
    });
}

bool StockService::annulerInventaire(int inventaireId) {
    return repondre(lcStock, nullptr, false, _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            GardeAcces::exiger(cx, _auth, SousDroit::StockInventaire);
            const QueryResult inv =
                cx.query(u"SELECT statut FROM inventaires WHERE id = :id FOR UPDATE"_s,
                         {{u"id"_s, inventaireId}});
            if (inv.isEmpty())
                throw Refus(u"Inventaire introuvable (n° %1)."_s.arg(inventaireId));
            // A closed inventory has set the stock: deleting it would lose why.
            if (RowReader::text(inv.first(), u"statut"_s) != u"en_cours"_s)
                throw Refus(u"Cet inventaire n'est plus en cours (n° %1)."_s.arg(inventaireId));
            cx.query(u"DELETE FROM lignes_inventaire WHERE inventaire_id = :id"_s,
                     {{u"id"_s, inventaireId}});
            cx.query(u"DELETE FROM inventaires WHERE id = :id"_s, {{u"id"_s, inventaireId}});
            return true;
        });
    });
}
