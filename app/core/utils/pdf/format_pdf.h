#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

// A page format of the documents: paper size, orientation and margins in points.
struct FormatPdf {
    static constexpr qreal deuxCentimetres = 56.69;

    QPageSize::PageSizeId taille = QPageSize::A4;
    bool paysage = false;
    QMarginsF marges{deuxCentimetres, deuxCentimetres, deuxCentimetres, deuxCentimetres};

    // "A5" gives A5; any other name gives A4, the shop's default.
    static FormatPdf depuisNom(const QString &nom, bool paysage = false);
    QString nom() const;
    // Page size as laid out, width and height swapped in landscape.
    QSizeF taillePoints() const;
    // The layout handed to the writer: no margins there, the helper keeps them itself
    // so that footers can be drawn inside the bottom margin.
    QPageLayout miseEnPageEcrivain() const;
};
