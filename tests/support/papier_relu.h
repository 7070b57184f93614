#pragma once

#include "models/parametres/config_cave.h"
#include "support/pdf_lu.h"

#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

// A paper read back as its reader sees it: where a stored name or figure stands, what of it
// is printed and at what size. A size is read from the height of the printed glyphs against
// the same text drawn at a known size with the program's own faces.
class PapierRelu {
public:
    explicit PapierRelu(const QByteArray &pdf) : _lu(pdf) {}

    // One place the stored name is printed: its printed pieces (blank-separated, with the
    // box of each), whether it is whole or cut with « … » after its stored start, or else
    // the text found there.
    struct Nom {
        int page = 0;
        bool entier = false;
        bool coupe = false;
        QString lu;
        QList<QPair<QString, QRectF>> morceaux;
    };
    // Every place, in the order of the text layer, where the name's stored start stands.
    QList<Nom> nom(const QString &stocke);

    // Every place the figure stands whole (see PdfLu::cadresNombre), with its size.
    struct Chiffre {
        int page = 0;
        QRectF cadre;
        qreal taille = 0;
    };
    QList<Chiffre> chiffre(const QString &nombre);

    // The size in points `texte` is printed at when its glyphs fill `cadre` (see tailleLue).
    qreal taille(const QString &texte, const QRectF &cadre);

    PdfLu &lu() { return _lu; }

private:
    PdfLu _lu;
};

// The size in points at which `texte` (a word, a name or a figure, found as
// PdfLu::cadresNombre finds it) is printed when the reader finds it in `cadre`, a box read
// back from a PDF's text layer: its height against the same text drawn at 10 points with the
// program's own faces, so that the shape of the glyphs counts for nothing. 0 when the text
// cannot be found in its reference.
qreal tailleLue(const QString &texte, const QRectF &cadre);

// The shop the printing tests print for, on paper `format` ("A4" or "A5").
ConfigCave caveDeTest(const QString &format);
