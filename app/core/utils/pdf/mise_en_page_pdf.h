#pragma once

#include "format_pdf.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;
class QPaintDevice;

// The paging state of a document while its blocks are laid out: each page is kept as a
// list of drawing steps, so the total page count is known before anything is drawn and
// footers can say "Page n / N" in one pass.
class MiseEnPagePdf {
public:
    using Trace = std::function<void(QPainter &)>;

    // One wrapped line of text, measured on the writer.
    struct LigneTexte {
        QString texte;
        qreal largeur = 0;
        qreal ascent = 0;
        qreal hauteur = 0;
        qreal taille = 0; // the point size it is drawn at when smaller than its font's
    };

    MiseEnPagePdf(const FormatPdf &format, const QPaintDevice *appareil, const QFont &normale,
                  const QFont &grasse);

    QRectF zone() const { return _zone; } // writing area of every page
    qreal y() const { return _y; }
    qreal restant() const { return _zone.bottom() - _y; }
    // At the top of the page's content, under its running header when it has one.
    bool enHautDePage() const { return _y <= _hautContenu; }
    void avancer(qreal hauteur) { _y += hauteur; }
    void nouvellePage();
    // Laid out at the top of every page that nouvellePage() opens, before its content.
    void setEnTetePages(std::function<void(MiseEnPagePdf &)> entete) {
        _enTetePages = std::move(entete);
    }
    void tracer(Trace trace) { _pages.last().append(std::move(trace)); }
    const QList<QList<Trace>> &pages() const { return _pages; }
    const QPaintDevice *device() const { return _appareil; }

    // The smallest size a name, a word or a date is drawn at: under it a printed page cannot
    // be read. A text asked for smaller is drawn at this size.
    static constexpr qreal tailleLisible = 6;
    // What ends a text cut short, after its stored start.
    static constexpr QChar suspension{0x2026}; // « … »
    // Whether `texte` is a figure: an amount, a quantity or a number, with its sign, group
    // separators and decimals, maybe a unit after it ("12 500 FCFA", "-35 000", "12,5 %").
    // A figure is never cut nor broken over two lines: it is drawn whole, smaller if need be,
    // with no lower limit. Anything else (a name, a word, a date) is a text.
    static bool estChiffre(const QString &texte);

    QFont police(bool gras, qreal taille) const;
    // Breaks `texte` into lines no wider than `largeur`, only between words; "\n" forces a
    // break. A figure keeps to one line. A word too wide for the width even alone on its line
    // is drawn smaller, a text never under tailleLisible; a text still too wide at that size
    // is cut there with « … ». With `maxLignes` (none when 0) or `hauteurMax` (no limit when 0)
    // the lines that do not fit are left out and the last one kept ends with « … ».
    QList<LigneTexte> couper(const QString &texte, const QFont &police, qreal largeur,
                             int maxLignes = 0, qreal hauteurMax = 0) const;
    // A text meant for one line: whole at its size when it fits, else smaller, down to
    // tailleLisible. Still too wide at that size, it wraps there between words within
    // `hauteurMax` (no limit when 0), and what does not fit is cut with « … ». A figure stays
    // on its one line, smaller.
    QList<LigneTexte> couperSurUneLigne(const QString &texte, const QFont &police, qreal largeur,
                                        qreal hauteurMax = 0) const;
    // Makes `ligne` smaller, whole, when it is wider than `largeur`, down to `plancher` at
    // most: it may still be wider then.
    void reduire(LigneTexte &ligne, const QFont &police, qreal largeur, qreal plancher = 1) const;
    static qreal hauteur(const QList<LigneTexte> &lignes);
    // Draws lines laid out by couper() from the top of `cadre`, each aligned in its width.
    static void dessiner(QPainter &p, const QList<LigneTexte> &lignes, const QFont &police,
                         const QColor &couleur, const QRectF &cadre, Qt::Alignment alignement);

private:
    struct LigneBrute;
    QList<LigneBrute> lignesBrutes(const QString &texte, const QFont &police, qreal largeur,
                                   bool retourALaLigne) const;
    qreal mesurer(const QString &texte, const QFont &police) const;
    // `ligne` becomes the longest start of `texte` followed by « … » that fits `largeur` at
    // the line's size, its first character at least (then maybe wider than `largeur`).
    void suspendre(LigneTexte &ligne, const QString &texte, const QFont &police,
                   qreal largeur) const;

    QRectF _zone;
    qreal _y;
    qreal _hautContenu;
    std::function<void(MiseEnPagePdf &)> _enTetePages;
    const QPaintDevice *_appareil;
    QFont _normale;
    QFont _grasse;
    QList<QList<Trace>> _pages;
};
