// The writes of this area in the rights test.
#include "droits/cas_droits.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/stock/inventaire_emballages_service.h"
#include "services/stock/stock_service.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

using namespace Qt::StringLiterals;

namespace {

// Shorthand for the shared test database used by every fixture in this file.
DatabaseService &db() {
    return TestDatabase::service();
}

// Each call creates a fresh product named Castel with 10 in stock and answers its id.
int produit() {
    return DonneesTest::produit({.nom = u"Castel"_s, .stock = 10});
}

// An inventory in progress over one product; answers its line.
int ligneInventaire() {
    // Creates rows in dependency order: product, then an inventory in state "en_cours", then its
    // line. The line has theoretical stock 10 (the product's stock), real stock 12, and gap 12 −
    // 10 = 2. The function answers the line id, not the inventory id.
    const int p = produit();
    const qint64 inv =
        db().query(u"INSERT INTO inventaires (statut, notes) VALUES ('en_cours', '')"_s)
            .lastInsertId;
    return static_cast<int>(
        db().query(u"INSERT INTO lignes_inventaire (inventaire_id, boisson_id, stock_theorique, "
                   "stock_reel, ecart) VALUES (:i, :p, 10, 12, 2)"_s,
                   {{u"i"_s, inv}, {u"p"_s, p}})
            .lastInsertId);
}

// Reads back the inventory that owns a line, so inventory cases can start from ligneInventaire()
// and still reach the inventory id.
int inventaireDe(int ligne) {
    return db()
        .query(u"SELECT inventaire_id FROM lignes_inventaire WHERE id = :l"_s, {{u"l"_s, ligne}})
        .first()
        .value(u"inventaire_id"_s)
        .toInt();
}

// Product cases list the product table and the stock movements.
const QStringList kProduits{u"SELECT * FROM tarifs"_s, u"SELECT * FROM mouvements_stock"_s};
// Inventory cases add the inventory tables to the product ones, because the inventory rows refer
// to product stock.
const QStringList kInventaires{u"SELECT * FROM inventaires"_s, u"SELECT * FROM lignes_inventaire"_s,
                               u"SELECT * FROM tarifs"_s, u"SELECT * FROM mouvements_stock"_s};

} // namespace

QList<CasDroit> casDroitsStock() {
    QList<CasDroit> cas;
    cas << CasDroit{u"stock: retrait d'un produit"_s, SousDroit::StockRetraitDefectueux,
                    [] {
                        // Setup creates the product; the write removes 1 unit of it as
                        // "defectueux" with the reason "Casse".
                        const int p = produit();
                        return [p](Services &s) {
                            return ecrit(s.stock().saveMouvement(u"Casse"_s, p, u"defectueux"_s, 1),
                                         s.stock().dernierEchec());
                        };
                    },
                    kProduits};
    cas << CasDroit{u"stock: correction tracée"_s, SousDroit::StockModifierProduit,
                    [] {
                        const int p = produit();
                        return [p](Services &s) {
                            // Adds 5 units as an "entree" movement. Both this case and the direct
                            // correction below carry "super_admin" as a fifth value.
                            return ecrit(s.stock().saveMouvement(
                                             u"Correction manuelle du stock (Super-Admin)"_s, p,
                                             u"entree"_s, 5),
                                         s.stock().dernierEchec());
                        };
                    },
                    kProduits, u"super_admin"_s};
    cas << CasDroit{u"stock: correction directe"_s, SousDroit::StockModifierProduit,
                    [] {
                        const int p = produit();
                        return [p](Services &s) {
                            // Sets the stock straight to 1000 through ajusterStockDirect instead
                            // of writing a movement.
                            return ecrit(s.stock().ajusterStockDirect(p, 1000),
                                         s.stock().dernierEchec());
                        };
                    },
                    kProduits, u"super_admin"_s};
    cas << CasDroit{u"stock: nouveau produit"_s, SousDroit::StockNouveauProduit,
                    [] {
                        return [](Services &s) {
                            // No product is created in setup; std::nullopt in place of an id makes
                            // this the creation path.
                            return ecrit(s.stock().saveProduit(std::nullopt, u"Flag"_s, u"biere"_s,
                                                               u"unité"_s, std::nullopt, 0, 500, 0,
                                                               0, 0),
                                         s.stock().dernierEchec());
                        };
                    },
                    kProduits};
    cas << CasDroit{u"stock: modifier un produit"_s, SousDroit::StockModifierProduit,
                    [] {
                        const int p = produit();
                        return [p](Services &s) {
                            // produitCharge(p) supplies the loaded product as the before-state, so
                            // the save is an edit of the Castel product.
                            return ecrit(s.stock().saveProduit(DonneesTest::produitCharge(p),
                                                               u"Castel"_s, u"biere"_s, u"unité"_s,
                                                               std::nullopt, 0, 1, 0, 0, 0),
                                         s.stock().dernierEchec());
                        };
                    },
                    kProduits};
    cas << CasDroit{u"stock: supprimer un produit"_s, SousDroit::StockSupprimerProduit,
                    [] {
                        const int p = produit();
                        return [p](Services &s) {
                            return ecrit(s.stock().supprimerProduit(p), s.stock().dernierEchec());
                        };
                    },
                    kProduits};
    cas << CasDroit{u"stock: supprimer par la sélection"_s, SousDroit::StockSelectionMultiple,
                    [] {
                        const int p = produit();
                        return [p](Services &s) {
                            // Same call as the delete above but with true as the second argument,
                            // and checked under StockSelectionMultiple instead of
                            // StockSupprimerProduit.
                            return ecrit(s.stock().supprimerProduit(p, true),
                                         s.stock().dernierEchec());
                        };
                    },
                    kProduits};
    cas << CasDroit{u"stock: vente à découvert d'un produit"_s, SousDroit::StockActuel,
                    [] {
                        const int p = produit();
                        return [p](Services &s) {
                            return ecrit(s.stock().setVenteADecouvert(p, true),
                                         s.stock().dernierEchec());
                        };
                    },
                    kProduits};
    cas << CasDroit{u"stock: vente à découvert de tous"_s, SousDroit::StockActuel,
                    [] {
                        // The id is discarded: the product only has to exist so that the switch
                        // for all products has at least one row to reach.
                        produit();
                        return [](Services &s) {
                            return ecrit(s.stock().setTousVenteADecouvert(true),
                                         s.stock().dernierEchec());
                        };
                    },
                    kProduits};
    cas << CasDroit{u"stock: retrait défectueux"_s, SousDroit::StockRetraitDefectueux,
                    [] {
                        const int p = produit();
                        return [p](Services &s) {
                            // One withdrawal entry for product p built from 2, 500 and the reason
                            // "Casse".
                            return ecrit(s.stock().saveRetraitDefectueux({{p, 2, 500, u"Casse"_s}}),
                                         s.stock().dernierEchec());
                        };
                    },
                    kProduits};
    // The withdrawal is the signed-in user's own: only its author may cancel it.
    cas << CasDroit{
        u"stock: annuler un retrait"_s,
        SousDroit::StockJournalRetraits,
        [] {
            const int p = produit();
            // The withdrawal row is inserted in setup without an author.
            const qint64 r = db().query(u"INSERT INTO mouvements_stock (boisson_id, "
                                        "type_mouvement, quantite, motif) VALUES (:p, "
                                        "'defectueux', 2, 'Casse')"_s,
                                        {{u"p"_s, p}})
                                 .lastInsertId;
            return [r](Services &s) {
                // The author is set inside the write because the signed-in user is read from
                // s.auth(), which the argument-less setup cannot reach. The author is 0 when no
                // user id is present.
                db().query(u"UPDATE mouvements_stock SET created_by = :u WHERE id = :id"_s,
                           {{u"u"_s, s.auth().userId().value_or(0)}, {u"id"_s, r}});
                // Only stock levels and movement statuses are listed for this case.
                return ecrit(s.stock().annulerRetrait(static_cast<int>(r)),
                             s.stock().dernierEchec());
            };
        },
        {u"SELECT id, stock_actuel FROM tarifs"_s, u"SELECT id, statut FROM mouvements_stock"_s}};
    cas << CasDroit{u"stock: créer un inventaire"_s, SousDroit::StockInventaire,
                    [] {
                        // A product is created first, so products exist when the inventory is
                        // created.
                        produit();
                        return [](Services &s) {
                            return ecrit(s.stock().creerInventaire(), s.stock().dernierEchec());
                        };
                    },
                    kInventaires};
    cas << CasDroit{u"stock: compter une ligne d'inventaire"_s, SousDroit::StockInventaire,
                    [] {
                        const int l = ligneInventaire();
                        return [l](Services &s) {
                            // Counts the line at 7, against its theoretical stock of 10 and the 12
                            // stored by the fixture.
                            return ecrit(s.stock().majLigneInventaire(l, 7),
                                         s.stock().dernierEchec());
                        };
                    },
                    kInventaires};
    cas << CasDroit{u"stock: clôturer un inventaire"_s, SousDroit::StockInventaire,
                    [] {
                        // A fresh line is created only to get an inventory in progress, and
                        // inventaireDe turns the line id into that inventory's id.
                        const int i = inventaireDe(ligneInventaire());
                        return [i](Services &s) {
                            return ecrit(s.stock().cloturerInventaire(i), s.stock().dernierEchec());
                        };
                    },
                    kInventaires};
    cas << CasDroit{u"stock: annuler un inventaire"_s, SousDroit::StockInventaire,
                    [] {
                        const int i = inventaireDe(ligneInventaire());
                        return [i](Services &s) {
                            return ecrit(s.stock().annulerInventaire(i), s.stock().dernierEchec());
                        };
                    },
                    kInventaires};
    cas << CasDroit{
        u"stock: correction d'un stock d'emballages"_s,
        SousDroit::StockCompteEmballages,
        [] {
            // The packaging type is created in setup; the correction is named "Comptage" with the
            // values 1000 and 0.
            const int e = DonneesTest::emballage({.nom = u"Casier"_s});
            return [e](Services &s) {
                return ecrit(s.inventaireEmballages().saveCorrection(e, u"Comptage"_s, 1000, 0),
                             s.inventaireEmballages().dernierEchec());
            };
        },
        {u"SELECT * FROM stock_emballages"_s, u"SELECT * FROM inventaire_emballages"_s}};
    return cas;
}
