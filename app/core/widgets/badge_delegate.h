#pragma once

#include <QStyledItemDelegate>

// Draws a cell as a state badge: its text in its foreground colour on a rounded pill of the
// same colour, lightly tinted. Rows keep their own background and selection under the pill.
class BadgeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The pill's fill and text for a badge colour on the current theme: dark pages lighten
    // the text and thicken the fill so that the badge stays readable.
    static QColor fond(const QColor &couleur, bool sombre);
    static QColor texte(const QColor &couleur, bool sombre);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
