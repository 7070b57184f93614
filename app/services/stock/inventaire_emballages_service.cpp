/*
 * Reads the shop's packaging stock and its correction journal, and saves a count correction. The
 * inputs are validated before the transaction. Inside it, the code checks the user's right, locks
 * the packaging's stock row, journals the before and after figures, and moves the stock by the
 * gap.
 */
#include "inventaire_emballages_service.h"

#include "core/utils/diagnostic.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"
#include "services/stock/stock_emballages.h"

using namespace Qt::StringLiterals;
using Diagnostic::repondre;

InventaireEmballagesService::InventaireEmballagesService(DatabaseService &db,
                                                         const AuthService &auth)
    : _db(db), _auth(auth) {}

Reponse<QList<EmballageStockItem>> InventaireEmballagesService::getStockActuel() {
    // The LEFT JOIN with COALESCE lists a type that has no stock_emballages row with a quantity of
    // 0.
    return Diagnostic::lire(lcStock, "InventaireEmballagesService.getStockActuel error: ", [&] {
        QList<EmballageStockItem> items;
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

Reponse<QList<InventaireEntry>> InventaireEmballagesService::getHistorique(int emballageId) {
    return Diagnostic::lire(lcStock, "InventaireEmballagesService.getHistorique error: ", [&] {
        QString sql = u"SELECT ie.id, ie.emballage_id, e.nom AS emballage_nom, "
                      "ie.quantite_avant, ie.quantite_apres, ie.motif, "
                      "ie.cree_par, ie.created_at FROM inventaire_emballages ie "
                      "JOIN emballages e ON e.id = ie.emballage_id "_s;
        QVariantMap valeurs;
        // An id of 0 or below adds no filter. The id tie-break keeps corrections made in the same
        // second in a stable order.
        if (emballageId >= 1) {
            sql += u"WHERE ie.emballage_id = :eid "_s;
            valeurs.insert(u"eid"_s, emballageId);
        }
        sql += u"ORDER BY ie.created_at DESC, ie.id DESC LIMIT 30"_s;
        QList<InventaireEntry> entrees;
        for (const Row &r : _db.query(sql, valeurs).rows)
            entrees.append(InventaireEntry::fromJson(r));
        return entrees;
    });
}

bool InventaireEmballagesService::saveCorrection(int emballageId, const QString &motif,
                                                 double quantiteApres, double quantiteAffichee) {
    return repondre(
        lcStock, "InventaireEmballagesService.saveCorrection error: ", false, _dernierEchec, [&] {
            // These checks run before any transaction opens, so bad input never touches the
            // database.
            const double apres = ValeursSaisies::quantite(quantiteApres, u"Nouvelle quantité"_s);
            const double affichee =
                ValeursSaisies::quantiteSignee(quantiteAffichee, u"Stock affiché"_s);
            const QString raison = ValeursSaisies::texteRequis(motif, u"Motif"_s, 255);
            // What the count found against the figure the user had before them.
            const double ecart = ValeursSaisies::quantiteSignee(apres - affichee, u"Écart"_s);
            if (ecart == 0.0)
                throw SaisieRefusee(u"Aucune modification (quantité identique)"_s);
            return _db.transaction([&](Connexion &cx) {
                // The right is checked inside the transaction. The id it returns is the author
                // recorded in the journal.
                const int auteur = GardeAcces::exiger(cx, _auth, SousDroit::StockCompteEmballages);
                ValeursSaisies::reference(cx, ValeursSaisies::Reference::Emballage, emballageId,
                                          true);
                // The shop's packaging stock of that type, the one row this correction
                // locks. The gap moves the stock as it stands now: crates sold or brought
                // back on other workstations since the page was loaded stay counted, and
                // the journal shows the stock it moved from.
                StockEmballages::verrouiller(cx, {emballageId});
                // Continuing the example: if other workstations moved the stock to 22 meanwhile,
                // the journal records 22 then 19, and the stock is moved by -3.
                const double avant = StockEmballages::lireMagasin(cx, emballageId);
                cx.query(u"INSERT INTO inventaire_emballages (emballage_id, quantite_avant, "
                         "quantite_apres, motif, cree_par, created_at) "
                         "VALUES (:eid, :avant, :apres, :motif, :uid, NOW())"_s,
                         {{u"eid"_s, emballageId},
                          {u"avant"_s, avant},
                          {u"apres"_s, ValeursSaisies::quantiteSignee(avant + ecart, u"Stock"_s)},
                          {u"motif"_s, raison},
                          {u"uid"_s, auteur}});
                StockEmballages::ajouterMagasin(cx, emballageId, ecart);
                return true;
            });
        });
}
