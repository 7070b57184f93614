// StockService: the journal write pattern, single movements, the journal read and the
// product operations with the stock screen's loads.
#include "stock_service.h"

#include "services/database_service.h"
#include "services/stock_service_interne.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

// The database service is held by reference, so it must outlive this service.
StockService::StockService(DatabaseService &db) : _db(db) {}

// Delegates to the main constructor with DatabaseService::instance() as the database.
StockService::StockService() : StockService(DatabaseService::instance()) {}

// ---- the write pattern ----

double StockService::lireStock(Connexion &cx, int produitId) {
    // Reads on the caller's connection, so the figure is the one seen inside the caller's
    // transaction.
    const QueryResult r =
        cx.query(u"SELECT stock_actuel FROM tarifs WHERE id = :id"_s, {{u"id"_s, produitId}});
    // A product id with no row reads as 0.0 rather than failing, e.g. a missing id gives a
    // stockAvant of 0.
    return r.isEmpty() ? 0.0 : RowReader::real(r.first(), u"stock_actuel"_s);
}

// Writes one journal row, taking every field from the line as it stands, and answers the new row's
// id. The product id goes into boisson_id. Fields the caller left unset are sent as LigneJournal
// holds them.
qint64 StockService::journaliser(Connexion &cx, const LigneJournal &l) {
    return cx
        .query(u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, "
               "prix_unitaire, montant, stock_avant, stock_apres, motif, reference, created_by, "
               "retrait_id) VALUES (:bid, :type, :qte, :pu, :mt, :avant, :apres, :motif, :ref, "
               ":uid, :rid)"_s,
               {{u"bid"_s, l.produitId},
                {u"type"_s, l.type},
                {u"qte"_s, l.quantite},
                {u"pu"_s, l.prixUnitaire},
                {u"mt"_s, l.montant},
                {u"avant"_s, l.stockAvant},
                {u"apres"_s, l.stockApres},
                {u"motif"_s, l.motif},
                {u"ref"_s, l.reference},
                {u"uid"_s, l.createdBy},
                {u"rid"_s, l.retraitId}})
        .lastInsertId;
}

// Fills ligne's stockAvant and stockApres, so the caller can read the new stock back, then writes
// the stock and the journal row on the same connection. The read comes before the update so that
// stockAvant is the figure before the movement, e.g. 10 before and a delta of -3 journal 10 and 7.
// When prixAchat is given, the purchase price is replaced in the same update.
qint64 StockService::mouvementRelatif(Connexion &cx, LigneJournal &ligne, double delta,
                                      std::optional<double> prixAchat) {
    ligne.stockAvant = lireStock(cx, ligne.produitId);
    // Rounded as the column stores it, so the figure answered is the figure kept.
    ligne.stockApres = ValeursSaisies::quantiteSignee(ligne.stockAvant + delta, u"Stock"_s);
    // Relative, never absolute: a movement made meanwhile by another workstation is kept.
    if (prixAchat)
        cx.query(u"UPDATE tarifs SET stock_actuel = stock_actuel + :delta, prix_achat = :prix "
                 "WHERE id = :id"_s,
                 {{u"delta"_s, delta}, {u"prix"_s, *prixAchat}, {u"id"_s, ligne.produitId}});
    else
        cx.query(u"UPDATE tarifs SET stock_actuel = stock_actuel + :delta WHERE id = :id"_s,
                 {{u"delta"_s, delta}, {u"id"_s, ligne.produitId}});
    // The journal row is written after the update, with the before and after figures computed
    // above.
    return journaliser(cx, ligne);
}

// ---- single movement and journal ----

std::optional<double> StockService::saveMouvement(int userId, const QString &motif, int produitId,
                                                  const QString &type, double quantite) {
    // The quantity is checked and rounded before the transaction opens, so a bad entry fails
    // without touching the database. Any failure below answers an empty optional.
    return proteger("saveMouvement error: ", std::optional<double>(), [&] {
        const double q = ValeursSaisies::quantite(quantite, u"Quantité"_s);
        return _db.transaction([&](Connexion &cx) -> std::optional<double> {
            // The product is checked on the transaction's connection before anything is written.
            ValeursSaisies::produitConnu(cx, produitId);
            LigneJournal l;
            l.produitId = produitId;
            l.type = type;
            l.quantite = q;
            l.prixUnitaire = 0.0;
            l.montant = 0.0;
            l.motif = motif;
            l.createdBy = userId;
            // Only the exact type "entree" adds, and any other string subtracts, e.g. type
            // "sortie" with q 5 passes a delta of -5.
            mouvementRelatif(cx, l, type == u"entree"_s ? q : -q);
            // The stock computed by mouvementRelatif, which it wrote into l.
            return l.stockApres;
        });
    });
}

// The WHERE clause is built only from the filter fields that are set. Each has its own named
// parameter, so the values are bound and never pasted into the SQL.
QList<Row> StockService::getMouvements(const FiltreMouvements &f) {
    return proteger("getMouvements error: ", QList<Row>(), [&] {
        QStringList conditions;
        QVariantMap valeurs;
        // Compared on the column itself, not DATE(column), so the date indexes serve.
        if (f.debut) {
            conditions << u"m.created_at >= :debut"_s;
            valeurs.insert(u"debut"_s, *f.debut);
        }
        if (f.fin) {
            // The end day is kept whole by comparing against the start of the next day, e.g. fin
            // set to day D keeps every row before midnight starting D+1.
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
        // "tous" adds no condition, so every status is listed.
        if (f.statut && *f.statut != u"tous"_s) {
            conditions << u"m.statut = :statut"_s;
            valeurs.insert(u"statut"_s, *f.statut);
        }
        // The LEFT JOINs keep journal rows whose product or author row is missing; COALESCE then
        // gives an empty name or the unit 'unité'.
        QString sql = u"SELECT m.*, COALESCE(t.nom, '') AS produit_nom, "
                      "COALESCE(t.unite, 'unité') AS produit_unite, "
                      "COALESCE(CONCAT(u.prenom, ' ', u.nom), '') AS user_nom "
                      "FROM mouvements_stock m LEFT JOIN tarifs t ON t.id = m.boisson_id "
                      "LEFT JOIN utilisateurs u ON u.id = m.created_by "_s;
        // With no condition no WHERE is written at all. Otherwise the conditions are joined with
        // AND, and a space separates them from ORDER BY.
        if (!conditions.isEmpty())
            sql += u"WHERE "_s + conditions.join(u" AND "_s) + u' ';
        // m.id breaks ties between rows with the same timestamp, so the order is stable across
        // reads.
        sql += u"ORDER BY m.created_at DESC, m.id DESC LIMIT 1000"_s;
        return _db.query(sql, valeurs).rows;
    });
}

// ---- products ----

std::optional<int> StockService::saveProduit(std::optional<int> id, const QString &nom,
                                             const QString &categorie, const QString &unite,
                                             std::optional<int> emballageId, double stockMinimum,
                                             double pvStandard, double pvSpecial1,
                                             double pvSpecial2, double pvSpecial3) {
    // Every number is checked and rounded while the parameter map is built, so an invalid entry
    // fails before either query runs.
    return proteger(nullptr, std::optional<int>(), [&]() -> std::optional<int> {
        using ValeursSaisies::montant;
        QVariantMap v{{u"nom"_s, nom},
                      {u"cat"_s, categorie},
                      {u"unite"_s, unite},
                      {u"emb"_s, emballageId ? QVariant(*emballageId) : QVariant()},
                      {u"smin"_s, ValeursSaisies::quantite(stockMinimum, u"Stock minimum"_s)},
                      {u"pv"_s, montant(pvStandard, u"Prix standard"_s)},
                      {u"ps1"_s, montant(pvSpecial1, u"Prix spécial 1"_s)},
                      {u"ps2"_s, montant(pvSpecial2, u"Prix spécial 2"_s)},
                      {u"ps3"_s, montant(pvSpecial3, u"Prix spécial 3"_s)}};
        // Without an id a new row is inserted, and its generated id is answered, narrowed from the
        // 64-bit insert id to int.
        if (!id) {
            return static_cast<int>(
                _db.query(u"INSERT INTO tarifs (nom, categorie, unite, emballage_id, "
                          "stock_minimum, pv_standard, pv_special1, pv_special2, pv_special3) "
                          "VALUES (:nom, :cat, :unite, :emb, :smin, :pv, :ps1, :ps2, :ps3)"_s,
                          v)
                    .lastInsertId);
        }
        // Only the update needs :id; the insert's map never holds it.
        v.insert(u"id"_s, *id);
        const QueryResult r =
            _db.query(u"UPDATE tarifs SET nom=:nom, categorie=:cat, unite=:unite, "
                      "emballage_id=:emb, stock_minimum=:smin, pv_standard=:pv, "
                      "pv_special1=:ps1, pv_special2=:ps2, pv_special3=:ps3 WHERE id=:id"_s,
                      v);
        // The server counts changed rows: saving unchanged values also changes none.
        if (r.affectedRows == 0 &&
            _db.query(u"SELECT id FROM tarifs WHERE id = :id"_s, {{u"id"_s, *id}}).isEmpty())
            return std::nullopt;
        // Reached when a row changed or the id exists with identical values, e.g. saving product 7
        // twice unchanged still answers 7.
        return *id;
    });
}

// A soft delete: only the actif flag changes, so journal rows and inventory lines still find the
// product, and getData leaves it out.
bool StockService::supprimerProduit(int produitId) {
    return proteger(nullptr, false, [&] {
        // True is answered whether or not a row had that id, since the affected count is not read.
        _db.query(u"UPDATE tarifs SET actif = 0 WHERE id = :id"_s, {{u"id"_s, produitId}});
        return true;
    });
}

// The flag is stored as 1 or 0. As in supprimerProduit, an unknown id still answers true.
bool StockService::setVenteADecouvert(int produitId, bool autorise) {
    return proteger("setVenteADecouvert error: ", false, [&] {
        _db.query(u"UPDATE tarifs SET vente_a_decouvert = :v WHERE id = :id"_s,
                  {{u"v"_s, autorise ? 1 : 0}, {u"id"_s, produitId}});
        return true;
    });
}

bool StockService::setTousVenteADecouvert(bool autorise) {
    return proteger("setTousVenteADecouvert error: ", false, [&] {
        // Inactive products keep whatever flag they had.
        _db.query(u"UPDATE tarifs SET vente_a_decouvert = :v WHERE actif = 1"_s,
                  {{u"v"_s, autorise ? 1 : 0}});
        return true;
    });
}

bool StockService::ajusterStockDirect(int produitId, double delta) {
    return proteger("ajusterStockDirect error: ", false, [&] {
        // Checked as a signed quantity, so negative corrections pass. Unlike mouvementRelatif, no
        // stock is read and no before or after figure exists.
        const double d = ValeursSaisies::quantiteSignee(delta, u"Correction du stock"_s);
        return _db.transaction([&](Connexion &cx) {
            // The product is checked on the transaction's connection before the update.
            ValeursSaisies::produitConnu(cx, produitId);
            cx.query(u"UPDATE tarifs SET stock_actuel = stock_actuel + :delta WHERE id = :id"_s,
                     {{u"delta"_s, d}, {u"id"_s, produitId}});
            return true;
        });
    });
}

// Loads in three queries rather than one per inventory: the products, the 20 newest inventories,
// then all their lines at once, grouped back by inventory id in memory.
std::optional<DonneesStock> StockService::getData() {
    return proteger(nullptr, std::optional<DonneesStock>(), [&] {
        DonneesStock d;
        d.produits =
            _db.query(u"SELECT * FROM tarifs WHERE actif = 1 ORDER BY categorie, nom"_s).rows;
        const QList<Row> inventaires =
            _db.query(u"SELECT * FROM inventaires ORDER BY created_at DESC, id DESC LIMIT 20"_s)
                .rows;
        // With no inventory the IN list below would be empty, which MySQL rejects, so the products
        // are answered alone.
        if (inventaires.isEmpty())
            return std::optional<DonneesStock>(d);

        // One named marker per inventory, e.g. three inventories give ":i0, :i1, :i2", with i0 to
        // i2 bound to their ids.
        QStringList marques;
        QVariantMap ids;
        for (qsizetype i = 0; i < inventaires.size(); ++i) {
            const QString nom = u"i"_s + QString::number(i);
            marques << u":"_s + nom;
            ids.insert(nom, RowReader::integer(inventaires.at(i), u"id"_s));
        }
        const QList<Row> lignes =
            _db.query(u"SELECT li.*, COALESCE(t.nom, '') AS produit_nom, "
                      "COALESCE(t.unite, 'unité') AS produit_unite, "
                      "COALESCE(t.prix_achat, 0) AS prix_achat_moyen "
                      "FROM lignes_inventaire li LEFT JOIN tarifs t ON t.id = li.boisson_id "
                      "WHERE li.inventaire_id IN ("_s +
                          marques.join(u", "_s) + u") ORDER BY t.categorie, t.nom, li.id"_s,
                      ids)
                .rows;
        // Lines are grouped by inventory id. append keeps the query's order (category, name, line
        // id) within each group.
        QHash<qint64, QVariantList> parInventaire;
        for (const Row &l : lignes)
            parInventaire[RowReader::integer(l, u"inventaire_id"_s)].append(l);
        // inv is a copy so it can gain a "lignes" entry. value() gives an empty list to an
        // inventory without lines.
        for (Row inv : inventaires) {
            inv.insert(u"lignes"_s, parInventaire.value(RowReader::integer(inv, u"id"_s)));
            d.inventaires.append(inv);
        }
        return std::optional<DonneesStock>(d);
    });
}

// Six separate reads on _db, each a list per packaging type. Any failure answers the default
// CompteEmballage.
CompteEmballage StockService::getCompteEmballage() {
    return proteger("✗ getCompteEmballage: ", CompteEmballage(), [&] {
        CompteEmballage c;
        c.emballages = _db.query(u"SELECT id, nom, valeur FROM emballages WHERE actif = 1 "
                                 "AND type = 'emballage' ORDER BY nom"_s)
                           .rows;
        // Sums active products' stock per packaging type; products with no packaging id are left
        // out.
        c.boisson = _db.query(u"SELECT t.emballage_id, SUM(t.stock_actuel) AS quantite "
                              "FROM tarifs t WHERE t.actif = 1 AND t.emballage_id IS NOT NULL "
                              "GROUP BY t.emballage_id"_s)
                        .rows;
        // Only positive balances are summed, so a client who has given back more than they took
        // does not lower the total.
        c.clients = _db.query(u"SELECT emballage_id, SUM(quantite) AS quantite "
                              "FROM client_emballages WHERE quantite > 0 GROUP BY emballage_id"_s)
                        .rows;
        c.affinite = _db.query(u"SELECT emballage_id, SUM(quantite) AS quantite "
                               "FROM client_affinite_emballages WHERE quantite > 0 "
                               "GROUP BY emballage_id"_s)
                         .rows;
        // Every active palette is listed, even one with no stock row, which shows 0 through the
        // LEFT JOIN and COALESCE.
        c.palettes = _db.query(u"SELECT e.id, e.nom, e.valeur, COALESCE(se.qte_magasin, 0) "
                               "AS stock FROM emballages e LEFT JOIN stock_emballages se "
                               "ON se.emballage_id = e.id WHERE e.actif = 1 "
                               "AND e.type = 'palette' ORDER BY e.nom"_s)
                         .rows;
        // Only packaging with a positive quantity in the shop is listed.
        c.stock = _db.query(u"SELECT emballage_id, qte_magasin AS quantite FROM stock_emballages "
                            "WHERE qte_magasin > 0"_s)
                      .rows;
        return c;
    });
}
