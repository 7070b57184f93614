#pragma once

#include <QStyledItemDelegate>

// Draws a cell as a badge: its text, small and semi-bold, on a rounded pill tinted with the
// cell's foreground colour, centred in the cell. The row's own background (selection,
// alternate shade, a cancelled row's grey) is drawn first, so that the badge sits on it.
// In the dark theme the text is lightened so that it stays readable on the dark tint.
class DelegueBadge : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegueBadge(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The pill's colours for a badge colour in the current theme.
    static QColor fond(const QColor &couleur);
    static QColor texte(const QColor &couleur);
};
