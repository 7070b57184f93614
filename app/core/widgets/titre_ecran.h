#pragma once

#include <QLabel>

// The title band across the top of a full screen: its title centred in the title bar's colours.
class TitreEcran : public QLabel {
    Q_OBJECT
public:
    explicit TitreEcran(const QString &titre, QWidget *parent = nullptr);
};
