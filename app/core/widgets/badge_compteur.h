#pragma once

#include "core/theme/app_theme.h"

#include <QColor>
#include <QLabel>

// A count in white bold on a coloured pill, shown after a tab's label.
class BadgeCompteur : public QLabel {
    Q_OBJECT
public:
    // A colour of the theme is followed on a switch.
    BadgeCompteur(CouleurTheme couleur, QWidget *parent = nullptr);
    // Hidden for 0 unless setMontrerZero(true).
    void setNombre(int nombre);
    void setMontrerZero(bool montrer);
    int nombre() const { return _nombre; }

private:
    int _nombre = 0;
    bool _montrerZero = false;
};
