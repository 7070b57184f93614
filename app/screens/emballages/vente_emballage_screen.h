#pragma once

#include "services_partages.h"

#include <QString>
#include <QWidget>

class HistoriqueVentesEmballageTab;
class QStackedWidget;
class QTabBar;
class VenteEmballageTab;

// "Vente d'emballages": packaging sold on its own, with a sale tab and the history of such
// sales. A recorded sale moves the page to the history, which reloads.
class VenteEmballageScreen : public QWidget {
    Q_OBJECT
public:
    explicit VenteEmballageScreen(const ServicesPartages &services, QWidget *parent = nullptr);

    VenteEmballageTab *ongletVente() const { return _vente; }
    HistoriqueVentesEmballageTab *ongletHistorique() const { return _historique; }
    QTabBar *onglets() const { return _tab; }
    // The last message shown, for the tests.
    const QString &dernierMessage() const { return _dernierMessage; }

    void _snack(const QString &message, bool erreur = false);

private:
    QTabBar *_tab = nullptr;
    QStackedWidget *_pile = nullptr;
    VenteEmballageTab *_vente = nullptr;
    HistoriqueVentesEmballageTab *_historique = nullptr;
    int _versionHistorique = 0;
    QString _dernierMessage;
};
