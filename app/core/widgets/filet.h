#pragma once

#include <QFrame>

// A one-pixel rule in the border colour between two bands of a screen.
class Filet : public QFrame {
    Q_OBJECT
public:
    explicit Filet(Qt::Orientation orientation, QWidget *parent = nullptr);
};
