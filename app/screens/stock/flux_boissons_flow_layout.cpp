/*
 * Arranges items in rows that wrap onto a new line when the width runs out, much like words in a
 * paragraph. One routine, disposer, both measures and places the items. setGeometry runs it to
 * move them, and heightForWidth runs it without moving anything to learn the height a width needs,
 * so the two always agree. The layout owns its items and deletes them when it is destroyed.
 */
#include "flux_boissons_flow_layout.h"

#include <QWidget>

FluxBoissonsFlowLayout::FluxBoissonsFlowLayout(QWidget *parent, int espacement)
    : QLayout(parent), _espacement(espacement) {}

FluxBoissonsFlowLayout::~FluxBoissonsFlowLayout() {
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FluxBoissonsFlowLayout::addItem(QLayoutItem *item) {
    _items.append(item);
}

QLayoutItem *FluxBoissonsFlowLayout::takeAt(int index) {
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

QSize FluxBoissonsFlowLayout::minimumSize() const {
    QSize s;
    for (const QLayoutItem *item : _items)
        s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FluxBoissonsFlowLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    disposer(rect, true);
}

// A line breaks only after its first item, so an item wider than the zone sits alone on its line.
// Example, with no margins and spacing 8, two items of 120×30 in width 200: the second item would
// end at 248, so it wraps to y 38, and the height returned is 68.
int FluxBoissonsFlowLayout::disposer(const QRect &rect, bool appliquer) const {
    const QRect zone = rect.marginsRemoved(contentsMargins());
    int x = zone.x();
    int y = zone.y();
    int hauteurLigne = 0;
    for (QLayoutItem *item : _items) {
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize s = item->sizeHint();
        // right() is the last pixel inside the zone, so right() + 1 is the first pixel past it.
        if (x > zone.x() && x + s.width() > zone.right() + 1) {
            x = zone.x();
            y += hauteurLigne + _espacement;
            hauteurLigne = 0;
        }
        if (appliquer)
            item->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + _espacement;
        hauteurLigne = qMax(hauteurLigne, s.height());
    }
    return y + hauteurLigne - rect.y() + contentsMargins().bottom();
}
