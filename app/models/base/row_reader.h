#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <stdexcept>

// A result row as the database layer hands it over: column name -> text, or a null
// QVariant for SQL NULL; a column the query did not select is absent.
using Row = QVariantMap;

// Raised by a record reader when a required column is missing or unreadable; the
// listing operations catch it and answer an empty list.
class RecordReadError : public std::runtime_error {
public:
    explicit RecordReadError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The read rules shared by every record reader. Values from the database are plain
// decimal text; a missing or null value never throws except in requiredInt.
namespace RowReader {

// True when the column is missing or SQL NULL.
bool isNull(const Row &row, const QString &column);

// The value of the first of the given columns that is present and not null
// ("A, else B"); a null QVariant when none is.
QVariant first(const Row &row, std::initializer_list<QString> columns);

// Text; the given default when missing or null.
QString text(const Row &row, const QString &column, const QString &fallback = QString());
QString text(const QVariant &value, const QString &fallback = QString());
std::optional<QString> textOrNone(const Row &row, const QString &column);

// Integer parsed from the text; 0 when missing, null or not an integer.
qint64 integer(const Row &row, const QString &column);
qint64 integer(const QVariant &value);
std::optional<qint64> integerOrNone(const Row &row, const QString &column);
std::optional<qint64> integerOrNone(const QVariant &value);
// Throws RecordReadError when missing, null or not an integer.
qint64 requiredInt(const Row &row, const QString &column);

// Decimal parsed from the text (surrounding blanks allowed); 0 when missing, null or not a number.
double real(const Row &row, const QString &column);
double real(const QVariant &value);
std::optional<double> realOrNone(const Row &row, const QString &column);
std::optional<double> realOrNone(const QVariant &value);

// True only when the text is exactly "1".
bool flag(const Row &row, const QString &column);
bool flag(const QVariant &value);
// True when missing or null, or when the text is exactly "1".
bool flagNullOn(const Row &row, const QString &column);

// Local date-time from "yyyy-MM-dd HH:mm:ss" or ISO 8601 (with "T", optional zone);
// none when missing, null or unreadable.
std::optional<QDateTime> dateTimeOrNone(const Row &row, const QString &column);

// The fields of the server's own "yyyy-MM-dd HH:mm:ss[.ffffff]", checked (a real day and
// time); none for any other text. Read by hand: parsing with a format string per value made
// lists of tens of thousands of rows slow.
struct DateHeure {
    int annee = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0, milli = 0;
};
std::optional<DateHeure> dateHeureServeur(QStringView texte);
std::optional<QDateTime> dateTimeOrNone(const QVariant &value);

// The text up to its first blank ("yyyy-MM-dd" out of "yyyy-MM-dd HH:mm:ss").
QString datePart(const QVariant &value);

// A nested list of rows placed in the parent row under a key; empty when missing or null.
QList<Row> rows(const Row &row, const QString &key);

// Integer or none narrowed to int, for the record fields typed int.
std::optional<int> intOrNone(const Row &row, const QString &column);

// Read as real, then rounded to the nearest whole number, halves away from zero.
int roundedReal(const Row &row, const QString &column);

} // namespace RowReader
