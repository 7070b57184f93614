/*
 * Implements the column readers every record builder uses. Each one converts through text, so a
 * driver value of any type reads the same, and a missing or null value becomes none, the caller's
 * default, 0 or false. The plain readers are built on the OrNone ones, with requiredInt throwing
 * where integer gives 0. dateTimeOrNone tries the hand-written server format before the slower Qt
 * format parsers.
 */
#include "row_reader.h"

#include <QTimeZone>
#include <cmath>

namespace RowReader {

bool isNull(const Row &row, const QString &column) {
    auto it = row.constFind(column);
    return it == row.constEnd() || it->isNull();
}

QVariant first(const Row &row, std::initializer_list<QString> columns) {
    for (const QString &c : columns) {
        auto it = row.constFind(c);
        if (it != row.constEnd() && !it->isNull())
            return *it;
    }
    return QVariant();
}

QString text(const QVariant &value, const QString &fallback) {
    return value.isNull() ? fallback : value.toString();
}

QString text(const Row &row, const QString &column, const QString &fallback) {
    return text(row.value(column), fallback);
}

std::optional<QString> textOrNone(const Row &row, const QString &column) {
    if (isNull(row, column))
        return std::nullopt;
    return row.value(column).toString();
}

std::optional<qint64> integerOrNone(const QVariant &value) {
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    // Blanks around the digits are allowed, so " 42 " reads 42; "4.0" and "12abc" fail toLongLong
    // and give none.
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<qint64> integerOrNone(const Row &row, const QString &column) {
    return integerOrNone(row.value(column));
}

qint64 integer(const QVariant &value) {
    return integerOrNone(value).value_or(0);
}

qint64 integer(const Row &row, const QString &column) {
    return integer(row.value(column));
}

qint64 requiredInt(const Row &row, const QString &column) {
    const auto n = integerOrNone(row.value(column));
    if (!n)
        throw RecordReadError(QStringLiteral("Colonne %1 illisible").arg(column));
    return *n;
}

std::optional<double> realOrNone(const QVariant &value) {
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<double> realOrNone(const Row &row, const QString &column) {
    return realOrNone(row.value(column));
}

double real(const QVariant &value) {
    return realOrNone(value).value_or(0.0);
}

double real(const Row &row, const QString &column) {
    return real(row.value(column));
}

bool flag(const QVariant &value) {
    // Compared as text: "1" and the integer 1 are true, while "true", "2" and "01" are false.
    return !value.isNull() && value.toString() == QLatin1String("1");
}

bool flag(const Row &row, const QString &column) {
    return flag(row.value(column));
}

bool flagNullOn(const Row &row, const QString &column) {
    return isNull(row, column) || flag(row, column);
}

std::optional<DateHeure> dateHeureServeur(QStringView t) {
    // Accepts exactly 19 characters, or at least 21 with a dot at index 19; a bare trailing dot
    // (20 characters) is refused.
    if (t.size() < 19 || (t.size() > 19 && (t.size() < 21 || t.at(19) != u'.')))
        return std::nullopt;
    if (t.at(4) != u'-' || t.at(7) != u'-' || t.at(10) != u' ' || t.at(13) != u':' ||
        t.at(16) != u':')
        return std::nullopt;
    // Reads a fixed run of ASCII digits as a number, giving -1 as soon as one character is not a
    // digit.
    const auto nombre = [&t](qsizetype debut, qsizetype longueur) {
        int v = 0;
        for (qsizetype i = debut; i < debut + longueur; ++i) {
            const char16_t c = t.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    DateHeure d{
        nombre(0, 4), nombre(5, 2), nombre(8, 2), nombre(11, 2), nombre(14, 2), nombre(17, 2), 0};
    if (t.size() > 19) {
        // Microseconds and the like: milliseconds are what a QTime keeps.
        const qsizetype chiffres = t.size() - 20;
        // More than nine fraction digits are refused, which also keeps the int built up by nombre
        // from overflowing.
        if (chiffres > 9)
            return std::nullopt;
        // The whole fraction is read only to check that it is all digits; just its first three
        // digits are kept.
        const int fraction = nombre(20, chiffres);
        if (fraction < 0)
            return std::nullopt;
        d.milli = nombre(20, qMin<qsizetype>(chiffres, 3));
        for (qsizetype i = chiffres; i < 3; ++i)
            d.milli *= 10;
    }
    if (!QDate::isValid(d.annee, d.mois, d.jour) ||
        !QTime::isValid(d.heure, d.minute, d.seconde, d.milli))
        return std::nullopt;
    return d;
}

std::optional<QDateTime> dateTimeOrNone(const QVariant &value) {
    if (value.isNull())
        return std::nullopt;
    const QString s = value.toString().trimmed();
    if (s.isEmpty())
        return std::nullopt;
    if (const std::optional<DateHeure> d = dateHeureServeur(s)) {
        const QDateTime dt(QDate(d->annee, d->mois, d->jour),
                           QTime(d->heure, d->minute, d->seconde, d->milli));
        if (dt.isValid())
            return dt;
    }
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        return std::nullopt;
    // A text with an offset or "Z" parses in that zone and is shifted to the workstation's local
    // time; a text without a zone is kept as read.
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toLocalTime();
    return dt;
}

std::optional<QDateTime> dateTimeOrNone(const Row &row, const QString &column) {
    return dateTimeOrNone(row.value(column));
}

QString datePart(const QVariant &value) {
    const QString s = text(value);
    // Without a blank the whole text comes back, so a bare date or an ISO text with "T" is
    // returned unchanged.
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    return blank < 0 ? s : s.left(blank);
}

QList<Row> rows(const Row &row, const QString &key) {
    QList<Row> out;
    const QVariant v = row.value(key);
    if (v.isNull())
        return out;
    const QVariantList list = v.toList();
    out.reserve(list.size());
    for (const QVariant &e : list)
        out.append(e.toMap());
    return out;
}

std::optional<int> intOrNone(const Row &row, const QString &column) {
    const auto n = integerOrNone(row, column);
    if (!n)
        return std::nullopt;
    return static_cast<int>(*n);
}

int roundedReal(const Row &row, const QString &column) {
    // std::lround sends halves away from zero: 2.5 gives 3 and -2.5 gives -3; a missing or
    // unreadable value gives 0.
    return static_cast<int>(std::lround(real(row, column)));
}

} // namespace RowReader
