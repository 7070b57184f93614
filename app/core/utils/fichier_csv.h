#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The CSV files the program writes and reads: UTF-8 with a byte-order mark, ";" between
// fields, a line feed after every line, double quotes around a field that holds a ";", a
// double quote or a line feed (doubled inside). Reading follows RFC 4180 with ";" as the
// separator, so a quoted field may hold line breaks: what is written reads back the same.
namespace FichierCsv {

// One field as written: quoted when it holds ";", '"' or a line feed.
QString quoter(const QString &valeur);

// The whole file: the byte-order mark, then each line's fields quoted and joined by ";".
QByteArray ecrire(const QList<QStringList> &lignes);

// The records of a file's text (byte-order mark already dropped). A line feed, or a
// carriage return with the line feed after it, ends a record outside quotes; inside quotes
// every character is kept. A quote opens or closes quoting wherever it stands and is not
// kept, but two quotes inside quoting give one. A record whose text is only blanks is left
// out; the last one may end without a line feed.
QList<QStringList> lire(const QString &texte);

} // namespace FichierCsv
