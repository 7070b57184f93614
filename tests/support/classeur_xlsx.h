#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Small xlsx workbooks written for the tests and benchmarks, with what a spreadsheet
// program writes: a workbook, its relationships, shared strings and one or more sheets.
namespace ClasseurXlsx {

// A workbook whose sheets hold the given <sheetData> contents (the first one is the first
// sheet of the workbook, though stored under the name of the last), with `partagees` as
// the shared strings.
void ecrire(const QString &chemin, const QStringList &feuilles, const QStringList &partagees);

// A workbook of one sheet holding `lignes`: cells that read as numbers are stored as
// numbers, the others as shared strings; empty cells are left out.
void ecrireTableau(const QString &chemin, const QList<QStringList> &lignes);

// A workbook of one sheet, without shared strings, whose <sheetData> holds `donnees` as
// given, of any size. When `tailleAnnoncee` is not negative the archive declares that size
// for the sheet in place of its real one.
void ecrireFeuilleBrute(const QString &chemin, const QByteArray &donnees,
                        qint64 tailleAnnoncee = -1);

// The reference of a cell ("B3") from its column index (0 for A) and row number.
QString reference(int colonne, int ligne);

} // namespace ClasseurXlsx
