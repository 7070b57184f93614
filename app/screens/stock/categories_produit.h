#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The product categories, in the order every choice list shows them.
class CategoriesProduit {
public:
    // (code, label) pairs: biere Bière, eau Eau, vin Vin, jus Jus, sucrerie Sucrerie,
    // whisky Whisky.
    static const QList<QPair<QString, QString>> &liste();
    // The label of a known code; any other non-empty code unchanged; "—" for an empty one.
    static QString libelle(const QString &code);
};
