// The stock's costs on a real server:
//  1. single-product movements through StockService::saveMouvement against the same
//     statements (the signed-in user's right and the stock read under lock included) sent in
//     the same transactions
//     through the MariaDB C client directly;
//  2. the drinks flow (RapportsService::getProduitsSortis) over a year of sale lines.
// Run through scripts/bench, which starts a private server.
#include "client_direct.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/stock/rapports_service.h"
#include "services/stock/stock_service.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mysql.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The movement's statements through the C client, prepared once, values bound, the
// stock read back as text: what the service's layer does, without the layer.
struct Direct : ClientDirect {
    // Statement handles prepared once in the constructor and reused by every movement, so each
    // call only binds and executes.
    MYSQL_STMT *droit = nullptr, *connu = nullptr, *sel = nullptr, *upd = nullptr, *ins = nullptr;

    // The statements are prepared in the order mouvement runs them: right, product, locked read,
    // update, journal insert.
    explicit Direct(const ParametresConnexion &p) : ClientDirect(p) {
        droit = prepare("SELECT role, permissions, actif FROM utilisateurs WHERE id = ?");
        connu = prepare("SELECT id FROM tarifs WHERE id = ?");
        sel = prepare("SELECT stock_actuel FROM tarifs WHERE id = ? FOR UPDATE");
        upd = prepare("UPDATE tarifs SET stock_actuel = stock_actuel + ? WHERE id = ?");
        ins = prepare("INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, "
                      "prix_unitaire, montant, stock_avant, stock_apres, motif, reference, "
                      "created_by, retrait_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    }
    // FOR UPDATE inside mouvement's transaction locks the product row until the COMMIT.
    double lireStock(long long id) {
        MYSQL_BIND p = ll(&id);
        mysql_stmt_bind_param(sel, &p);
        if (mysql_stmt_execute(sel))
            die("select", mysql_stmt_error(sel));
        // The stock comes back as text. buffer_length keeps one byte free for the terminator
        // written below.
        char buf[128];
        unsigned long len = 0;
        my_bool estNul = 0;
        MYSQL_BIND r{};
        r.buffer_type = MYSQL_TYPE_STRING;
        r.buffer = buf;
        r.buffer_length = sizeof buf - 1;
        r.length = &len;
        r.is_null = &estNul;
        // The row is buffered client-side before binding and fetching.
        mysql_stmt_store_result(sel);
        mysql_stmt_bind_result(sel, &r);
        double stock = 0;
        // No row or a NULL value leaves the stock at 0. Otherwise atof parses the text, e.g.
        // "12.000" gives 12.0.
        if (mysql_stmt_fetch(sel) == 0 && !estNul) {
            // len is the full length even when truncated, so the terminator index is clamped to
            // 127.
            buf[std::min<unsigned long>(len, sizeof buf - 1)] = '\0';
            stock = std::atof(buf);
        }
        // Freeing the result leaves the statement ready for the next movement.
        mysql_stmt_free_result(sel);
        return stock;
    }
    // The signed-in user's account as stored, as the service reads it before every write.
    void verifierDroit(long long user) {
        MYSQL_BIND p = ll(&user);
        mysql_stmt_bind_param(droit, &p);
        if (mysql_stmt_execute(droit))
            die("droit", mysql_stmt_error(droit));
        mysql_stmt_store_result(droit);
        // The account must match exactly one row.
        if (mysql_stmt_num_rows(droit) != 1)
            die("droit", "no user");
        mysql_stmt_free_result(droit);
    }
    // The product's existence, as the service checks it before moving its stock.
    void verifierProduit(long long id) {
        MYSQL_BIND p = ll(&id);
        mysql_stmt_bind_param(connu, &p);
        if (mysql_stmt_execute(connu))
            die("select", mysql_stmt_error(connu));
        mysql_stmt_store_result(connu);
        // The product must exist as exactly one row before its stock is touched.
        if (mysql_stmt_num_rows(connu) != 1)
            die("select", "unknown product");
        mysql_stmt_free_result(connu);
    }
    // Worked case: stock 10, type "sortie", qte 1 gives delta −1 and apres 9. Only "entree" adds;
    // every other type subtracts.
    double mouvement(long long id, long long user, const char *type, double qte) {
        debutTransaction();
        verifierDroit(user);
        verifierProduit(id);
        double avant = lireStock(id);
        double delta = std::strcmp(type, "entree") == 0 ? qte : -qte;
        double apres = avant + delta;
        // Bound in the UPDATE's placeholder order: the delta, then the id.
        MYSQL_BIND pu[2] = {dbl(&delta), ll(&id)};
        mysql_stmt_bind_param(upd, pu);
        if (mysql_stmt_execute(upd))
            die("update", mysql_stmt_error(upd));
        double zero = 0;
        // Prices and amounts are bound to zero, the reference and retrait_id to NULL, and the
        // motif is "bench". Stock before and after come from the locked read.
        MYSQL_BIND pi[11] = {ll(&id),    str(type),   dbl(&qte),   dbl(&zero),
                             dbl(&zero), dbl(&avant), dbl(&apres), str("bench"),
                             nul(),      ll(&user),   nul()};
        mysql_stmt_bind_param(ins, pi);
        if (mysql_stmt_execute(ins))
            die("insert", mysql_stmt_error(ins));
        // The commit ends the transaction and releases the row lock taken by lireStock.
        exec("COMMIT");
        return apres;
    }
};

double secondes(const QElapsedTimer &t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// A year of trade: 300 products in six categories, 50 000 sales of four lines each (one
// in twenty cancelled), their journal rows, defective withdrawals, transfers and orders.
void semerUneAnnee(DatabaseService &db) {
    // ELT is 1-based, so 1 + seq % 6 picks one of the six categories. Prices run from 500 to 1 450
    // in steps of 50, and every product starts with 1 000 in stock.
    db.query(u"INSERT INTO tarifs (nom, categorie, pv_standard, stock_actuel) "
             "SELECT CONCAT('Produit ', seq), ELT(1 + seq % 6, 'biere', 'eau', 'vin', 'jus', "
             "'sucrerie', 'whisky'), 500 + (seq % 20) * 50, 1000 FROM seq_1_to_300"_s);
    // Sales are 630 s apart from a fixed start. 50 000 × 630 s is about 364.6 days, so all fall in
    // the year queried below.
    db.query(u"INSERT INTO folios (statut, montant_total, created_at) "
             "SELECT IF(seq % 20 = 0, 'annule', 'ferme'), 0, "
             "'2025-01-01' + INTERVAL seq * 630 SECOND FROM seq_1_to_50000"_s);
    // Four lines per sale, 200 000 in all. Worked case for sale 1, seq 1: product 1 + 20 % 300 =
    // 21, quantity 3, price 600, amount 1 800.
    db.query(u"INSERT INTO folio_lignes (folio_id, boisson_id, type, description, quantite, "
             "prix_unitaire, montant) "
             "SELECT f.id, 1 + (f.id * 7 + s.seq * 13) % 300, 'boisson', 'x', "
             "1 + (f.id + s.seq) % 12, 500 + ((f.id + s.seq) % 4) * 50, "
             "(1 + (f.id + s.seq) % 12) * (500 + ((f.id + s.seq) % 4) * 50) "
             "FROM folios f JOIN seq_1_to_4 s"_s);
    // One outgoing journal row per sale line, carrying the sale's time and a reference built from
    // its id.
    db.query(u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, motif, "
             "reference, created_at) SELECT fl.boisson_id, 'sortie', fl.quantite, 'Vente', "
             "CONCAT('F#', f.id), f.created_at FROM folio_lignes fl "
             "JOIN folios f ON f.id = fl.folio_id"_s);
    // 6 000 other movements rotate through three kinds, five minutes apart, every tenth cancelled.
    db.query(u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, statut, "
             "created_at) SELECT 1 + seq % 300, ELT(1 + seq % 3, 'defectueux', "
             "'transfert_sortie', 'transfert_entree'), 1 + seq % 5, "
             "IF(seq % 10 = 0, 'annule', 'actif'), '2025-01-01' + INTERVAL seq * 5 MINUTE "
             "FROM seq_1_to_6000"_s);
    // 480 orders 18 hours apart (8 640 hours, 360 days), every tenth cancelled.
    db.query(u"INSERT INTO approvisionnements (fournisseur_id, statut, date_livraison, "
             "created_at) SELECT 1, IF(seq % 10 = 0, 'annule', 'recu'), "
             "'2025-01-01' + INTERVAL seq * 18 HOUR, '2025-01-01' + INTERVAL seq * 18 HOUR "
             "FROM seq_1_to_480"_s);
    // Ten lines per order, 24 units ordered and received, unit prices 310 to 400.
    db.query(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id, quantite, "
             "qte_recue, prix_unitaire, montant) SELECT a.id, 1 + (a.id * 11 + s.seq) % 300, "
             "24, 24, 300 + s.seq * 10, 24 * (300 + s.seq * 10) "
             "FROM approvisionnements a JOIN seq_1_to_10 s"_s);
    db.query(u"ANALYZE TABLE folios, folio_lignes, mouvements_stock, tarifs"_s);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The movement count comes from the first argument, 5 000 by default.
    const int mouvements = argc > 1 ? std::atoi(argv[1]) : 5000;
    TestDatabase::preparer(u"bench_stock"_s);
    DatabaseService &db = TestDatabase::service();
    // The traced correction is the super administrator's.
    AuthService auth(db);
    // The service's writes run under this session's super administrator.
    SessionTest::ouvrir(auth, {.role = u"super_admin"_s});
    StockService service(db, auth);
    RapportsService rapports(db);
    // A product made for the run, starting at stock 0. Both paths move this same row.
    const qint64 id =
        db.query(u"INSERT INTO tarifs (nom, stock_actuel) VALUES ('Bench', 0)"_s).lastInsertId;
    Direct direct(TestDatabase::parametres());

    // Odd indexes add one unit and even ones remove one, on both paths, so the stock goes back and
    // forth instead of drifting.
    const auto [svc, dir] = alterner(
        mouvements,
        [&](int i) {
            if (!service.saveMouvement(u"bench"_s, static_cast<int>(id),
                                       i % 2 ? u"entree"_s : u"sortie"_s, 1.0))
                die("saveMouvement", "failed");
        },
        [&](int i) { direct.mouvement(id, 1, i % 2 ? "entree" : "sortie", 1.0); });
    std::printf("saveMouvement x%d: StockService %.3f s, C client %.3f s, ratio %.3f "
                "(target <= 1.2)\n",
                mouvements, svc, dir, svc / dir);

    TestDatabase::vider();
    QElapsedTimer seed;
    seed.start();
    // The year is seeded after the movement comparison and timed on its own.
    semerUneAnnee(db);
    const qint64 lignes =
        db.query(u"SELECT COUNT(*) AS n FROM folio_lignes"_s).first().value(u"n"_s).toLongLong();
    std::printf("seeded %lld sale lines in %.1f s\n", lignes, secondes(seed));

    // Six runs per setting. With the first dropped, five remain and index 2 is their median. tout
    // drives three of the source flags; the last is always true.
    const auto mesurer = [&](const char *nom, bool tout) {
        std::vector<double> ms;
        int categories = 0;
        for (int i = 0; i < 6; ++i) {
            QElapsedTimer t;
            t.start();
            const QList<ProduitSortiCategorie> r = *rapports.getProduitsSortis(
                u"2025-01-01"_s, u"2025-12-31"_s, tout, tout, tout, true);
            const double d = secondes(t) * 1000.0;
            if (i > 0) // the first run warms the buffer pool
                ms.push_back(d);
            // The category count printed is the last run's.
            categories = static_cast<int>(r.size());
        }
        std::sort(ms.begin(), ms.end());
        std::printf("getProduitsSortis, a year, %s: median %.0f ms, max %.0f ms, %d categories "
                    "(target < 300 ms)\n",
                    nom, ms[ms.size() / 2], ms.back(), categories);
    };
    // The sales-only setting is measured first, then all four sources with the tables already read
    // once.
    mesurer("sales only", false);
    mesurer("all four sources", true);
    return 0;
}
