/*
 * Paints a cell of the drinks flow table. It fills an optional background from FondRole, then
 * draws the standard content inset 6 px across and 2 px down. Cells the model marks with
 * FinBlocRole also get a 2 px accent line along their bottom edge.
 */
#include "flux_boissons_delegate.h"

#include "flux_boissons_table_model.h"

#include "core/theme/app_theme.h"

#include <QPainter>

void FluxBoissonsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    const QVariant fond = index.data(FluxBoissonsTableModel::FondRole);
    // A missing or invalid colour leaves the style's own background.
    if (fond.canConvert<QColor>() && fond.value<QColor>().isValid())
        painter->fillRect(option.rect, fond.value<QColor>());
    QStyleOptionViewItem o = option;
    o.rect = option.rect.adjusted(6, 2, -6, -2);
    QStyledItemDelegate::paint(painter, o, index);
    if (index.data(FluxBoissonsTableModel::FinBlocRole).toBool()) {
        painter->save();
        painter->setPen(QPen(AppTheme::current().accent, 2));
        // One extra pixel on the right, since a QRect's bottomRight lies one pixel inside its
        // right edge.
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight() + QPoint(1, 0));
        painter->restore();
    }
}
