/*
 * Defines the price and quantity limits and checks typed text against them. lire normalises spaces
 * and the decimal comma, checks the shape with a pattern and counts the significant digits on each
 * side of the point. It then checks the sign, and returns the value or the first check that
 * failed, with its message.
 */
#include "bornes_nombre.h"

#include <QRegularExpression>

BornesNombre BornesNombre::prix() {
    BornesNombre b;
    b.chiffresEntiers = 13;
    b.decimales = 2;
    b.negatif = false;
    b.messageNegatif = QStringLiteral("Le prix ne peut pas être négatif");
    return b;
}

BornesNombre BornesNombre::quantite() {
    BornesNombre b;
    b.chiffresEntiers = 12;
    b.decimales = 3;
    return b;
}

BornesNombre::Lecture BornesNombre::lire(const QString &texte, std::optional<double> siVide) const {
    QString t = texte.trimmed();
    // Ordinary, no-break and narrow no-break spaces are dropped: "1 234,50" becomes "1234.50".
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) {
        if (siVide)
            return {siVide, QString()};
        return {std::nullopt, QStringLiteral("Nombre invalide"), Refus::Illisible};
    }
    static const QRegularExpression forme(QStringLiteral(R"(^([+-]?)(\d*)(?:\.(\d*))?$)"));
    const QRegularExpressionMatch m = forme.match(t);
    // A lone sign, or a point with no digit on either side, is unreadable.
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return {std::nullopt, QStringLiteral("Nombre invalide"), Refus::Illisible};
    QString entiers = m.captured(2);
    // Leading and trailing zeros are not counted: "007.500" has one integer digit and one decimal.
    while (entiers.startsWith(QLatin1Char('0')))
        entiers.remove(0, 1);
    QString decim = m.captured(3);
    while (decim.endsWith(QLatin1Char('0')))
        decim.chop(1);
    if (entiers.size() > chiffresEntiers)
        return {std::nullopt, QStringLiteral("Nombre trop grand"), Refus::TropGrand};
    if (decim.size() > decimales)
        return {std::nullopt,
                decimales == 0 ? QStringLiteral("Nombre entier attendu")
                               : QStringLiteral("%1 décimales au plus").arg(decimales),
                Refus::TropDeDecimales};
    const double v = t.toDouble();
    if (v < 0 && !negatif)
        return {std::nullopt, messageNegatif, Refus::Negatif};
    // Returning 0.0 for zero turns "-0" into plain zero; "-0" also passes the sign check, since it
    // is not below zero.
    return {v == 0 ? 0.0 : v, QString(), Refus::Aucun};
}
