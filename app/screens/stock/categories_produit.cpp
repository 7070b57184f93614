/*
 * Holds the fixed table of product category codes with their display labels, and maps a code back
 * to its label by a linear search of that table.
 */
#include "screens/stock/categories_produit.h"

const QList<QPair<QString, QString>> &CategoriesProduit::liste() {
    // A function-local static, built once on the first call; every caller gets a reference to the
    // same list.
    static const QList<QPair<QString, QString>> categories{
        {QStringLiteral("biere"), QStringLiteral("Bière")},
        {QStringLiteral("eau"), QStringLiteral("Eau")},
        {QStringLiteral("vin"), QStringLiteral("Vin")},
        {QStringLiteral("jus"), QStringLiteral("Jus")},
        {QStringLiteral("sucrerie"), QStringLiteral("Sucrerie")},
        {QStringLiteral("whisky"), QStringLiteral("Whisky")},
    };
    return categories;
}

QString CategoriesProduit::libelle(const QString &code) {
    if (code.isEmpty())
        return QStringLiteral("—");
    for (const auto &[c, l] : liste())
        if (c == code)
            return l;
    return code;
}
