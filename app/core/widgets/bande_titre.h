#pragma once

#include <QWidget>

class QPushButton;

// The title band of a list page: its title centred in the title bar's colours and a refresh
// button at the right ("Actualiser").
class BandeTitre : public QWidget {
    Q_OBJECT
public:
    explicit BandeTitre(const QString &titre, QWidget *parent = nullptr);
    QPushButton *rafraichir() const { return _rafraichir; }

private:
    QPushButton *_rafraichir;
};
