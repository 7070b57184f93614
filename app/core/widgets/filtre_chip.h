#pragma once

#include <QColor>
#include <QPushButton>
#include <functional>

// A filter switch drawn as a chip: its colour filled with white text while on, its text
// in its colour on a light tint of it while off. The colour is asked for each time the
// chip is drawn, so a chip follows a switch of theme.
class FiltreChip : public QPushButton {
    Q_OBJECT
public:
    using Couleur = std::function<QColor()>;
    explicit FiltreChip(Couleur couleur, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont police() const;

    Couleur _couleur;
};
