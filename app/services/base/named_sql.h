#pragma once

#include <QString>
#include <QStringList>

// A statement written with `:name` placeholders, turned into the `?` form the client
// binds by position. A name may appear several times. Quoted text, quoted identifiers,
// comments and the `:=` operator are left alone, so values are never pasted into SQL.
struct NamedSql {
    QString positional;
    QStringList names; // one entry per `?`, in order

    static NamedSql parse(const QString &sql);
};
