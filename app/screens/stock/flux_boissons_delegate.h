#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Draws the cells of the drinks-flow table and the thicker accent line under the cells
// that close a category block.
class FluxBoissonsDelegate : public QStyledItemDelegate {
public:
    explicit FluxBoissonsDelegate(const QColor &accent, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), _accent(accent) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QColor _accent;
};
