#pragma once

#include <QStyledItemDelegate>

class QLineEdit;

// The quantity cell of the sale cart, typed in place: a centred bold field taking digits, a
// point or a comma, with little padding so that the widest expected quantity shows whole.
class DelegueQuantitePanier : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The cell width that shows the widest expected quantity whole in that field.
    static int largeurRequise();

private:
    static QLineEdit *champ(QWidget *parent);
};
