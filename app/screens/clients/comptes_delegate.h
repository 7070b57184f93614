#pragma once

#include <QStyledItemDelegate>

// Draws the account lists' rows: the round avatar with the initials before the name, and
// the price type as a pill in its colour, each cell on its row's shade.
class ComptesDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ComptesDelegate(int colonneType, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), _colonneType(colonneType) {}
    void setColonneType(int colonne) { _colonneType = colonne; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int _colonneType;
};
