#pragma once

#include <QStyledItemDelegate>

// Draws the cells of the drinks-flow table and the thicker accent line under the cells
// that close a category block.
class FluxBoissonsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
