#pragma once

#include "services_partages.h"

#include <QWidget>

class QTabBar;
class QVBoxLayout;

// The cash-closing page: "En cours" and, for users holding the right to the closing history,
// "Historique". Only the shown tab lives: leaving "En cours" gives back a lock it took, and
// coming back starts each tab afresh. The page opens on "En cours" whatever tab it is given.
class CaisseArretsScreen : public QWidget {
    Q_OBJECT
public:
    explicit CaisseArretsScreen(const ServicesPartages &services, QWidget *parent = nullptr);

    QTabBar *onglets() const { return _tab; }
    QWidget *contenu() const { return _contenu; }
    bool accesHistorique() const { return _accesHistorique; }

private:
    void majOnglets();
    void afficher(int index);

    ServicesPartages _services;
    bool _accesHistorique = false;
    QTabBar *_tab;
    QVBoxLayout *_zone;
    QWidget *_contenu = nullptr;
};
