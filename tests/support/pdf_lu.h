#pragma once

#include <QBuffer>
#include <QList>
#include <QPdfDocument>
#include <QRectF>
#include <QRegularExpression>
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
    // Where each occurrence of the figure `nombre` is drawn on `page`, not counting a match
    // inside a longer figure. Its group separators may read as blanks or, in a figure drawn
    // smaller, not at all.
    QList<QRectF> cadresNombre(int page, const QString &nombre) {
        QString motif;
        for (const QChar c : nombre)
            motif += c.isSpace() ? QStringLiteral("[ \\x{202F}\\x{00A0}]?")
                                 : QRegularExpression::escape(QString(c));
        const QRegularExpression re(QStringLiteral("(?<!\\d)") + motif +
                                    QStringLiteral("(?![\\d,])"));
        QList<QRectF> cadres;
        for (const QRegularExpressionMatch &m : re.globalMatch(texte(page)))
            cadres << document
                          .getSelectionAtIndex(page, int(m.capturedStart()),
                                               int(m.capturedLength()))
                          .boundingRectangle();
        return cadres;
    }
    // Where `mot` is drawn on `page`; empty when it is not there.
    QRectF cadre(int page, const QString &mot) {
        const int i = texte(page).indexOf(mot);
        return i < 0 ? QRectF()
                     : document.getSelectionAtIndex(page, i, int(mot.size())).boundingRectangle();
    }
};
