/*
 * Read-only table with one extra trailing column for each row's action buttons. remplir writes the
 * text items, accentuer bolds and tints a cell, and setActions fills the last column. Once
 * setLargeurs has given base widths, appliquerLargeurs shares the viewport's width between the
 * text columns again after each fill, resize and widening accent.
 */
#include "table_liste.h"

#include "teinte_cellule.h"

#include "core/theme/material_icons.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>

TableListe::TableListe(const QStringList &entetes, const QList<Qt::Alignment> &alignements,
                       QWidget *parent)
    : QTableWidget(0, int(entetes.size()) + 1, parent) {
    QStringList titres = entetes;
    titres << QString();
    setColonnes(titres, alignements);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setShowGrid(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(40);
    QHeaderView *h = horizontalHeader();
    h->setHighlightSections(false);
    h->setSectionResizeMode(QHeaderView::Stretch);
    // The action column is held at 80px while the others stretch, until setLargeurs switches every
    // column to fixed.
    h->setSectionResizeMode(int(entetes.size()), QHeaderView::Fixed);
    h->resizeSection(int(entetes.size()), 80);
}

void TableListe::setColonnes(const QStringList &entetes, const QList<Qt::Alignment> &alignements) {
    _alignements = alignements;
    setColumnCount(int(entetes.size()));
    setHorizontalHeaderLabels(entetes);
    // A heading stands where its values stand, not centred far from them.
    for (int c = 0; c < entetes.size(); ++c)
        if (QTableWidgetItem *h = horizontalHeaderItem(c))
            h->setTextAlignment((alignements.value(c, Qt::AlignLeft) & Qt::AlignHorizontal_Mask) |
                                Qt::AlignVCenter);
}

void TableListe::setLargeurs(const QList<int> &largeurs) {
    _largeurs = largeurs;
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    appliquerLargeurs();
}

void TableListe::resizeEvent(QResizeEvent *event) {
    QTableWidget::resizeEvent(event);
    appliquerLargeurs();
}

int TableListe::besoin(int colonne) const {
    if (isColumnHidden(colonne))
        return 0;
    // A column needs the wider of its widest cell and its heading; a hidden column needs nothing.
    return qMax(sizeHintForColumn(colonne), horizontalHeader()->sectionSizeHint(colonne));
}

void TableListe::appliquerLargeurs() {
    if (_largeurs.isEmpty())
        return;
    // Only columns that have a base width are laid out, and the last of them is treated as the
    // action column, given exactly its base.
    const int n = int(qMin(_largeurs.size(), qsizetype(columnCount())));
    const int action = _largeurs.last();
    const int place = viewport()->width() - action;
    // Each text column wants its base width or its widest text, whichever is more.
    QList<int> base, besoins;
    int totalBase = 0, totalBesoin = 0;
    for (int c = 0; c < n - 1; ++c) {
        const int b = isColumnHidden(c) ? 0 : _largeurs[c];
        base << b;
        besoins << qMax(b, besoin(c));
        totalBase += b;
        totalBesoin += besoins.last();
    }
    // Widths start at the bases; when place does not exceed their total, no column grows and the
    // table scrolls sideways.
    QList<int> largeurs = base;
    // Example: bases 100 and 200, needs 150 and 200, place 450: the total need of 350 leaves 100,
    // shared as 100/300 and 200/300, giving 150+33=183 and 200+66=266.
    if (place >= totalBesoin) {
        // Everything shows whole; the spare room goes in proportion to the base widths.
        const double reste = place - totalBesoin;
        for (int c = 0; c < n - 1; ++c)
            largeurs[c] = besoins[c] + int(reste * base[c] / qMax(1, totalBase));
    } else if (place > totalBase) {
        // Not enough for all: the room beyond the bases makes whole the columns that lack the
        // least first, so a short word never elides for the sake of a long description.
        QList<int> ordre;
        for (int c = 0; c < n - 1; ++c)
            ordre << c;
        // Columns are served smallest shortfall first: with place 260, bases 100 and 100 and needs
        // 120 and 200, the first gets its 20 and the second the remaining 40, ending at 120 and
        // 140.
        std::ranges::sort(ordre, {}, [&](int c) { return besoins[c] - base[c]; });
        int reste = place - totalBase;
        for (int c : ordre) {
            const int part = qMin(reste, besoins[c] - base[c]);
            largeurs[c] += part;
            reste -= part;
        }
    }
    for (int c = 0; c < n - 1; ++c)
        horizontalHeader()->resizeSection(c, largeurs[c]);
    if (n > 0)
        horizontalHeader()->resizeSection(n - 1, action);
}

void TableListe::remplir(const QList<QStringList> &lignes) {
    clearContents();
    setRowCount(int(lignes.size()));
    for (int l = 0; l < lignes.size(); ++l)
        for (int c = 0; c < lignes[l].size(); ++c) {
            auto *item = new QTableWidgetItem(lignes[l][c]);
            item->setTextAlignment(_alignements.value(c, Qt::AlignLeft) | Qt::AlignVCenter);
            // Texts are elided on the right, so the tooltip carries the whole text.
            item->setToolTip(lignes[l][c]);
            setItem(l, c, item);
        }
    // New texts change what each column needs, so the widths are worked out again.
    appliquerLargeurs();
}

void TableListe::accentuer(int ligne, int colonne, const std::optional<CouleurTheme> &couleur) {
    // A cell with no item, such as an action cell, is left alone.
    QTableWidgetItem *i = item(ligne, colonne);
    if (!i)
        return;
    QFont f = i->font();
    f.setBold(true);
    i->setFont(f);
    if (couleur)
        TeinteCellule::texte(i, *couleur);
    // Bold text is wider: widen its column only when it no longer shows whole.
    if (!_largeurs.isEmpty() && sizeHintForIndex(indexFromItem(i)).width() > columnWidth(colonne))
        appliquerLargeurs();
}

void TableListe::setActions(int ligne, const QList<QToolButton *> &boutons) {
    // The table takes ownership of the cell widget once it is set; the stretch pushes the buttons
    // to the right.
    auto *cellule = new QWidget;
    auto *h = new QHBoxLayout(cellule);
    h->setContentsMargins(4, 0, 4, 0);
    h->setSpacing(2);
    h->addStretch();
    for (QToolButton *b : boutons)
        h->addWidget(b);
    setCellWidget(ligne, columnCount() - 1, cellule);
}

QToolButton *TableListe::boutonAction(const QString &icone, const QString &infobulle,
                                      const QColor &couleur, const QString &nom) {
    QToolButton *b = boutonAction(icone, infobulle, CouleurTheme(couleur), nom);
    // Builds the button through the theme-colour overload, then sets the icon again from the plain
    // colour.
    b->setIcon(MaterialIcons::icone(icone, couleur, 18));
    return b;
}

QToolButton *TableListe::boutonAction(const QString &icone, const QString &infobulle,
                                      const CouleurTheme &couleur, const QString &nom) {
    auto *b = new QToolButton;
    b->setObjectName(nom);
    b->setIcon(MaterialIcons::icone(icone, couleur, 18));
    b->setToolTip(infobulle);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
