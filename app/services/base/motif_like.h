#pragma once

#include <QString>

// A LIKE search for text typed by a user: the pattern matches the text anywhere, its `%`, `_`
// and `\` taken as ordinary characters. The SQL writes `LIKE :motif ESCAPE '!'`: an escape
// character that means the same under every sql_mode.
namespace MotifLike {
QString contient(const QString &texte);
} // namespace MotifLike
