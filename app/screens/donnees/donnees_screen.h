#pragma once

#include "interactions_donnees.h"
#include "screens/dashboard/page_avec_onglet.h"

#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

struct ServicesPartages;
class QTabBar;
class QVBoxLayout;

// The data page: backup, restore, CSV export, CSV import, legacy import and cleaning, each
// tab behind its own right. It keeps the backup files' listing, which the backup tab shows,
// and draws the backup service's state again on each of its notifications.
class DonneesScreen : public QWidget, public PageAvecOnglet {
    Q_OBJECT
public:
    DonneesScreen(const ServicesPartages &services, int ongletInitial, QWidget *parent = nullptr);

    // Moves to the tab of that index, or the first shown one.
    void setOnglet(int onglet) override;

    const QStringList &visibleKeys() const { return _visibleKeys; }
    int _indexPour(int index) const;
    QString cleCourante() const;
    QTabBar *onglets() const { return _tabBar; }
    QWidget *contenuOnglet() const { return _contenu; }
    const QList<QFileInfo> &fichiers() const { return _fichiers; }
    InteractionsDonnees &interactions() { return _interactions; }

    void _rafraichirFichiers();

private:
    void afficherOnglet(int position);
    QWidget *_contenuPour(const QString &cle);

    const ServicesPartages &_services;
    InteractionsDonnees _interactions;
    QStringList _visibleKeys;
    QList<QFileInfo> _fichiers;
    QTabBar *_tabBar = nullptr;
    QVBoxLayout *_zone = nullptr;
    QPointer<QWidget> _contenu;
};
