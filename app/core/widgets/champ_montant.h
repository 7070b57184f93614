#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// A money field: digits only, grouped by thousands while typing, right-aligned, with its
// currency (or another suffix) shown at its right end.
namespace ChampMontant {
QLineEdit *creer(const QString &suffixe = QStringLiteral("FCFA"), QWidget *parent = nullptr);
} // namespace ChampMontant
