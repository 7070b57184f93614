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

    QFont police(bool gras, qreal taille) const;
    // Breaks `texte` into lines no wider than `largeur`, only between words; "\n" forces a
    // break. A word too wide for the width even alone on its line is drawn whole, smaller.
    QList<LigneTexte> couper(const QString &texte, const QFont &police, qreal largeur) const;
    // Makes `ligne` smaller, whole, when it is wider than `largeur`.
    void reduire(LigneTexte &ligne, const QFont &police, qreal largeur) const;
    static qreal hauteur(const QList<LigneTexte> &lignes);
    // Draws lines laid out by couper() from the top of `cadre`, each aligned in its width.
    static void dessiner(QPainter &p, const QList<LigneTexte> &lignes, const QFont &police,
                         const QColor &couleur, const QRectF &cadre, Qt::Alignment alignement);

private:
    qreal mesurer(const QString &texte, const QFont &police) const;

    QRectF _zone;
    qreal _y;
    qreal _hautContenu;
    std::function<void(MiseEnPagePdf &)> _enTetePages;
    const QPaintDevice *_appareil;
    QFont _normale;
    QFont _grasse;
    QList<QList<Trace>> _pages;
};
