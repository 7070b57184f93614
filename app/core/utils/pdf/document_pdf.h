#pragma once

#include "format_pdf.h"
#include "table_pdf.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

class MiseEnPagePdf;
class QPaintDevice;
class QPainter;

struct StyleTexte {
    qreal taille = 10;
    bool gras = false;
    Qt::Alignment alignement = Qt::AlignLeft;
    QColor couleur{0x1C, 0x2B, 0x3A};
    qreal espaceApres = 4;
};

// A document laid out top to bottom from blocks (titles, text, key/value lines, images,
// tables), flowing onto new pages as needed, each page numbered "Page n / N" in its
// bottom margin. Every PDF of the program is written through it; it may be used from a
// worker thread.
class DocumentPdf {
public:
    explicit DocumentPdf(const FormatPdf &format = FormatPdf());

    const FormatPdf &format() const { return _format; }
    // The faces of loadPdfFont() unless others are given.
    void setPolices(const QFont &normale, const QFont &grasse);
    void setTitre(const QString &titre) { _titre = titre; } // the file's own title
    void setNumerotation(bool numeroter) { _numerotation = numeroter; }
    // A footer of the document's own in place of "Page n / N": its text for page n of N,
    // aligned across the writing area, under a rule of `filet` points (none when 0).
    void setPied(std::function<QString(int page, int pages)> texte, Qt::Alignment alignement,
                 qreal filet = 0) {
        _textePied = std::move(texte);
        _alignementPied = alignement;
        _filetPied = filet;
    }
    // Size and colour of the "Page n / N" footers.
    void setStylePied(qreal taille, const QColor &couleur) {
        _taillePied = taille;
        _couleurPied = couleur;
    }

    // A bold heading, never left alone at the bottom of a page.
    DocumentPdf &titre(const QString &texte, Qt::Alignment alignement = Qt::AlignLeft,
                       qreal taille = 15);
    DocumentPdf &texte(const QString &texte, const StyleTexte &style = StyleTexte());
    // "Clé" in bold in a column of `largeurCle` points, the value beside it.
    DocumentPdf &cleValeur(const QString &cle, const QString &valeur, qreal largeurCle = 110,
                           qreal taille = 10);
    DocumentPdf &image(const QImage &image, const QSizeF &taille,
                       Qt::Alignment alignement = Qt::AlignLeft);
    DocumentPdf &espace(qreal points);
    // A rule across the writing area, taking its own thickness in height.
    DocumentPdf &filet(qreal epaisseur = 1, const QColor &couleur = Qt::black);
    DocumentPdf &sautDePage();
    // A flexible space: the blocks that follow are pushed down to the foot of the page
    // when they fit on one page together (a receipt's totals at the bottom of its sheet).
    DocumentPdf &ressort();
    DocumentPdf &table(const TablePdf &table);
    // A block drawn by the caller across the writing area: `hauteur` measures it (it never
    // breaks over a page), `dessiner` draws it in the box it is given.
    using Dessin = std::function<void(QPainter &)>;
    DocumentPdf &dessin(std::function<qreal(const MiseEnPagePdf &)> hauteur,
                        std::function<Dessin(const MiseEnPagePdf &, const QRectF &)> preparer);

    // The blocks added so far head every page: laid out first, and again at the top of
    // each page that follows.
    DocumentPdf &repeterEnTete() {
        _blocsEnTete = _blocs.size();
        return *this;
    }
    // Blocks that close every page, at the foot of its writing area and above its page
    // number: `pied` adds them to the document it is handed, with the calls above. They are
    // the same on every page, and the pages' content stops above them.
    DocumentPdf &piedDePages(const std::function<void(DocumentPdf &)> &pied);

    // Lays the document out and answers the PDF file's bytes.
    QByteArray pdf() const;

private:
    struct Bloc {
        std::function<qreal(const MiseEnPagePdf &)> hauteurDebut;
        std::function<void(MiseEnPagePdf &)> placer;
        bool garderAvecSuivant = false;
        bool ressort = false;
    };

    void placer(MiseEnPagePdf &mp, qsizetype debut, const FormatPdf &corps) const;
    qreal hauteurDeLaFin(const QPaintDevice *appareil, qsizetype debut,
                         const FormatPdf &corps) const;
    qreal hauteurPied(const QPaintDevice *appareil) const;
    QList<Dessin> tracerPied(const QPaintDevice *appareil, qreal hauteur) const;

    FormatPdf _format;
    QFont _normale;
    QFont _grasse;
    QString _titre;
    bool _numerotation = true;
    qsizetype _blocsEnTete = 0;
    std::function<QString(int, int)> _textePied;
    Qt::Alignment _alignementPied = Qt::AlignHCenter;
    qreal _filetPied = 0;
    qreal _taillePied;
    QColor _couleurPied;
    QList<Bloc> _blocs;
    QList<Bloc> _blocsPied;
};
