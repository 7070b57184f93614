/*
 * A toolbar layout: left-group widgets flow and wrap line by line, and right-group widgets end the
 * last line or take a line of their own. disposer() does all the work, only measuring for
 * heightForWidth() and also placing widgets from setGeometry(). Every size comes from taille(),
 * which forces the common control height when one is set. The items in _items carry their side and
 * belong to the layout.
 */
#include "disposition_barre.h"

#include <QWidget>
#include <QWidgetItem>

DispositionBarre::DispositionBarre(QWidget *parent, int espacement)
    : QLayout(parent), _espacement(espacement) {
    setContentsMargins(0, 0, 0, 0);
}

DispositionBarre::~DispositionBarre() {
    // takeAt(0) removes from the front until it returns null, so every item is deleted, those from
    // addItem() included; deleting a QWidgetItem leaves its widget alive.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void DispositionBarre::ajouterGauche(QWidget *w) {
    // Buttons of a toolbar are compact, to the one height of the bar's controls.
    w->setProperty("enBarre", true);
    addChildWidget(w);
    _items.append({new QWidgetItem(w), false});
    invalidate();
}

void DispositionBarre::ajouterDroite(QWidget *w) {
    w->setProperty("enBarre", true);
    addChildWidget(w);
    _items.append({new QWidgetItem(w), true});
    invalidate();
}

void DispositionBarre::setHauteurControles(int hauteur) {
    _hauteurControles = hauteur;
    invalidate();
}

void DispositionBarre::setCentree(bool centree) {
    _centree = centree;
    invalidate();
}

void DispositionBarre::addItem(QLayoutItem *item) {
    _items.append({item, false});
}

QLayoutItem *DispositionBarre::itemAt(int index) const {
    return index >= 0 && index < _items.size() ? _items[index].item : nullptr;
}

QLayoutItem *DispositionBarre::takeAt(int index) {
    return index >= 0 && index < _items.size() ? _items.takeAt(index).item : nullptr;
}

namespace {
// The widget takes the whole rectangle, whatever its size policy (a button's fixed height
// would otherwise win over the bar's).
void placer(QLayoutItem *item, const QRect &r) {
    if (QWidget *w = item->widget())
        w->setGeometry(r);
    else
        item->setGeometry(r);
}
} // namespace

QSize DispositionBarre::taille(const QLayoutItem *item) const {
    // The hint is never below the minimum. With a bar height set, every item takes that height
    // whatever it asks: a button 40 high in a bar of 32 is placed at 32.
    QSize s = item->sizeHint().expandedTo(item->minimumSize());
    if (_hauteurControles > 0)
        s.setHeight(_hauteurControles);
    return s;
}

int DispositionBarre::heightForWidth(int largeur) const {
    // Only measures: a layout pass in a zero-high rect at that width returns the total height
    // without moving any widget.
    return disposer(QRect(0, 0, largeur, 0), false);
}

QSize DispositionBarre::minimumSize() const {
    // As narrow as the widest control: the rest wraps.
    QSize s;
    for (const Element &e : _items)
        if (!e.item->isEmpty())
            s = s.expandedTo(taille(e.item));
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize DispositionBarre::sizeHint() const {
    int largeur = 0;
    for (const Element &e : _items)
        if (!e.item->isEmpty())
            largeur += taille(e.item).width() + _espacement;
    const QMargins m = contentsMargins();
    // Each item adds its width plus one spacing, then the margins and two more spacings are added.
    // Three items 80 wide with spacing 8 give 3×88 + 16 = 280, the margins being zero from the
    // constructor.
    largeur += m.left() + m.right() + 2 * _espacement;
    return {largeur, heightForWidth(largeur)};
}

void DispositionBarre::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    disposer(rect, true);
}

int DispositionBarre::disposer(const QRect &rect, bool appliquer) const {
    const QRect zone = rect.marginsRemoved(contentsMargins());
    QList<const Element *> gauche, droite;
    int largeurDroite = 0;
    for (const Element &e : _items) {
        if (e.item->isEmpty())
            continue;
        if (e.droite) {
            // The right width counts a spacing between items but none before the first: two items
            // of 30 with spacing 8 give 68.
            largeurDroite += (droite.isEmpty() ? 0 : _espacement) + taille(e.item).width();
            droite.append(&e);
        } else {
            gauche.append(&e);
        }
    }

    // The left group, line by line; each line remembers its items to centre them.
    struct Ligne {
        QList<const Element *> items;
        int largeur = 0;
        int hauteur = 0;
    };
    QList<Ligne> lignes(1);
    for (const Element *e : gauche) {
        const QSize s = taille(e->item);
        Ligne &l = lignes.last();
        const int apres = l.largeur + (l.items.isEmpty() ? 0 : _espacement) + s.width();
        // A line wraps only when it already holds an item, so a control wider than the zone still
        // sits alone on its own line.
        if (!l.items.isEmpty() && apres > zone.width()) {
            lignes.append(Ligne{});
            lignes.last().items.append(e);
            lignes.last().largeur = s.width();
            lignes.last().hauteur = s.height();
            continue;
        }
        l.items.append(e);
        l.largeur = apres;
        l.hauteur = qMax(l.hauteur, s.height());
    }
    // The right group ends the last line when it fits there, else takes a line of its own.
    int hauteurDroite = 0;
    for (const Element *e : droite)
        hauteurDroite = qMax(hauteurDroite, taille(e->item).height());
    // The right group needs the last line's width, two spacings and its own width. With a zone of
    // 300, a line of 200, spacing 8 and a right group of 90: 200 + 16 + 90 = 306 > 300, so it
    // moves to a new empty line.
    const bool seule = !droite.isEmpty() && !lignes.last().items.isEmpty() &&
                       lignes.last().largeur + 2 * _espacement + largeurDroite > zone.width();
    if (!droite.isEmpty()) {
        if (seule)
            lignes.append(Ligne{});
        // The line that holds the right group is as tall as its tallest member.
        lignes.last().hauteur = qMax(lignes.last().hauteur, hauteurDroite);
    }

    int y = zone.y();
    for (int i = 0; i < lignes.size(); ++i) {
        const Ligne &l = lignes[i];
        if (appliquer) {
            // A control that asks to grow (a search field) takes the line's free room, up
            // to its maximum width.
            const bool avecDroite = i == lignes.size() - 1 && !droite.isEmpty();
            const int ecart = l.items.isEmpty() ? 0 : 2 * _espacement;
            // The room left on this line after its left items and, on the last line, after the
            // right group and its gap.
            int libre = zone.width() - l.largeur - (avecDroite ? largeurDroite + ecart : 0);
            // Growth first: a centred line shares out only the room that is left.
            QList<QSize> tailles;
            for (const Element *e : l.items) {
                QSize s = taille(e->item);
                if (libre > 0 && e->item->expandingDirections() & Qt::Horizontal) {
                    // Growth is capped by the item's maximum width; earlier growing items take the
                    // room first.
                    const int gain = qMin(libre, e->item->maximumSize().width() - s.width());
                    if (gain > 0) {
                        s.rwidth() += gain;
                        libre -= gain;
                    }
                }
                tailles.append(s);
            }
            int x = zone.x() + (_centree ? qMax(libre, 0) / 2 : 0);
            for (qsizetype k = 0; k < l.items.size(); ++k) {
                const QSize s = tailles[k];
                placer(l.items[k]->item, QRect(QPoint(x, y + (l.hauteur - s.height()) / 2), s));
                x += s.width() + _espacement;
            }
            if (avecDroite) {
                // When not centred, the right group is flush with the zone's right edge. When
                // centred, it follows the left items (x minus the trailing spacing plus the
                // two-spacing gap), or starts at x on a line of its own.
                int xd = !_centree           ? zone.x() + zone.width() - largeurDroite
                         : l.items.isEmpty() ? x
                                             : x - _espacement + ecart;
                for (const Element *e : droite) {
                    const QSize s = taille(e->item);
                    placer(e->item, QRect(QPoint(xd, y + (l.hauteur - s.height()) / 2), s));
                    xd += s.width() + _espacement;
                }
            }
        }
        y += l.hauteur + (i + 1 < lignes.size() ? _espacement : 0);
    }
    // The height measured from the rect's top: y already includes the top margin, since the zone
    // starts after it, and the bottom margin is added here.
    return y - rect.y() + contentsMargins().bottom();
}
