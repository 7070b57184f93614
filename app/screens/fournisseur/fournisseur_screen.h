#pragma once

#include "models/emballage.h"
#include "models/fournisseur.h"
#include "models/fournisseur_transaction.h"
#include "models/lignes_appro.h"
#include "models/saisie_fournisseur.h"
#include "models/stock_appro.h"
#include "screens/dashboard/page_avec_onglet.h"
#include "services_partages.h"

#include <QList>
#include <QWidget>
#include <optional>

class AuthService;
class FournisseurService;
class FournisseursTab;
class ParametresService;
class QStackedWidget;
class QTabBar;
class VersementsTab;

// The supplier page: the tabs the user may open, over data loaded once for all of them
// (suppliers, orders, account movements, packaging types) and again after every change.
// It carries out the changes its tabs ask for through the supplier service.
class FournisseurScreen : public QWidget, public PageAvecOnglet {
    Q_OBJECT
public:
    // Tab numbers, in display order.
    enum Onglet {
        OngletCompte,
        OngletBonCommande,
        OngletCommandeDirecte,
        OngletHistorique,
        OngletVersements,
        NbOnglets
    };

    FournisseurScreen(const ServicesPartages &services, int ongletInitial,
                      QWidget *parent = nullptr);

    void setOnglet(int onglet) override;

    void _charger();
    std::optional<int> _saveFournisseur(const SaisieFournisseur &saisie);
    bool _saveFournisseurTransaction(int fournisseurId, const QString &type, double montant,
                                     const QString &motif, const QList<RetourVide> &retours);
    bool _supprimerFournisseur(int fournisseurId);

    const QList<int> &tabsVisibles() const { return _tabsVisibles; }
    int ongletCourant() const;
    QTabBar *onglets() const { return _tab; }
    FournisseursTab *fournisseursTab() const { return _compte; }
    VersementsTab *versementsTab() const { return _versements; }
    const QList<Fournisseur> &fournisseurs() const { return _fournisseurs; }
    const QList<FournisseurTransaction> &transactions() const { return _transactions; }

private:
    QWidget *construireOnglet(int id);

    AuthService &_auth;
    FournisseurService &_service;
    ParametresService &_parametres;
    QList<int> _tabsVisibles;
    QList<Fournisseur> _fournisseurs;
    QList<StockAppro> _appros;
    QList<FournisseurTransaction> _transactions;
    QList<Emballage> _emballages;
    bool _chargement = true;

    QTabBar *_tab = nullptr;
    QStackedWidget *_pile = nullptr;
    FournisseursTab *_compte = nullptr;
    VersementsTab *_versements = nullptr;
};
