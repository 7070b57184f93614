/*
 * Maps a format name to a page size, then derives the page's size in points and the layout given
 * to the PDF writer.
 */
#include "format_pdf.h"

// Case and surrounding blanks are ignored, so " a5 " gives A5.
FormatPdf FormatPdf::depuisNom(const QString &nom, bool paysage) {
    FormatPdf f;
    f.taille = nom.trimmed().compare(QStringLiteral("A5"), Qt::CaseInsensitive) == 0
                   ? QPageSize::A5
                   : QPageSize::A4;
    f.paysage = paysage;
    return f;
}

QString FormatPdf::nom() const {
    return taille == QPageSize::A5 ? QStringLiteral("A5") : QStringLiteral("A4");
}

QSizeF FormatPdf::taillePoints() const {
    const QSizeF s = QPageSize(taille).size(QPageSize::Point);
    return paysage ? s.transposed() : s;
}

bool FormatPdf::auMoinsLarge(qreal points) const {
    // Half a point of slack: a page measuring 595 still counts as at least largeurA4 (595.28)
    // wide.
    return taillePoints().width() >= points - 0.5;
}

QPageLayout FormatPdf::miseEnPageEcrivain() const {
    return QPageLayout(QPageSize(taille), paysage ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
}
