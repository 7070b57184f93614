#pragma once

#include <QWidget>

// The busy page of a list while it loads: a running bar in the middle.
class IndicateurChargement : public QWidget {
    Q_OBJECT
public:
    explicit IndicateurChargement(QWidget *parent = nullptr);
};
