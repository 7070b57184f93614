#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// How amounts look on screen. The shop's currency has no subunit, so amounts are
// always shown whole.
class Formatters {
public:
    // "1 250 000 FCFA": rounded half away from zero, U+202F between groups of three
    // digits, "-" in front of a negative amount, U+00A0 before the currency sign.
    static QString montant(double amount);

    // Report figures in the French locale: amounts as "#,##0" (halves away from zero),
    // quantities as "#,##0.##"; never "-0".
    static QString nombre(double valeur);
    static QString quantite(double valeur);

    // Joins a run of ASCII digits in groups of three from the right.
    static QString grouperChiffres(QStringView digits, QChar separator);

    static constexpr QChar separateurMilliers{0x202F}; // narrow no-break space
    static constexpr QChar espaceInsecable{0x00A0};    // no-break space
};
