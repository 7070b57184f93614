#pragma once

#include <QString>
#include <QStringList>

// The outcome of one file import (or one phase of the legacy migration): rows stored, rows
// skipped without error, and one line per failed row.
struct ImportResult {
    int inseres = 0;
    int ignores = 0;
    QStringList erreurs;

    static const ImportResult vide;
};

inline const ImportResult ImportResult::vide{};
