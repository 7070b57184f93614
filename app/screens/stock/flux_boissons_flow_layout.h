#pragma once

#include <QLayout>
#include <QList>

// Lays its items left to right and wraps onto further lines when the width runs out,
// so the toolbar stays whole on a narrow window.
class FluxBoissonsFlowLayout : public QLayout {
public:
    explicit FluxBoissonsFlowLayout(QWidget *parent = nullptr, int espacement = 8);
    ~FluxBoissonsFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem *itemAt(int index) const override { return _items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override {
        return disposer(QRect(0, 0, largeur, 0), false);
    }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect &rect) override;

private:
    int disposer(const QRect &rect, bool appliquer) const;

    QList<QLayoutItem *> _items;
    int _espacement;
};
