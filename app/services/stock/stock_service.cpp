// StockService: single movements, the journal read and the product operations with the
// stock screen's loads.
#include "stock_service.h"

#include "core/utils/diagnostic.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/liste_sql.h"
#include "services/base/modification_fiche.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"
#include "services/stock/journal_stock.h"
#include "services/stock/types_emballage.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;
using Diagnostic::repondre;

namespace {

CompteEmballage::Quantite quantite(const Row &r) {
    return {static_cast<int>(RowReader::integer(r, u"emballage_id"_s)),
            RowReader::real(r, u"quantite"_s)};
}

QList<CompteEmballage::Quantite> quantites(const QueryResult &r) {
    QList<CompteEmballage::Quantite> l;
    for (const Row &row : r.rows)
        l.append(quantite(row));
    return l;
}

// The types a single movement takes: the one-product withdrawal and the two directions of
// the traced stock correction. Inventories, receipts and transfers write through their own
// operations.
const QStringList kTypesMouvement{u"defectueux"_s, u"entree"_s, u"sortie"_s};

// Column sizes of tarifs and mouvements_stock.
constexpr int kLongueurNom = 150;
constexpr int kLongueurUnite = 30;
constexpr int kLongueurCategorie = 30;
constexpr int kLongueurMotif = 255;

// Typing a new stock figure in the product editor is the super administrator's alone, on
// top of the editor's own right: the stored account must hold both.
int exigerCorrectionStock(Connexion &cx, const AuthService &auth) {
    const int uid = GardeAcces::exiger(cx, auth, SousDroit::StockModifierProduit);
    const QueryResult r =
        cx.query(u"SELECT role FROM utilisateurs WHERE id = :uid"_s, {{u"uid"_s, uid}});
    if (r.isEmpty() ||
        RowReader::text(r.first(), u"role"_s).trimmed().toLower() != u"super_admin"_s)
        throw Refus(u"Droit refusé : correction du stock (super administrateur)"_s);
    return uid;
}

// The packaging type a product's save names, read under the types' shared lock that holds
// until the save ends: refused when it no longer exists.
void verifierEmballage(Connexion &cx, std::optional<int> emballageId) {
    if (emballageId)
        TypesEmballage::exiger(cx, {*emballageId});
}

} // namespace

StockService::StockService(DatabaseService &db, const AuthService &auth) : _db(db), _auth(auth) {}

// ---- single movement and journal ----

std::optional<double> StockService::saveMouvement(const QString &motif, int produitId,
                                                  const QString &type, double quantite) {
    return repondre(lcStock, "saveMouvement error: ", std::optional<double>(), _dernierEchec, [&] {
        ValeursSaisies::valeurConnue(type, kTypesMouvement, u"Type de mouvement"_s);
        const double q = ValeursSaisies::quantite(quantite, u"Quantité"_s);
        const QString raison = ValeursSaisies::texteRequis(motif, u"Motif"_s, kLongueurMotif);
        return _db.transaction([&](Connexion &cx) -> std::optional<double> {
            const int auteur =
                type == u"defectueux"_s
                    ? GardeAcces::exiger(cx, _auth, SousDroit::StockRetraitDefectueux)
                    : exigerCorrectionStock(cx, _auth);
            ValeursSaisies::produitConnu(cx, produitId);
            JournalStock::Ligne l;
            l.produitId = produitId;
            l.type = type;
            l.quantite = q;
            l.prixUnitaire = 0.0;
            l.montant = 0.0;
            l.motif = raison;
            l.createdBy = auteur;
            // The product's row is locked by the move itself (one product, nothing else).
            return JournalStock::deplacer(cx, l, type == u"entree"_s ? q : -q).stockApres;
        });
    });
}

Reponse<QList<StockMouvement>> StockService::getMouvements(const FiltreMouvements &f) {
    return Diagnostic::lire(lcStock, "getMouvements error: ", [&] {
        QStringList conditions;
        QVariantMap valeurs;
        // Compared on the column itself, not DATE(column), so the date indexes serve.
        if (f.debut) {
            conditions << u"m.created_at >= :debut"_s;
            valeurs.insert(u"debut"_s, *f.debut);
        }
        if (f.fin) {
            conditions << u"m.created_at < DATE_ADD(:fin, INTERVAL 1 DAY)"_s;
            valeurs.insert(u"fin"_s, *f.fin);
        }
        if (f.produitId) {
            conditions << u"m.boisson_id = :pid"_s;
            valeurs.insert(u"pid"_s, *f.produitId);
        }
        if (f.type) {
            conditions << u"m.type_mouvement = :type"_s;
            valeurs.insert(u"type"_s, *f.type);
        }
        if (f.statut && *f.statut != u"tous"_s) {
            conditions << u"m.statut = :statut"_s;
            valeurs.insert(u"statut"_s, *f.statut);
        }
        QString sql = u"SELECT m.*, COALESCE(t.nom, '') AS produit_nom, "
                      "COALESCE(t.unite, 'unité') AS produit_unite, "
                      "COALESCE(CONCAT(u.prenom, ' ', u.nom), '') AS user_nom "
                      "FROM mouvements_stock m LEFT JOIN tarifs t ON t.id = m.boisson_id "
                      "LEFT JOIN utilisateurs u ON u.id = m.created_by "_s;
        if (!conditions.isEmpty())
            sql += u"WHERE "_s + conditions.join(u" AND "_s) + u' ';
        sql += u"ORDER BY m.created_at DESC, m.id DESC LIMIT 1000"_s;
        QList<StockMouvement> mouvements;
        for (const Row &row : _db.query(sql, valeurs).rows)
            mouvements.append(StockMouvement::fromJson(row));
        return mouvements;
    });
}

// ---- products ----

std::optional<int> StockService::saveProduit(const std::optional<StockProduit> &charge,
                                             const QString &nom, const QString &categorie,
                                             const QString &unite, std::optional<int> emballageId,
                                             double stockMinimum, double pvStandard,
                                             double pvSpecial1, double pvSpecial2,
                                             double pvSpecial3) {
    return repondre(
        lcStock, nullptr, std::optional<int>(), _dernierEchec, [&]() -> std::optional<int> {
            using ValeursSaisies::montant;
            // The form's values, each checked (and rounded) as its column takes it. An edit
            // checks only what its user changed: a value left as loaded is not the form's.
            const StockProduit modele = charge.value_or(StockProduit{});
            StockProduit saisi = modele;
            const auto lire = [&](auto StockProduit::*membre, const auto &valeur, auto verifier) {
                if (!charge || valeur != modele.*membre)
                    saisi.*membre = verifier(valeur);
            };
            lire(&StockProduit::nom, nom, [](const QString &v) {
                return ValeursSaisies::texteRequis(v, u"Désignation"_s, kLongueurNom, true);
            });
            // A category the product came with (an import, an older list) is kept when the
            // editor leaves it alone: only its size is checked.
            lire(&StockProduit::categorie, categorie, [](const QString &v) {
                return ValeursSaisies::texte(v, u"Catégorie"_s, kLongueurCategorie);
            });
            lire(&StockProduit::unite, unite, [](const QString &v) {
                return ValeursSaisies::texte(v, u"Unité"_s, kLongueurUnite);
            });
            saisi.emballageId = emballageId;
            lire(&StockProduit::stockMinimum, stockMinimum,
                 [](double v) { return ValeursSaisies::quantite(v, u"Stock minimum"_s); });
            lire(&StockProduit::pvStandard, pvStandard,
                 [](double v) { return montant(v, u"Prix standard"_s); });
            lire(&StockProduit::pvSpecial1, pvSpecial1,
                 [](double v) { return montant(v, u"Prix spécial 1"_s); });
            lire(&StockProduit::pvSpecial2, pvSpecial2,
                 [](double v) { return montant(v, u"Prix spécial 2"_s); });
            lire(&StockProduit::pvSpecial3, pvSpecial3,
                 [](double v) { return montant(v, u"Prix spécial 3"_s); });
            return _db.transaction([&](Connexion &cx) -> std::optional<int> {
                GardeAcces::exiger(cx, _auth,
                                   charge ? SousDroit::StockModifierProduit
                                          : SousDroit::StockNouveauProduit);
                // A type taken out of the lists since stays on the products that have it.
                // The type named is checked after the product's row is written (its lock, or
                // the new row's), under the type's shared lock: in the lock order, as a sale
                // takes them, and so that the type's removal, which reads the products first,
                // either counts this product or has removed the type before this check.
                const bool typeChoisi = !charge || saisi.emballageId != charge->emballageId;
                if (!charge) {
                    const int id = static_cast<int>(
                        cx.query(u"INSERT INTO tarifs (nom, categorie, unite, emballage_id, "
                                 "stock_minimum, pv_standard, pv_special1, pv_special2, "
                                 "pv_special3) VALUES (:nom, :cat, :unite, :emb, :smin, :pv, "
                                 ":ps1, :ps2, :ps3)"_s,
                                 {{u"nom"_s, saisi.nom},
                                  {u"cat"_s, saisi.categorie},
                                  {u"unite"_s, saisi.unite},
                                  {u"emb"_s, emballageId ? QVariant(*emballageId) : QVariant()},
                                  {u"smin"_s, saisi.stockMinimum},
                                  {u"pv"_s, saisi.pvStandard},
                                  {u"ps1"_s, saisi.pvSpecial1},
                                  {u"ps2"_s, saisi.pvSpecial2},
                                  {u"ps3"_s, saisi.pvSpecial3}})
                            .lastInsertId);
                    verifierEmballage(cx, saisi.emballageId);
                    return id;
                }
                ValeursSaisies::produitConnu(cx, charge->id);
                // Only the fields the form changed, each while still as it loaded them: a
                // price set on another workstation meanwhile is never put back.
                ModificationFiche<StockProduit>(u"tarifs"_s, charge->id, u"Ce produit"_s, *charge,
                                                saisi)
                    .champ(u"nom"_s, &StockProduit::nom)
                    .champ(u"categorie"_s, &StockProduit::categorie)
                    .champ(u"unite"_s, &StockProduit::unite)
                    .champ(u"emballage_id"_s, &StockProduit::emballageId)
                    .champ(u"stock_minimum"_s, &StockProduit::stockMinimum)
                    .champ(u"pv_standard"_s, &StockProduit::pvStandard)
                    .champ(u"pv_special1"_s, &StockProduit::pvSpecial1)
                    .champ(u"pv_special2"_s, &StockProduit::pvSpecial2)
                    .champ(u"pv_special3"_s, &StockProduit::pvSpecial3)
                    .appliquer(cx);
                if (typeChoisi)
                    verifierEmballage(cx, saisi.emballageId);
                return charge->id;
            });
        });
}

bool StockService::supprimerProduit(int produitId, bool parSelection) {
    return repondre(lcStock, nullptr, false, _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            GardeAcces::exiger(cx, _auth,
                               parSelection ? SousDroit::StockSelectionMultiple
                                            : SousDroit::StockSupprimerProduit);
            ValeursSaisies::produitConnu(cx, produitId);
            cx.query(u"UPDATE tarifs SET actif = 0 WHERE id = :id"_s, {{u"id"_s, produitId}});
            return true;
        });
    });
}

bool StockService::setVenteADecouvert(int produitId, bool autorise) {
    return repondre(lcStock, "setVenteADecouvert error: ", false, _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            // The switch belongs to the current stock tab.
            GardeAcces::exiger(cx, _auth, SousDroit::StockActuel);
            ValeursSaisies::produitConnu(cx, produitId);
            cx.query(u"UPDATE tarifs SET vente_a_decouvert = :v WHERE id = :id"_s,
                     {{u"v"_s, autorise ? 1 : 0}, {u"id"_s, produitId}});
            return true;
        });
    });
}

bool StockService::setTousVenteADecouvert(bool autorise) {
    return repondre(lcStock, "setTousVenteADecouvert error: ", false, _dernierEchec, [&] {
        return _db.transaction([&](Connexion &cx) {
            GardeAcces::exiger(cx, _auth, SousDroit::StockActuel);
            cx.query(u"UPDATE tarifs SET vente_a_decouvert = :v WHERE actif = 1"_s,
                     {{u"v"_s, autorise ? 1 : 0}});
            return true;
        });
    });
}

bool StockService::ajusterStockDirect(int produitId, double delta) {
    return repondre(lcStock, "ajusterStockDirect error: ", false, _dernierEchec, [&] {
        const double d = ValeursSaisies::quantiteSignee(delta, u"Correction du stock"_s);
        return _db.transaction([&](Connexion &cx) {
            exigerCorrectionStock(cx, _auth);
            ValeursSaisies::produitConnu(cx, produitId);
            // The product's row, the only one this correction locks.
            JournalStock::verrouiller(cx, {produitId});
            // "Directe" is the super administrator's choice of a correction that leaves no
            // trace in the journal; it still goes through the journal's writer.
            JournalStock::deplacerSansTrace(cx, produitId, d);
            return true;
        });
    });
}

Reponse<DonneesStock> StockService::getData() {
    return Diagnostic::lire(lcStock, nullptr, [&] {
        DonneesStock d;
        for (const Row &r :
             _db.query(u"SELECT * FROM tarifs WHERE actif = 1 ORDER BY categorie, nom"_s).rows)
            d.produits.append(StockProduit::fromJson(r));
        const QList<Row> inventaires =
            _db.query(u"SELECT * FROM inventaires ORDER BY created_at DESC, id DESC LIMIT 20"_s)
                .rows;
        if (inventaires.isEmpty())
            return d;

        QList<qint64> inventaireIds;
        for (const Row &inventaire : inventaires)
            inventaireIds << RowReader::integer(inventaire, u"id"_s);
        QVariantMap ids;
        const QString marques = ListeSql::marques(inventaireIds, u"i"_s, ids);
        const QList<Row> lignes =
            _db.query(u"SELECT li.*, COALESCE(t.nom, '') AS produit_nom, "
                      "COALESCE(t.unite, 'unité') AS produit_unite, "
                      "COALESCE(t.prix_achat, 0) AS prix_achat_moyen "
                      "FROM lignes_inventaire li LEFT JOIN tarifs t ON t.id = li.boisson_id "
                      "WHERE li.inventaire_id IN ("_s +
                          marques + u") ORDER BY t.categorie, t.nom, li.id"_s,
                      ids)
                .rows;
        QHash<qint64, QVariantList> parInventaire;
        for (const Row &l : lignes)
            parInventaire[RowReader::integer(l, u"inventaire_id"_s)].append(l);
        for (Row inv : inventaires) {
            inv.insert(u"lignes"_s, parInventaire.value(RowReader::integer(inv, u"id"_s)));
            d.inventaires.append(StockInventaire::fromJson(inv));
        }
        return d;
    });
}

Reponse<CompteEmballage> StockService::getCompteEmballage() {
    return Diagnostic::lire(lcStock, "✗ getCompteEmballage: ", [&] {
        CompteEmballage c;
        for (const Row &r : _db.query(u"SELECT id, nom, valeur FROM emballages WHERE actif = 1 "
                                      "AND type = 'emballage' ORDER BY nom"_s)
                                .rows)
            c.emballages.append({static_cast<int>(RowReader::integer(r, u"id"_s)),
                                 RowReader::text(r, u"nom"_s), RowReader::real(r, u"valeur"_s)});
        c.boisson =
            quantites(_db.query(u"SELECT t.emballage_id, SUM(t.stock_actuel) AS quantite "
                                "FROM tarifs t WHERE t.actif = 1 AND t.emballage_id IS NOT NULL "
                                "GROUP BY t.emballage_id"_s));
        c.clients = quantites(
            _db.query(u"SELECT emballage_id, SUM(quantite) AS quantite "
                      "FROM client_emballages WHERE quantite > 0 GROUP BY emballage_id"_s));
        c.affinite = quantites(_db.query(u"SELECT emballage_id, SUM(quantite) AS quantite "
                                         "FROM client_affinite_emballages WHERE quantite > 0 "
                                         "GROUP BY emballage_id"_s));
        for (const Row &r : _db.query(u"SELECT e.id, e.nom, e.valeur, COALESCE(se.qte_magasin, "
                                      "0) AS stock FROM emballages e LEFT JOIN stock_emballages "
                                      "se ON se.emballage_id = e.id WHERE e.actif = 1 "
                                      "AND e.type = 'palette' ORDER BY e.nom"_s)
                                .rows)
            c.palettes.append({static_cast<int>(RowReader::integer(r, u"id"_s)),
                               RowReader::text(r, u"nom"_s), RowReader::real(r, u"valeur"_s),
                               RowReader::real(r, u"stock"_s)});
        c.stock = quantites(_db.query(u"SELECT emballage_id, qte_magasin AS quantite "
                                      "FROM stock_emballages WHERE qte_magasin > 0"_s));
        return c;
    });
}
