#pragma once

#include "core/utils/formatters.h"

#include <QString>
#include <initializer_list>

// How a page shows what its own read answered. Each load keeps the failure text of its read
// (empty when the server answered), and what it shows follows that alone: a failed load is
// never taken for a shop without data.
namespace Lecture {

// Stands for a count or a sum that could not be read.
inline QString tiret() {
    return QStringLiteral("—");
}

// A count or a sum: `texte` when its read answered, "—" when it failed (`echec` not empty).
inline QString compte(const QString &echec, const QString &texte) {
    return echec.isEmpty() ? texte : tiret();
}

// A count inside a sentence ("%1 retour(s)"): the number, or "—" when its read failed.
inline QString nombre(const QString &echec, qsizetype n) {
    return compte(echec, QString::number(n));
}

// A sum of money ("12 500 FCFA"), or "—" when its read failed.
inline QString montant(const QString &echec, double valeur) {
    return compte(echec, Formatters::montant(valeur));
}

// The text of an empty list: its own when its read answered no rows, the failure's when the
// read failed.
inline QString vide(const QString &echec, const QString &texte) {
    return echec.isEmpty() ? texte : echec;
}

// The first failure among a load's reads, empty when they all answered.
inline QString premierEchec(std::initializer_list<QString> echecs) {
    for (const QString &e : echecs)
        if (!e.isEmpty())
            return e;
    return {};
}

} // namespace Lecture
