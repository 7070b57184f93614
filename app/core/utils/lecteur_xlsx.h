#pragma once

#include <QList>
#include <QString>
#include <stdexcept>
#include <utility>

// The rows of the first sheet of an xlsx workbook, each cell's raw text as stored ("12"
// stays "12", a date stays its serial number): shared and inline strings are resolved, and
// each cell keeps its column from its reference. Rows come in the file's order; a row the
// file leaves out is not among them. Rows are sparse: a cell far to the right, or a row far
// down, costs what its own text costs.
//
// A workbook is a zip archive whose parts may inflate a thousandfold: a part past 64 MiB
// once inflated (counted as it inflates, whatever its header says), a sheet past 1,048,576
// rows or a reference past column XFD or row 1,048,576 is refused.
namespace LecteurXlsx {

class Erreur : public std::runtime_error {
public:
    explicit Erreur(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The cells of one row that hold a value, in the file's order: (column index, 0 for "A";
// text). When a column comes twice, the later one counts.
using Ligne = QList<std::pair<int, QString>>;

// Throws Erreur when the file is missing, no zip archive, no workbook with a sheet, or past
// the limits above.
QList<Ligne> premiereFeuille(const QString &chemin);

// The column index (0 for "A") of a cell reference such as "AB12"; -1 when it has no letters.
int colonne(const QString &reference);

} // namespace LecteurXlsx
