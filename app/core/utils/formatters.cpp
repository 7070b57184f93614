#include "formatters.h"

#include <QLocale>
#include <cmath>

#include <cmath>

QString Formatters::grouperChiffres(QStringView digits, QChar separator) {
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(separator);
        out.append(digits[i]);
    }
    return out;
}

QString Formatters::montant(double amount) {
    static const QString devise = QString(espaceInsecable) + QStringLiteral("FCFA");

    if (std::isnan(amount))
        return QStringLiteral("NaN") + devise;

    // std::round rounds halves away from zero, and unlike floor(x + 0.5) it is exact
    // for values just below a half.
    const double arrondi = std::round(amount);
    // Decided on the rounded value, so -0.4 shows as "0" rather than "-0".
    const QString signe = arrondi < 0 ? QStringLiteral("-") : QString();

    if (std::isinf(arrondi))
        return signe + QChar(0x221E) + devise;

    // Printing the double itself (not a 64-bit integer) keeps amounts beyond the
    // integer range from overflowing.
    const QString chiffres = QString::number(std::fabs(arrondi), 'f', 0);
    return signe + grouperChiffres(chiffres, separateurMilliers) + devise;
}

QString Formatters::nombre(double valeur) {
    const double arrondi = std::round(valeur);
    return QLocale(QLocale::French, QLocale::France).toString(arrondi == 0 ? 0.0 : arrondi, 'f', 0);
}

QString Formatters::quantite(double valeur) {
    const QLocale fr(QLocale::French, QLocale::France);
    QString t = fr.toString(valeur, 'f', 2);
    const QString virgule = fr.decimalPoint();
    if (t.contains(virgule)) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(virgule))
            t.chop(virgule.size());
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}
