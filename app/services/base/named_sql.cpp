/*
 * Turns `:name` placeholders into `?` in one left-to-right pass, adding each name to `names` in
 * order. Quoted runs and comments are copied whole, so a colon inside them is never taken for a
 * placeholder. For example, `a = :x AND b = ':y' OR c = :x` gives `a = ? AND b = ':y' OR c = ?`
 * with names x, x.
 */
#include "named_sql.h"

namespace {
bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
} // namespace

NamedSql NamedSql::parse(const QString &sql) {
    NamedSql out;
    out.positional.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // Copy the quoted run whole; backslash escapes and doubled quotes stay inside it.
            const qsizetype start = i++;
            while (i < n) {
                const QChar d = sql.at(i);
                // Inside single or double quotes a backslash skips the next character, so
                // `'it\'s'` does not end at its middle quote; backquoted names have no such
                // escape.
                if (d == QLatin1Char('\\') && c != QLatin1Char('`') && i + 1 < n) {
                    i += 2;
                    continue;
                }
                ++i;
                if (d == c) {
                    // A doubled quote such as `''` stands for one quote and keeps the run open.
                    if (i < n && sql.at(i) == c) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            out.positional += QStringView(sql).mid(start, i - start);
            continue;
        }
        // `--` opens a comment only when whitespace follows, so `a--1` stays an expression; the
        // comment stops before its newline, which is copied next.
        if (c == QLatin1Char('-') && i + 2 < n && sql.at(i + 1) == QLatin1Char('-') &&
            sql.at(i + 2).isSpace()) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out.positional += QStringView(sql).mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out.positional += QStringView(sql).mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out.positional += QStringView(sql).mid(i, stop - i);
            i = stop;
            continue;
        }
        // A name right after another colon, as in `::x`, is not a placeholder.
        if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1)) &&
            (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            out.names.append(sql.mid(i + 1, j - i - 1));
            out.positional += QLatin1Char('?');
            i = j;
            continue;
        }
        out.positional += c;
        ++i;
    }
    return out;
}
