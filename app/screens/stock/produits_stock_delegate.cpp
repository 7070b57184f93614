/*
 * Paints the tick-box columns and the action column itself, and turns left-button releases and
 * tooltips in them into this delegate's signals; every other column gets the standard item
 * painting. The same arithmetic in rectModifier and rectSupprimer places the buttons for paint,
 * editorEvent and helpEvent, so drawing, clicking and tooltips agree. setActions only changes what
 * the next paint and click see. With both actions off, the action cell draws only its background
 * and still swallows clicks.
 */
#include "produits_stock_delegate.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "produits_stock_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Side in pixels of one action button's square; the 20 px icon is drawn 5 px in from each edge.
constexpr int kBouton = 30;

// The two columns drawn as a single centred tick box instead of text.
bool colonneCase(int col) {
    return col == ProduitsStockModel::Selection || col == ProduitsStockModel::Decouvert;
}

} // namespace

ProduitsStockDelegate::ProduitsStockDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void ProduitsStockDelegate::setActions(bool modifier, bool supprimer) {
    _modifier = modifier;
    _supprimer = supprimer;
}

QRect ProduitsStockDelegate::rectModifier(const QRect &c) const {
    if (!_modifier)
        return {};
    // Buttons are kBouton wide with a 4 px gap, and the group is centred in the cell: with both
    // actions and a cell centre at x 200, the group is 64 wide and the pencil starts at 168.
    const int n = _supprimer ? 2 : 1;
    const int x = c.center().x() - (n * kBouton + (n - 1) * 4) / 2;
    return QRect(x, c.center().y() - kBouton / 2, kBouton, kBouton);
}

QRect ProduitsStockDelegate::rectSupprimer(const QRect &c) const {
    if (!_supprimer)
        return {};
    const int n = _modifier ? 2 : 1;
    // The bin sits one button plus gap to the right when both show, otherwise it takes the centred
    // place: centre 200 gives 202 with the pencil, 185 alone.
    const int x = c.center().x() - (n * kBouton + (n - 1) * 4) / 2 + (n - 1) * (kBouton + 4);
    return QRect(x, c.center().y() - kBouton / 2, kBouton, kBouton);
}

void ProduitsStockDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
    // The table's style sheet leaves the model's background aside: draw it here.
    if (const QVariant fond = index.data(Qt::BackgroundRole); fond.isValid())
        painter->fillRect(option.rect, fond.value<QColor>());
    const int col = index.column();
    // Only the box columns and the action column are custom-drawn.
    if (!colonneCase(col) && col != ProduitsStockModel::Actions) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Background (selection shading) as the other cells draw it, without text or box.
    QStyleOptionViewItem fond = option;
    initStyleOption(&fond, index);
    // Dropping the check feature and the text leaves only the background and selection shading, so
    // the style draws no second box or label under the ones painted below.
    fond.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    fond.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &fond, painter, option.widget);

    if (colonneCase(col)) {
        QStyleOptionButton box;
        const int t = 18;
        box.rect = QRect(option.rect.center().x() - t / 2, option.rect.center().y() - t / 2, t, t);
        // Any check state other than Checked, partial included, draws as unticked.
        box.state = QStyle::State_Enabled |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                           : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter,
                                             option.widget);
        return;
    }
    const AppTheme &theme = AppTheme::current();
    // A null rect means the action is off, so nothing is drawn in its place.
    if (const QRect r = rectModifier(option.rect); !r.isNull())
        painter->drawPixmap(r.adjusted(5, 5, -5, -5),
                            MaterialIcons::pixmap(u"edit"_s, theme.accent, 20));
    if (const QRect r = rectSupprimer(option.rect); !r.isNull())
        painter->drawPixmap(r.adjusted(5, 5, -5, -5),
                            MaterialIcons::pixmap(u"delete"_s, theme.error, 20));
}

void ProduitsStockDelegate::updateEditorGeometry(QWidget *editor,
                                                 const QStyleOptionViewItem &option,
                                                 const QModelIndex &) const {
    editor->setGeometry(option.rect);
}

bool ProduitsStockDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                        const QStyleOptionViewItem &option,
                                        const QModelIndex &index) {
    // Only releases act; presses and double-clicks return false and go to the view's own handling.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *souris = static_cast<QMouseEvent *>(event);
    if (souris->button() != Qt::LeftButton)
        return false;
    const int col = index.column();
    // A release anywhere in a box cell counts, and the index passed on is the view's (proxy)
    // index. Returning true keeps the base delegate from toggling the check state itself.
    if (colonneCase(col)) {
        emit caseCliquee(index);
        return true;
    }
    if (col == ProduitsStockModel::Actions) {
        const int id = index.data(ProduitsStockModel::IdRole).toInt();
        const QPoint p = souris->position().toPoint();
        if (rectModifier(option.rect).contains(p))
            emit modifierDemande(id);
        else if (rectSupprimer(option.rect).contains(p))
            emit supprimerDemande(id);
        // Releases in the action cell are consumed even between or beside the buttons.
        return true;
    }
    return false;
}

bool ProduitsStockDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                      const QStyleOptionViewItem &option,
                                      const QModelIndex &index) {
    if (index.column() == ProduitsStockModel::Actions) {
        QString texte;
        // The tooltip follows the pointer's place over the two buttons.
        if (rectModifier(option.rect).contains(event->pos()))
            texte = u"Modifier"_s;
        else if (rectSupprimer(option.rect).contains(event->pos()))
            texte = u"Supprimer"_s;
        if (!texte.isEmpty()) {
            QToolTip::showText(event->globalPos(), texte, view);
            return true;
        }
        // Outside both buttons the tip is hidden and the event consumed, so the action cell never
        // shows a model tooltip.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
