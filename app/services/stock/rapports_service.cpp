/*
 * Gathers the stock screen's drinks flow over a period of whole days. Up to four summed queries
 * (sales, defective withdrawals, receipts, transfers) each run only when its flag is on. Their
 * rows all pass through one Collecte, which groups them by category and product.
 * Collecte::resultat then sorts and totals what was gathered. Every produit call has to come
 * before resultat, because resultat sorts the collected vectors in place.
 */
#include "rapports_service.h"

#include "core/utils/diagnostic.h"
#include "services/base/database_service.h"

#include <QHash>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
using Diagnostic::repondre;

namespace {

// Every read sums in the database, per product (and per price where it has one), so a
// year of sale lines comes back as a few hundred rows. The product columns are joined
// after the sums; the period keeps both days whole.
const QString kProduit = u"COALESCE(t.categorie, 'Sans catégorie') AS categorie, "
                         "t.id AS produit_id, t.nom AS produit_nom, "
                         "COALESCE(t.unite, 'unité') AS produit_unite, "
                         "t.pv_standard AS prix_standard"_s;

// Cancelled sales gave their goods back: they were not sold.
const QString kVentes = u"SELECT "_s + kProduit +
                        u", s.prix_vente, s.qte, s.montant FROM ("
                        "SELECT fl.boisson_id, fl.prix_unitaire AS prix_vente, "
                        "SUM(fl.quantite) AS qte, SUM(fl.montant) AS montant "
                        "FROM folios f JOIN folio_lignes fl ON fl.folio_id = f.id "
                        "WHERE f.created_at >= :debut "
                        "AND f.created_at < DATE_ADD(:fin, INTERVAL 1 DAY) "
                        "AND f.statut <> 'annule' "
                        "GROUP BY fl.boisson_id, fl.prix_unitaire) s "
                        "JOIN tarifs t ON t.id = s.boisson_id"_s;

// Defective withdrawals are summed per product only, with no price. resultat values them later at
// the product's standard price.
const QString kDefectueux = u"SELECT "_s + kProduit +
                            u", s.qte FROM ("
                            "SELECT m.boisson_id, SUM(m.quantite) AS qte "
                            "FROM mouvements_stock m "
                            "WHERE m.type_mouvement = 'defectueux' AND m.statut <> 'annule' "
                            "AND m.created_at >= :debut "
                            "AND m.created_at < DATE_ADD(:fin, INTERVAL 1 DAY) "
                            "GROUP BY m.boisson_id) s "
                            "JOIN tarifs t ON t.id = s.boisson_id"_s;

// A receipt is dated by its delivery day, else by the order's time.
const QString kReceptions = u"SELECT "_s + kProduit +
                            u", s.prix_achat, s.qte, s.montant FROM ("
                            "SELECT la.boisson_id, la.prix_unitaire AS prix_achat, "
                            "SUM(la.qte_recue) AS qte, SUM(la.montant) AS montant "
                            "FROM approvisionnements a "
                            "JOIN lignes_approvisionnement la ON la.appro_id = a.id "
                            "WHERE a.statut IN ('recu', 'partiel') "
                            "AND COALESCE(a.date_livraison, a.created_at) >= :debut "
                            "AND COALESCE(a.date_livraison, a.created_at) < "
                            "DATE_ADD(:fin, INTERVAL 1 DAY) "
                            "GROUP BY la.boisson_id, la.prix_unitaire) s "
                            "JOIN tarifs t ON t.id = s.boisson_id"_s;

// One pass over the journal splits each product's transfer rows into two conditional sums. A
// product that only sent goods out reads 0 received, and the reverse.
const QString kTransferts =
    u"SELECT "_s + kProduit +
    u", s.qte_transferee, s.qte_recue FROM ("
    "SELECT m.boisson_id, "
    "SUM(CASE WHEN m.type_mouvement = 'transfert_sortie' THEN m.quantite ELSE 0 END) "
    "AS qte_transferee, "
    "SUM(CASE WHEN m.type_mouvement = 'transfert_entree' THEN m.quantite ELSE 0 END) "
    "AS qte_recue "
    "FROM mouvements_stock m "
    "WHERE m.type_mouvement IN ('transfert_sortie', 'transfert_entree') "
    "AND m.statut <> 'annule' AND m.created_at >= :debut "
    "AND m.created_at < DATE_ADD(:fin, INTERVAL 1 DAY) "
    "GROUP BY m.boisson_id) s "
    "JOIN tarifs t ON t.id = s.boisson_id"_s;

// Categories and their products in first-seen order until the final sort.
class Collecte {
public:
    // Finds the row's category by a linear search, creating it at the end when it is new. It then
    // finds the product through the category's id-to-position hash. The name and standard price
    // come from the first row seen for that product; later rows for it only add to the returned
    // accumulator. The reference stays valid only until the next call, since push_back can move
    // the vector's elements.
    ProduitSortiProduit &produit(const Row &row) {
        const QString categorie = RowReader::text(row, u"categorie"_s, u"Sans catégorie"_s);
        auto cat = std::find_if(_categories.begin(), _categories.end(),
                                [&](const Categorie &c) { return c.nom == categorie; });
        if (cat == _categories.end()) {
            _categories.push_back({categorie, {}, {}});
            // Taken again after push_back, because an iterator from before the push may no longer
            // point into the vector.
            cat = _categories.end() - 1;
        }
        const qint64 id = RowReader::integer(row, u"produit_id"_s);
        const auto it = cat->index.constFind(id);
        if (it != cat->index.constEnd())
            return cat->produits[static_cast<size_t>(*it)];
        ProduitSortiProduit acc;
        acc.nom = RowReader::text(row, u"produit_nom"_s);
        acc.prixStandard = RowReader::real(row, u"prix_standard"_s);
        cat->index.insert(id, static_cast<qsizetype>(cat->produits.size()));
        cat->produits.push_back(acc);
        return cat->produits.back();
    }

    // Sorts categories and products by name, and each product's price lines by ascending price.
    // Stable sorts keep first-seen order among equal keys. It then sums each category's totals.
    QList<ProduitSortiCategorie> resultat() {
        // Plain character-code order: "Sans catégorie" comes before "biere".
        std::stable_sort(_categories.begin(), _categories.end(),
                         [](const Categorie &a, const Categorie &b) { return a.nom < b.nom; });
        QList<ProduitSortiCategorie> out;
        for (Categorie &cat : _categories) {
            std::stable_sort(cat.produits.begin(), cat.produits.end(),
                             [](const ProduitSortiProduit &a, const ProduitSortiProduit &b) {
                                 return a.nom < b.nom;
                             });
            ProduitSortiCategorie c;
            c.nom = cat.nom;
            for (ProduitSortiProduit &acc : cat.produits) {
                std::stable_sort(
                    acc.lignesVente.begin(), acc.lignesVente.end(),
                    [](const auto &a, const auto &b) { return a.prixVente < b.prixVente; });
                std::stable_sort(
                    acc.lignesAchat.begin(), acc.lignesAchat.end(),
                    [](const auto &a, const auto &b) { return a.prixAchat < b.prixAchat; });
                // The report shows a row for every product, sold or not.
                if (acc.lignesVente.isEmpty())
                    acc.lignesVente.append(ProduitSortiLignePrix{});
                // A category's sales and purchase totals add the amounts of its price lines.
                // Defective goods are valued at the standard price: 3 defective units at 500 add
                // 1500 to totalDefectueux. Transferred and received quantities stay per product
                // and enter no total.
                for (const ProduitSortiLignePrix &l : acc.lignesVente)
                    c.totalVendu += l.montant;
                for (const ProduitSortiLigneAchat &l : acc.lignesAchat)
                    c.totalAchat += l.montant;
                c.totalDefectueux += acc.qteDefectueux * acc.prixStandard;
                c.produits.append(acc);
            }
            out.append(c);
        }
        return out;
    }

private:
    // produits keeps the products in the order they were first seen. index maps each product id to
    // its position in produits.
    struct Categorie {
        QString nom;
        std::vector<ProduitSortiProduit> produits;
        QHash<qint64, qsizetype> index;
    };
    std::vector<Categorie> _categories;
};

} // namespace

RapportsService::RapportsService(DatabaseService &db) : _db(db) {}

Reponse<QList<ProduitSortiCategorie>>
RapportsService::getProduitsSortis(const QString &debut, const QString &fin, bool defectueux,
                                   bool receptions, bool transferts, bool ventes) {
    return Diagnostic::lire(lcRapports, "getProduitsSortis error: ", [&] {
        // The same two bounds serve every query. Each query keeps both days whole by comparing
        // against the day after fin.
        const QVariantMap periode{{u"debut"_s, debut}, {u"fin"_s, fin}};
        Collecte collecte;
        // A product appears only when some enabled source returned a row for it. Fields of sources
        // switched off stay at their defaults.
        if (ventes) {
            for (const Row &row : _db.query(kVentes, periode).rows)
                collecte.produit(row).lignesVente.append({RowReader::real(row, u"prix_vente"_s),
                                                          RowReader::real(row, u"qte"_s),
                                                          RowReader::real(row, u"montant"_s)});
        }
        if (defectueux) {
            for (const Row &row : _db.query(kDefectueux, periode).rows)
                collecte.produit(row).qteDefectueux += RowReader::real(row, u"qte"_s);
        }
        if (receptions) {
            for (const Row &row : _db.query(kReceptions, periode).rows)
                collecte.produit(row).lignesAchat.append({RowReader::real(row, u"prix_achat"_s),
                                                          RowReader::real(row, u"qte"_s),
                                                          RowReader::real(row, u"montant"_s)});
        }
        if (transferts) {
            for (const Row &row : _db.query(kTransferts, periode).rows) {
                // Each query groups by product, so each counter is normally added to once per
                // product.
                ProduitSortiProduit &acc = collecte.produit(row);
                acc.qteTransferee += RowReader::real(row, u"qte_transferee"_s);
                acc.qteRecue += RowReader::real(row, u"qte_recue"_s);
            }
        }
        // Called once, after every enabled source has been read.
        return collecte.resultat();
    });
}
