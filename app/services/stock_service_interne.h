#pragma once

// Shared by the source files of StockService only.

#include "services/protection.h"

#include <QDebug>
#include <QString>
#include <QVariantMap>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace stock_interne {

// A refusal raised inside a transaction: everything is rolled back and the operation
// answers its failure value, logging the text.
class Refus : public std::runtime_error {
public:
    explicit Refus(const QString &message) : std::runtime_error(message.toStdString()) {}
};

using protection::proteger;

// Money compared and stored to the cent, so that sums of doubles never refuse an
// amount equal to a total or move a balance by a rounding residue.
inline double auCentime(double montant) {
    return std::round(montant * 100.0) / 100.0;
}

// A value of a line map handed in by a screen (number or text); 0 when missing or unreadable.
inline double nombre(const QVariantMap &m, const QString &cle) {
    bool ok = false;
    const double d = m.value(cle).toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

inline int entier(const QVariantMap &m, const QString &cle) {
    bool ok = false;
    const int n = m.value(cle).toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A day given by a screen; an empty text is no day.
inline QVariant jour(const QString &date) {
    return date.trimmed().isEmpty() ? QVariant() : QVariant(date.trimmed());
}

} // namespace stock_interne
