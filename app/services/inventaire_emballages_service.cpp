/*
 * Reads and corrects the shop's stock of packaging types. `getStockActuel` lists the active types
 * with their shop stock, and `getHistorique` reads the correction journal. `saveCorrection` checks
 * its input, then in one transaction locks the stock row, journals the before and after quantities
 * and sets the new stock. Each method goes through `repondre`, which logs with the given prefix
 * under lcStock and answers the neutral value passed to it when the work throws.
 */
#include "inventaire_emballages_service.h"

#include "core/utils/diagnostic.h"
#include "services/database_service.h"
#include "services/refus.h"
#include "services/stock_emballages.h"

using namespace Qt::StringLiterals;
using Diagnostic::repondre;

InventaireEmballagesService::InventaireEmballagesService(DatabaseService &db) : _db(db) {}

QList<EmballageStockItem> InventaireEmballagesService::getStockActuel() {
    return repondre(
        lcStock, "InventaireEmballagesService.getStockActuel error: ", QList<EmballageStockItem>(),
        [&] {
            QList<EmballageStockItem> items;
            // The LEFT JOIN keeps a type that has no stock_emballages row, and COALESCE shows it
            // with a quantity of 0.
            for (const Row &r : _db.query(u"SELECT e.id, e.nom, e.type, e.valeur, "
                                          "COALESCE(se.qte_magasin, 0) AS qte_magasin "
                                          "FROM emballages e LEFT JOIN stock_emballages se "
                                          "ON se.emballage_id = e.id WHERE e.actif = 1 "
                                          "ORDER BY e.type, e.nom"_s)
                                    .rows)
                items.append(EmballageStockItem::fromJson(r));
            return items;
        });
}

QList<InventaireEntry> InventaireEmballagesService::getHistorique(int emballageId) {
    return repondre(lcStock,
                    "InventaireEmballagesService.getHistorique error: ", QList<InventaireEntry>(),
                    [&] {
                        QString sql = u"SELECT ie.id, ie.emballage_id, e.nom AS emballage_nom, "
                                      "ie.quantite_avant, ie.quantite_apres, ie.motif, "
                                      "ie.cree_par, ie.created_at FROM inventaire_emballages ie "
                                      "JOIN emballages e ON e.id = ie.emballage_id "_s;
                        QVariantMap valeurs;
                        // An id of 0 or below adds no WHERE, so every type's corrections are
                        // listed. The clause is appended before ORDER BY, which must come after
                        // it.
                        if (emballageId >= 1) {
                            sql += u"WHERE ie.emballage_id = :eid "_s;
                            valeurs.insert(u"eid"_s, emballageId);
                        }
                        // `ie.id DESC` orders corrections saved at the same `created_at`, so the
                        // newest-first order stays stable.
                        sql += u"ORDER BY ie.created_at DESC, ie.id DESC LIMIT 30"_s;
                        QList<InventaireEntry> entrees;
                        for (const Row &r : _db.query(sql, valeurs).rows)
                            entrees.append(InventaireEntry::fromJson(r));
                        return entrees;
                    });
}

bool InventaireEmballagesService::saveCorrection(int emballageId, const QString &motif,
                                                 double quantiteApres, double quantiteAffichee,
                                                 std::optional<int> userId) {
    const QString raison = motif.trimmed();
    // These are checked before any database access. `!(quantiteApres >= 0)` also rejects NaN,
    // which `quantiteApres < 0` would let through. For example, a count of 12 with 12 shown
    // answers false.
    if (raison.isEmpty() || quantiteApres == quantiteAffichee || !(quantiteApres >= 0))
        return false;
    return repondre(lcStock, "InventaireEmballagesService.saveCorrection error: ", false, [&] {
        return _db.transaction([&](Connexion &cx) {
            // Refus thrown here ends the transaction before anything is written.
            if (cx.query(u"SELECT id FROM emballages WHERE id = :eid AND actif = 1"_s,
                         {{u"eid"_s, emballageId}})
                    .isEmpty())
                throw Refus(u"emballage %1 inconnu ou inactif"_s.arg(emballageId));
            // The row lock makes the before-value the one this correction replaces, whatever
            // other workstations did since the page was loaded.
            StockEmballages::verrouiller(cx, {emballageId});
            // This is read after the lock. For example, shown 10, another workstation set it to 8,
            // counted 12: the journal records 8 → 12.
            const double avant = StockEmballages::lireMagasin(cx, emballageId);
            cx.query(u"INSERT INTO inventaire_emballages (emballage_id, quantite_avant, "
                     "quantite_apres, motif, cree_par, created_at) "
                     "VALUES (:eid, :avant, :apres, :motif, :uid, NOW())"_s,
                     {{u"eid"_s, emballageId},
                      {u"avant"_s, avant},
                      {u"apres"_s, quantiteApres},
                      {u"motif"_s, raison},
                      {u"uid"_s, userId ? QVariant(*userId) : QVariant()}});
            // The count is the truth: an absolute set, not a change.
            cx.query(
                u"UPDATE stock_emballages SET qte_magasin = :apres WHERE emballage_id = :eid"_s,
                {{u"eid"_s, emballageId}, {u"apres"_s, quantiteApres}});
            return true;
        });
    });
}
