#pragma once

#include "page_avec_onglet.h"
#include "screens/shared/ecran_en_construction.h"

// Stands for a tab-taking page whose screen is not built yet: it takes the tab like the real
// page will, so the dashboard keeps and feeds it the same way.
class PageEnConstruction : public EcranEnConstruction, public PageAvecOnglet {
    Q_OBJECT
public:
    PageEnConstruction(const QString &titre, int onglet, QWidget *parent = nullptr)
        : EcranEnConstruction(titre, parent), _onglet(onglet) {}

    int onglet() const { return _onglet; }
    void setOnglet(int onglet) override { _onglet = onglet; }

private:
    int _onglet;
};
