#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

// A page format of the documents: paper size, orientation and margins in points.
struct FormatPdf {
    static constexpr qreal deuxCentimetres = 56.69;
    // An A4 page's sides in points.
    static constexpr qreal largeurA4 = 595.28;
    static constexpr qreal hauteurA4 = 841.89;

    QPageSize::PageSizeId taille = QPageSize::A4;
    bool paysage = false;
    QMarginsF marges{deuxCentimetres, deuxCentimetres, deuxCentimetres, deuxCentimetres};

    // "A5" gives A5; any other name gives A4, the shop's default.
    static FormatPdf depuisNom(const QString &nom, bool paysage = false);
    QString nom() const;
    // Page size as laid out, width and height swapped in landscape, in whole points (A4 is
    // 595 × 842).
    QSizeF taillePoints() const;
    // Whether the page is at least `points` wide (e.g. largeurA4, for the large sizes of a
    // paper), its whole points against the exact measure.
    bool auMoinsLarge(qreal points) const;
    // The layout handed to the writer: no margins there, the helper keeps them itself
    // so that footers can be drawn inside the bottom margin.
    QPageLayout miseEnPageEcrivain() const;
};
