#pragma once

#include <QString>
#include <QStringList>

// The outcome of one file import (or one phase of the legacy migration): rows stored, rows
// skipped without error, and one line per failed row.
struct ImportResult {
    int inseres = 0;
    int ignores = 0;
    QStringList erreurs{};
    // Skipped rows the user should hear of, each named with why ("Ligne 4 : …"): a duplicate,
    // an account left as a user edited it.
    QStringList ignoresNommes{};
    // Accounts an earlier run had created from a name alone, filled in from their own row.
    QStringList completes{};

    static const ImportResult vide;
    // A result whose only line is `erreur`: nothing could be read or stored.
    static ImportResult echec(const QString &erreur) {
        ImportResult r;
        r.erreurs << erreur;
        return r;
    }
};

inline const ImportResult ImportResult::vide{};
