#pragma once

// The MariaDB C client used directly, as the benchmarks' reference: one connection with
// the same client options as the program's, prepared statements and value binders.
#include "services/base/connexion.h"

#include <QElapsedTimer>
#include <QUuid>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mysql.h>
#include <utility>

[[noreturn]] inline void die(const char *what, const char *err) {
    std::fprintf(stderr, "%s: %s\n", what, err);
    std::exit(1);
}

struct ClientDirect {
    MYSQL *m = mysql_init(nullptr);

    explicit ClientDirect(const ParametresConnexion &p) {
        // The same client options as the program's connection (TLS included), so only the
        // layer differs.
        const QString refus = Connexion::reglerClient(m, p);
        if (!refus.isEmpty())
            die("options", qPrintable(refus));
        if (!mysql_real_connect(m, p.hote.toUtf8().constData(), p.utilisateur.toUtf8().constData(),
                                p.motDePasse.toUtf8().constData(), p.base.toUtf8().constData(),
                                static_cast<unsigned>(p.port), nullptr, 0))
            die("connect", mysql_error(m));
    }
    MYSQL_STMT *prepare(const char *sql) {
        MYSQL_STMT *s = mysql_stmt_init(m);
        if (mysql_stmt_prepare(s, sql, static_cast<unsigned long>(std::strlen(sql))))
            die("prepare", mysql_stmt_error(s));
        return s;
    }
    void exec(const char *sql) {
        if (mysql_query(m, sql))
            die(sql, mysql_error(m));
    }
    static MYSQL_BIND ll(long long *v) {
        MYSQL_BIND b{};
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = v;
        return b;
    }
    static MYSQL_BIND dbl(double *v) {
        MYSQL_BIND b{};
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = v;
        return b;
    }
    static MYSQL_BIND str(const char *v) {
        MYSQL_BIND b{};
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = const_cast<char *>(v);
        b.buffer_length = static_cast<unsigned long>(std::strlen(v));
        return b;
    }
    static MYSQL_BIND nul() {
        MYSQL_BIND b{};
        b.buffer_type = MYSQL_TYPE_NULL;
        return b;
    }
    // START TRANSACTION and the operation record that the program writes first in each of
    // its transactions, so both sides send the same statements.
    void debutTransaction() {
        exec("START TRANSACTION");
        if (!operation)
            operation = prepare("INSERT INTO operations_validees (id) VALUES (?)");
        const QByteArray id = QUuid::createUuid().toString(QUuid::Id128).toLatin1();
        MYSQL_BIND b = str(id.constData());
        mysql_stmt_bind_param(operation, &b);
        if (mysql_stmt_execute(operation))
            die("operation", mysql_stmt_error(operation));
    }

private:
    MYSQL_STMT *operation = nullptr;
};

// Times `n` calls of the service side and of the direct side in alternating rounds, so
// that both see the same server state and disk; answers the seconds each side took.
// `service(i)` and `direct(i)` make call i.
template <typename Service, typename Direct>
std::pair<double, double> alterner(int n, Service &&service, Direct &&direct, int rounds = 10) {
    double svc = 0, dir = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n / rounds; ++i)
            service(i);
        svc += static_cast<double>(t.nsecsElapsed()) / 1e9;
        t.restart();
        for (int i = 0; i < n / rounds; ++i)
            direct(i);
        dir += static_cast<double>(t.nsecsElapsed()) / 1e9;
    }
    return {svc, dir};
}
