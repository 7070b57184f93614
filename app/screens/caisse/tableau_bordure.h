#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

// A bordered table of the daily report drawn as rows of cells: a shaded heading row, the
// rows, and an optional shaded total row. Each column has its alignment and its weight of
// the width (by default twice as much for names); figures are never cut, names that do not
// fit end with an ellipsis.
class TableauBordure : public QFrame {
    Q_OBJECT
public:
    TableauBordure(const QList<Qt::Alignment> &alignements, const QStringList &entetes,
                   const QList<QStringList> &lignes, const QStringList &total = {},
                   const QList<int> &flexes = {}, QWidget *parent = nullptr);

    // The text of a cell, heading row 0 (for the tests).
    QString texte(int ligne, int colonne) const;
    int nombreLignes() const { return int(_cellules.size()); }

private:
    QList<QStringList> _cellules;
};
