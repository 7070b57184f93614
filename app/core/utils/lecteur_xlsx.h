#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The rows of the first sheet of an xlsx workbook, each cell's raw text as stored ("12"
// stays "12", a date stays its serial number): shared and inline strings are resolved, and
// a row's cells are placed by their column letters, an absent cell giving the empty text.
// Rows come in the file's order; a row the file leaves out is not among them.
namespace LecteurXlsx {

class Erreur : public std::runtime_error {
public:
    explicit Erreur(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Throws Erreur when the file is missing, no zip archive, or no workbook with a sheet.
QList<QStringList> premiereFeuille(const QString &chemin);

// The column index (0 for "A") of a cell reference such as "AB12"; -1 when it has no letters.
int colonne(const QString &reference);

} // namespace LecteurXlsx
