#pragma once

#include <QColor>
#include <QPushButton>

// A filter switch drawn as a chip: its colour filled with white text while on, its text
// in its colour on a light tint of it while off.
class FiltreChip : public QPushButton {
    Q_OBJECT
public:
    FiltreChip(const QColor &couleur, QWidget *parent = nullptr);

private:
    void appliquerStyle();

    QColor _couleur;
};
