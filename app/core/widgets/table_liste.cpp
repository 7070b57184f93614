#include "table_liste.h"

#include "core/theme/material_icons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>

TableListe::TableListe(const QStringList &entetes, const QList<Qt::Alignment> &alignements,
                       QWidget *parent)
    : QTableWidget(0, int(entetes.size()) + 1, parent), _alignements(alignements) {
    QStringList titres = entetes;
    titres << QString();
    setHorizontalHeaderLabels(titres);
    for (int c = 0; c < entetes.size(); ++c)
        if (QTableWidgetItem *h = horizontalHeaderItem(c))
            h->setTextAlignment(alignements.value(c, Qt::AlignLeft) | Qt::AlignVCenter);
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
    h->setSectionResizeMode(int(entetes.size()), QHeaderView::Fixed);
    h->resizeSection(int(entetes.size()), 80);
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

void TableListe::appliquerLargeurs() {
    if (_largeurs.isEmpty())
        return;
    int base = 0;
    for (int l : _largeurs)
        base += l;
    const int action = _largeurs.last();
    const double facteur = qMax(1.0, double(viewport()->width() - action) / qMax(1, base - action));
    for (int c = 0; c < _largeurs.size() && c < columnCount(); ++c)
        horizontalHeader()->resizeSection(
            c, c == _largeurs.size() - 1 ? action : int(_largeurs[c] * facteur));
}

void TableListe::remplir(const QList<QStringList> &lignes) {
    clearContents();
    setRowCount(int(lignes.size()));
    for (int l = 0; l < lignes.size(); ++l)
        for (int c = 0; c < lignes[l].size(); ++c) {
            auto *item = new QTableWidgetItem(lignes[l][c]);
            item->setTextAlignment(_alignements.value(c, Qt::AlignLeft) | Qt::AlignVCenter);
            item->setToolTip(lignes[l][c]);
            setItem(l, c, item);
        }
}

void TableListe::accentuer(int ligne, int colonne, const QColor &couleur) {
    QTableWidgetItem *i = item(ligne, colonne);
    if (!i)
        return;
    QFont f = i->font();
    f.setBold(true);
    i->setFont(f);
    if (couleur.isValid())
        i->setForeground(couleur);
}

void TableListe::setActions(int ligne, const QList<QToolButton *> &boutons) {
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
