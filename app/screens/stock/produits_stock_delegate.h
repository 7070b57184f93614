#pragma once

#include <QStyledItemDelegate>

// Draws the current stock's boxes centred in their cells and the row actions as two icon
// buttons (pencil, bin), and turns clicks on them into requests. Painting instead of
// per-row widgets keeps a table of thousands of products smooth.
class ProduitsStockDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ProduitsStockDelegate(QObject *parent = nullptr);

    void setActions(bool modifier, bool supprimer);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // The edit row's cells cover their whole cell, alert icon included.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

signals:
    void caseCliquee(const QModelIndex &index);
    void modifierDemande(int id);
    void supprimerDemande(int id);

private:
    // The places of the two action buttons in a cell; an absent action has an empty rect.
    QRect rectModifier(const QRect &cellule) const;
    QRect rectSupprimer(const QRect &cellule) const;

    bool _modifier = false;
    bool _supprimer = false;
};
