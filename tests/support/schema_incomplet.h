#pragma once

#include "support/test_database.h"

#include <QString>

// A table, or one column of it, hidden from the program (renamed with "_absente" by the
// server's administrator) while `cacher` holds, so that the reads naming it fail as on a
// broken schema; put back by `remettre`, or when the guard goes.
class SchemaIncomplet {
public:
    explicit SchemaIncomplet(const QString &table, const QString &colonne = QString())
        : _table(table), _colonne(colonne), _base(TestDatabase::base()) {}
    ~SchemaIncomplet() {
        if (_cache)
            remettre();
    }
    SchemaIncomplet(const SchemaIncomplet &) = delete;
    SchemaIncomplet &operator=(const SchemaIncomplet &) = delete;

    void cacher() { renommer(true); }
    void remettre() { renommer(false); }

private:
    void renommer(bool cacher) {
        const QString nom = _colonne.isEmpty() ? _table : _colonne;
        const QString absent = nom + QStringLiteral("_absente");
        const QString de = cacher ? nom : absent;
        const QString vers = cacher ? absent : nom;
        TestDatabase::admin(_colonne.isEmpty()
                                ? QStringLiteral("RENAME TABLE `%1` TO `%2`").arg(de, vers)
                                : QStringLiteral("ALTER TABLE `%1` RENAME COLUMN `%2` TO `%3`")
                                      .arg(_table, de, vers),
                            _base);
        _cache = cacher;
    }

    QString _table;
    QString _colonne;
    QString _base;
    bool _cache = false;
};
