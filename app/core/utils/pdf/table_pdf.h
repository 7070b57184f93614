#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class MiseEnPagePdf;

// One cell of a table; it may span several columns and several rows.
struct CellulePdf {
    CellulePdf(const QString &texte = QString(), int colonnes = 1, int lignes = 1)
        : texte(texte), colonnes(colonnes), lignes(lignes) {}

    QString texte;
    int colonnes = 1;
    int lignes = 1;
    std::optional<Qt::Alignment> alignement; // the column's when not set
    bool gras = false;
    QColor fond;      // the table's (zebra) when not set
    QColor couleur;   // the table's text colour when not set
    qreal taille = 0; // the table's font size when 0
    // No limit when 0; past the limit the text ends with « … ». With 1 the text keeps to one
    // line, smaller when too wide: a figure whole however small, a name, word or date not
    // under MiseEnPagePdf::tailleLisible, wrapping at that size where its rows have room
    // and cut with « … » where they have none.
    int maxLignes = 0;
    bool barre = false; // struck through (a cancelled entry)
    // A second, smaller line in the note colour under the text, e.g. "(suite)".
    QString note;
    // With maxLignes 1: a text too wide is cut at the cell's edge instead, at its size (a
    // name the layout cuts on purpose).
    bool rogner = false;

    // A cell of its own font size, bold or not.
    static CellulePdf enTaille(const QString &texte, qreal taille, bool gras = false) {
        CellulePdf c(texte);
        c.taille = taille;
        c.gras = gras;
        return c;
    }
    CellulePdf alignee(Qt::Alignment a) const {
        CellulePdf c = *this;
        c.alignement = a;
        return c;
    }
    CellulePdf enGras() const {
        CellulePdf c = *this;
        c.gras = true;
        return c;
    }
    CellulePdf surFond(const QColor &couleur) const {
        CellulePdf c = *this;
        c.fond = couleur;
        return c;
    }
};

struct StyleTablePdf {
    enum class Bordures { Grille, Horizontales, Aucune };

    qreal taillePolice = 9;
    qreal marge = 4; // inside each cell, in points
    QColor texte{0x1C, 0x2B, 0x3A};
    QColor fondEntete{0x1A, 0x3A, 0x5C};
    QColor texteEntete{Qt::white};
    QColor zebre{0xF0, 0xF4, 0xF8}; // every other body row; invalid for none
    QColor bordure{0xB8, 0xC2, 0xCF};
    QColor couleurNote{0x61, 0x61, 0x61};
    qreal epaisseurBordure = 0.5;
    Bordures bordures = Bordures::Grille;
    qreal espaceAvant = 6; // not at the top of a page
    qreal espaceApres = 10;
    // Off for a document whose heading row stands once, above the first rows only.
    bool repeterEntete = true;
};

// A table laid out across pages: the header rows are repeated at the top of each page
// (unless the style says otherwise),
// pages break between rows, and rows tied together by a merged cell stay on one page
// whenever they fit on one.
class TablePdf {
public:
    // A table without borders, fill or space around it, in black: it only places texts side
    // by side (header blocks, totals, signature lines).
    static TablePdf libre(qreal taillePolice, qreal marge = 0, qreal espace = 0);

    // A column taking a share of the width left by the fixed ones, in proportion to `poids`.
    TablePdf &colonne(qreal poids = 1, Qt::Alignment alignement = Qt::AlignLeft);
    // A column of a fixed width in points.
    TablePdf &colonneFixe(qreal points, Qt::Alignment alignement = Qt::AlignLeft);
    TablePdf &entete(const QStringList &textes);
    TablePdf &entete(const QList<CellulePdf> &cellules);
    TablePdf &ligne(const QStringList &textes);
    TablePdf &ligne(const QList<CellulePdf> &cellules);
    // Rows of a fixed height in points: they never grow, their texts keep to the lines they
    // have room for and end with « … » when cut.
    TablePdf &entete(const QList<CellulePdf> &cellules, qreal hauteur);
    TablePdf &ligne(const QList<CellulePdf> &cellules, qreal hauteur);

    StyleTablePdf &style() { return _style; }
    const StyleTablePdf &style() const { return _style; }
    int nombreLignes() const { return int(_lignes.size()); }

    // Height of the header and the first rows that must go with it: what a title above
    // the table needs under it so as not to be left alone at the bottom of a page.
    qreal hauteurDebut(const MiseEnPagePdf &mp) const;
    // Lays the table out from the pen position on.
    void placer(MiseEnPagePdf &mp) const;

private:
    struct Colonne {
        qreal valeur;
        bool fixe;
        Qt::Alignment alignement;
    };
    struct Calcul;
    Calcul calculer(const MiseEnPagePdf &mp) const;

    QList<Colonne> _colonnes;
    QList<QList<CellulePdf>> _entetes;
    QList<QList<CellulePdf>> _lignes;
    QList<qreal> _hauteursEntetes; // 0: as tall as the texts need
    QList<qreal> _hauteursLignes;
    StyleTablePdf _style;
};
