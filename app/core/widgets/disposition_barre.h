#pragma once

#include <QLayout>
#include <QList>

// The layout of a toolbar: a left group (search, filters, chips) and a right group (the
// actions) on one line while they fit, with the free room between them. When they do not,
// the left group wraps onto further lines and the right group, kept whole, ends the last
// line or takes one of its own, still at the right: nothing is cut, nothing overlaps. Every
// control of the bar can be given one height, so chips and buttons line up.
class DispositionBarre : public QLayout {
public:
    explicit DispositionBarre(QWidget *parent = nullptr, int espacement = 8);
    ~DispositionBarre() override;

    void ajouterGauche(QWidget *w);
    void ajouterDroite(QWidget *w);
    // 0: each control keeps its own height.
    void setHauteurControles(int hauteur);
    // Centred: each line is centred as a whole and the right group follows the left one
    // instead of keeping to the right edge (a bar that the screen wants in its middle).
    void setCentree(bool centree);

    void addItem(QLayoutItem *item) override; // to the left group
    int count() const override { return int(_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Element {
        QLayoutItem *item;
        bool droite;
    };
    QSize taille(const QLayoutItem *item) const;
    // Lays the items in `rect` (or only measures); answers the height used.
    int disposer(const QRect &rect, bool appliquer) const;

    QList<Element> _items;
    int _espacement;
    int _hauteurControles = 0;
    bool _centree = false;
};
