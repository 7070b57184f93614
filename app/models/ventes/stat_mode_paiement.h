#pragma once

#include <QColor>
#include <QString>

// Payments in one mode over the statistics period.
struct StatModePaiement {
    // Payment mode key: "especes" (or the older "cash"), "mobile", "carte", ...
    QString mode;
    double montant = 0.0;
    // Number of payments.
    int nb = 0;

    QString label() const;
    QColor couleur() const;
    // Material icon name (ligature of the icon font).
    QString icone() const;
};
