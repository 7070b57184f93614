#pragma once

#include "core/theme/material_icons.h"

#include <QWidget>

// A Material icon drawn in a colour of the theme in force each time it is painted, so that
// it follows a switch of theme without being made again.
class ImageIcone : public QWidget {
    Q_OBJECT
public:
    ImageIcone(const QString &nom, MaterialIcons::Teinte teinte, int pixels, qreal opacite = 1.0,
               QWidget *parent = nullptr);

    QSize sizeHint() const override { return {_pixels, _pixels}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _nom;
    MaterialIcons::Teinte _teinte;
    int _pixels;
    qreal _opacite;
};
