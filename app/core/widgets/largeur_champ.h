#pragma once

#include <QString>

class QLineEdit;

// Widths of number fields taken from their font, so that the widest value a field is
// expected to hold shows whole instead of scrolling out of sight.
namespace LargeurChamp {

// The widest quantity a cart line is expected to hold ("9 999,99").
QString quantiteType();
// The widest amount a cart line is expected to hold ("99 999 999").
QString montantType();

// The width `edit` needs to show `texte` whole: its padding, border, text margins
// (a suffix) and a caret's room included, as the field is styled now.
int pour(QLineEdit *edit, const QString &texte);

// Sets the field's minimum width to that width; a fixed width when `fixe`.
void ajuster(QLineEdit *edit, const QString &texte, bool fixe = false);

} // namespace LargeurChamp
