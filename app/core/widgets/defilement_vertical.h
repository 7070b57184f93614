#pragma once

#include <QScrollArea>

// A band that is as tall as its content while the window has room for it, and scrolls
// (upward and downward only) when the neighbours need the height: the layout may shrink
// it down to its minimum height. It is never narrower than its content.
class DefilementVertical : public QScrollArea {
    Q_OBJECT
public:
    explicit DefilementVertical(QWidget *contenu, QWidget *parent = nullptr);

    // The lowest height the band may be squeezed to.
    void setHauteurMin(int hauteur);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    int largeurBarre() const;

    int _hauteurMin = 0;
};
