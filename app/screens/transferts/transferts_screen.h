#pragma once

#include "screens/dashboard/page_avec_onglet.h"
#include "screens/dashboard/page_relisible.h"
#include "services_partages.h"
#include "transfert_commun.h"

#include <QIcon>
#include <QList>
#include <QWidget>

class QTabBar;
class QVBoxLayout;

// The transfers page: depots, the four transfer and reception forms and the two histories,
// each shown only to the users who may open it. Only the selected tab lives: leaving a form
// drops its cart, coming back builds it afresh.
class TransfertsScreen : public QWidget, public PageAvecOnglet, public PageRelisible {
    Q_OBJECT
public:
    enum Onglet {
        OngletDepots,
        OngletTransfertProduits,
        OngletTransfertEmballages,
        OngletReceptionProduits,
        OngletReceptionEmballages,
        OngletHistoriqueTransferts,
        OngletHistoriqueReceptions,
        NbOnglets
    };

    TransfertsScreen(const ServicesPartages &services, int ongletInitial,
                     QWidget *parent = nullptr);

    void setOnglet(int onglet) override;
    // The tab shown reads its lists again, keeping its cart, its typed entries, its
    // filters and its selection.
    void relire() override;

    const QList<int> &tabsVisibles() const { return _tabsVisibles; }
    int ongletCourant() const;
    QTabBar *onglets() const { return _tab; }
    QWidget *contenu() const { return _contenu; }
    ImpressionTransfert &impression() { return _impression; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void afficher(int position);
    void ajusterOnglets();
    QWidget *_contenuOnglet(int onglet);

    ServicesPartages _services;
    ImpressionTransfert _impression;
    QList<int> _tabsVisibles;
    QTabBar *_tab;
    QList<QIcon> _icones;
    int _largeurAvecIcones = 0; // the bar's width with every label whole beside its icon
    bool _avecIcones = true;
    QVBoxLayout *_zone;
    QWidget *_contenu = nullptr;
};
