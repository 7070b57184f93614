// Compares DatabaseService with the MariaDB C client used directly, on the same server
// and the same statements: a stock write transaction and a read by primary key.
// Run through scripts/bench, which starts a private server.
#include "client_direct.h"
#include "services/base/database_service.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mysql.h>
#include <vector>

namespace {

// The same three statements as the DatabaseService versions below, with positional ? parameters in
// the same order.
const char *kUpdate = "UPDATE tarifs SET stock_actuel = stock_actuel + ? WHERE id = ?";
const char *kInsert = "INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, "
                      "stock_avant, stock_apres, motif, created_by) VALUES (?, ?, ?, ?, ?, ?, ?)";
const char *kSelect = "SELECT * FROM tarifs WHERE id = ?";

// Prepares its three statements once in the constructor and reuses them, so the timed loops
// measure execution rather than preparation.
struct Direct : ClientDirect {
    MYSQL_STMT *upd = nullptr, *ins = nullptr, *sel = nullptr;

    explicit Direct(const ParametresConnexion &p) : ClientDirect(p) {
        upd = prepare(kUpdate);
        ins = prepare(kInsert);
        sel = prepare(kSelect);
    }
    // Follows the same sequence as the service lambda: begin a transaction, update, insert the
    // movement, commit. Any failed execute ends the run.
    void ecrire(long long id, double qte) {
        debutTransaction();
        MYSQL_BIND pu[2] = {dbl(&qte), ll(&id)};
        mysql_stmt_bind_param(upd, pu);
        if (mysql_stmt_execute(upd))
            die("update", mysql_stmt_error(upd));
        // With qte at 1 these are the same values the service side binds: before 0, after 1, user
        // 1.
        double avant = 0, apres = qte;
        long long user = 1;
        MYSQL_BIND pi[7] = {ll(&id),     str("entree"), dbl(&qte), dbl(&avant),
                            dbl(&apres), str("bench"),  ll(&user)};
        mysql_stmt_bind_param(ins, pi);
        if (mysql_stmt_execute(ins))
            die("insert", mysql_stmt_error(ins));
        exec("COMMIT");
    }
    int lire(long long id) {
        MYSQL_BIND p = ll(&id);
        mysql_stmt_bind_param(sel, &p);
        if (mysql_stmt_execute(sel))
            die("select", mysql_stmt_error(sel));
        // The metadata is read only to get the column count n, then freed at once.
        MYSQL_RES *meta = mysql_stmt_result_metadata(sel);
        const unsigned n = mysql_num_fields(meta);
        mysql_free_result(meta);
        // Buffers the whole result on the client before binding and fetching.
        mysql_stmt_store_result(sel);
        // Every column is bound as a string into its own 128-byte slot, with its own length and
        // null flag.
        std::vector<MYSQL_BIND> cols(n);
        std::vector<char> buf(n * 128);
        std::vector<unsigned long> len(n);
        std::vector<my_bool> nul(n);
        for (unsigned i = 0; i < n; ++i) {
            cols[i] = MYSQL_BIND{};
            cols[i].buffer_type = MYSQL_TYPE_STRING;
            cols[i].buffer = &buf[i * 128];
            cols[i].buffer_length = 128;
            cols[i].length = &len[i];
            cols[i].is_null = &nul[i];
        }
        mysql_stmt_bind_result(sel, cols.data());
        int rows = 0;
        // Counts rows until mysql_stmt_fetch stops returning 0.
        while (mysql_stmt_fetch(sel) == 0)
            ++rows;
        // Releases the stored result so the same statement can be executed again on the next read.
        mysql_stmt_free_result(sel);
        return rows;
    }
};

double secondes(QElapsedTimer &t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Optional arguments set the write and read counts. Each round runs count / rounds operations
    // per side, so the default 5 000 writes gives 500 per side per round.
    const int ecritures = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int lectures = argc > 2 ? std::atoi(argv[2]) : 20000;
    TestDatabase::preparer(QStringLiteral("bench"));
    DatabaseService &db = TestDatabase::service();
    // One product row that every write and read on both sides targets.
    const qint64 id =
        db.query(QStringLiteral("INSERT INTO tarifs (nom, stock_actuel) VALUES ('Bench', 0)"))
            .lastInsertId;
    // The direct client connects with the same parameters as the service, so both talk to the same
    // server.
    Direct direct(TestDatabase::parametres());

    const QString update =
        QStringLiteral("UPDATE tarifs SET stock_actuel = stock_actuel + :delta WHERE id = :id");
    const QString insert = QStringLiteral(
        "INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, stock_avant, "
        "stock_apres, motif, created_by) VALUES (:id, :type, :qte, :avant, :apres, :motif, "
        ":user)");
    const QString select = QStringLiteral("SELECT * FROM tarifs WHERE id = :id");

    // Alternate rounds so that both sides see the same server state and disk. Which side
    // goes first alternates too: the phase that follows a burst of writes meets the server
    // still flushing them, and neither side should always be that one.
    const int rounds = 10;
    double svcW = 0, dirW = 0, svcR = 0, dirR = 0;
    const auto ecrireService = [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < ecritures / rounds; ++i)
            db.transaction([&](Connexion &cx) {
                cx.query(update, {{"delta", 1.0}, {"id", id}});
                cx.query(insert, {{"id", id},
                                  {"type", QStringLiteral("entree")},
                                  {"qte", 1.0},
                                  {"avant", 0.0},
                                  {"apres", 1.0},
                                  {"motif", QStringLiteral("bench")},
                                  {"user", 1}});
            });
        svcW += secondes(t);
    };
    const auto ecrireDirect = [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < ecritures / rounds; ++i)
            direct.ecrire(id, 1.0);
        dirW += secondes(t);
    };
    const auto lireService = [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < lectures / rounds; ++i)
            if (db.query(select, {{"id", id}}).rows.size() != 1)
                die("read", "no row");
        svcR += secondes(t);
    };
    const auto lireDirect = [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < lectures / rounds; ++i)
            if (direct.lire(id) != 1)
                die("read", "no row");
        dirR += secondes(t);
    };
    // Even rounds run the service side first and odd rounds the direct side first, so over 10
    // rounds each side leads 5 times.
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            ecrireService();
            ecrireDirect();
            lireService();
            lireDirect();
        } else {
            ecrireDirect();
            ecrireService();
            lireDirect();
            lireService();
        }
    }
    // Opening a connection, as the program does at start and after a lost one.
    const int connexions = argc > 3 ? std::atoi(argv[3]) : 200;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < connexions; ++i) {
        // A new Connexion is created and opened on each pass, so each iteration opens its own
        // connection.
        Connexion cx(TestDatabase::parametres());
        const QString erreur = cx.ouvrir();
        if (!erreur.isEmpty())
            die("connect", qPrintable(erreur));
    }
    // Milliseconds per connection: total seconds × 1000 / count. For example, 0.4 s over 200
    // connections gives 2 ms.
    const double ouverture = secondes(t) * 1000 / connexions;

    // The ratio is service time over direct time, so a value above 1 means DatabaseService is
    // slower.
    std::printf("write transaction x%d: DatabaseService %.3f s, C client %.3f s, ratio %.3f "
                "(target <= 1.2)\n",
                ecritures, svcW, dirW, svcW / dirW);
    std::printf("read by key       x%d: DatabaseService %.3f s, C client %.3f s, ratio %.3f "
                "(target <= 1.2)\n",
                lectures, svcR, dirR, svcR / dirR);
    std::printf("connect           x%d: %.2f ms each\n", connexions, ouverture);
    return 0;
}
