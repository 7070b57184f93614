#pragma once

#include <QPushButton>

// A clickable card: a push button whose content is a layout of labels rather than its own
// text, sized by that layout so that nothing in it is cut.
class BoutonCarte : public QPushButton {
public:
    explicit BoutonCarte(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
