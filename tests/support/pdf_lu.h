#pragma once

#include <QBuffer>
#include <QPdfDocument>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A PDF read back with Qt Pdf, as a reader of the document would see it.
struct PdfLu {
    QBuffer tampon;
    QPdfDocument document;

    explicit PdfLu(const QByteArray &pdf) {
        tampon.setData(pdf);
        tampon.open(QIODevice::ReadOnly);
        document.load(&tampon);
    }
    bool pret() const { return document.status() == QPdfDocument::Status::Ready; }
    int pages() const { return document.pageCount(); }
    QSizeF taille(int page) const { return document.pagePointSize(page); }
    QString texte(int page) { return document.getAllText(page).text(); }
    // Every page's text, one line break after each.
    QString toutLeTexte() {
        QString t;
        for (int p = 0; p < pages(); ++p)
            t += texte(p) + u'\n';
        return t;
    }
    // Where `mot` is drawn on `page`; empty when it is not there.
    QRectF cadre(int page, const QString &mot) {
        const int i = texte(page).indexOf(mot);
        return i < 0 ? QRectF()
                     : document.getSelectionAtIndex(page, i, int(mot.size())).boundingRectangle();
    }
};
