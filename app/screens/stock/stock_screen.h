#pragma once

#include "core/widgets/dialog_confirmation.h"
#include "models/stock/emballage.h"
#include "models/stock/stock_inventaire.h"
#include "models/stock/stock_produit.h"
#include "saisie_produit.h"
#include "screens/dashboard/page_avec_onglet.h"
#include "screens/dashboard/page_relisible.h"
#include "screens/stock/ligne_retrait.h"
#include "services/stock/stock_service.h"
#include "services_partages.h"

#include <QList>
#include <QWidget>
#include <functional>

class AuthService;
class BadgeCompteur;
class BarreOnglets;
class CompteEmballageTab;
class DefectueuxTab;
class FluxBoissonsTab;
class InventaireEmballagesScreen;
class InventairesTab;
class JournalRetraitsTab;
class MouvementsTab;
class ParametresService;
class RapportsService;
class QDialog;
class QStackedWidget;
class QTabBar;
class StockActuelTab;

// The stock room's page: up to seven tabs, each behind its own right, over data loaded once
// for all of them and again after every change the tabs ask for. The screen carries out
// those changes through the stock service and reports them.
class StockScreen : public QWidget, public PageAvecOnglet, public PageRelisible {
    Q_OBJECT
public:
    // Tab ids, in display order.
    enum Onglet {
        OngletStock,
        OngletDefectueux,
        OngletInventaire,
        OngletMouvements,
        OngletCompteEmballage,
        OngletFlux,
        OngletJournalRetraits,
        NbOnglets
    };

    // Takes the signed-in user, the stock, settings and report services from `services`.
    StockScreen(const ServicesPartages &services, int ongletInitial, QWidget *parent = nullptr);
    ~StockScreen() override;

    // Moves to that tab when it is visible; no reload.
    void setOnglet(int onglet) override;

    // Loads the shared data; `silent` keeps the tabs on screen meanwhile.
    void _charger(bool silent = false);
    // The shared data, the tabs' own lists and the packaging count's stock read again, the
    // baskets, the product being edited and the count being typed kept.
    void relire() override;

    // The tabs' callbacks.
    Resultat _saveProduit(const SaisieProduit &saisie);
    void _showFormDefectueux(const StockProduit &produit);
    void _supprimerProduit(const StockProduit &produit, bool parSelection = false);
    void _toggleDecouvert(int produitId, bool valeur);
    void _tousDecouvert(bool valeur);
    bool _retirerProduitsBatch(const QList<LigneRetrait> &panier);
    void _creerInventaire();
    void _showSaisieInventaire(const StockInventaire &inventaire);
    void _cloturerInventaire(const StockInventaire &inventaire);
    void _annulerInventaire(const StockInventaire &inventaire);
    bool _annulerRetrait(int retraitId);

    const QList<int> &tabsVisibles() const { return _tabsVisibles; }
    // The id of the tab shown.
    int ongletCourant() const;
    const QList<StockProduit> &produits() const { return _produits; }
    const QList<StockInventaire> &inventaires() const { return _inventaires; }
    const QList<Emballage> &emballages() const { return _emballages; }
    const CompteEmballage &compteEmballage() const { return _compte; }
    int nbAlertes() const;
    int nbEnCours() const;
    QTabBar *onglets() const { return _tab; }
    StockActuelTab *stockActuelTab() const { return _stockActuel; }
    DefectueuxTab *defectueuxTab() const { return _defectueux; }
    InventairesTab *inventairesTab() const { return _inventairesTab; }
    MouvementsTab *mouvementsTab() const { return _mouvementsTab; }
    CompteEmballageTab *compteEmballageTab() const { return _compteEmballageTab; }
    JournalRetraitsTab *journalRetraitsTab() const { return _journalRetraitsTab; }
    InventaireEmballagesScreen *inventaireEmballages() const { return _inventaireEmballages; }
    // The packaging count's "Inventaire": the packaging inventory page over the tabs.
    void ouvrirInventaireEmballages();
    StockService &service() { return _service; }

    // The questions and dialogs the screen opens; replaceable so it can be driven without
    // them. `executer` runs a dialog and answers its result.
    std::function<bool(const DialogConfirmation::Question &)> confirmer;
    std::function<int(QDialog &)> executer;

private:
    QWidget *construireOnglet(int id);
    void majBadges();
    void majSaisieEnCours();
    void _snack(const QString &texte, bool erreur = false);
    // Reports the service's last failure: the refusal's own words, else `parDefaut`. An
    // outcome that could not be known is said so and the stored state reloaded (reloaded
    // in any case with `recharger`); answers true then, so that the form that asked closes
    // instead of offering a second try.
    bool _signalerEchec(const QString &parDefaut, bool recharger = false);

    AuthService &_auth;
    StockService &_service;
    ParametresService &_parametresService;
    RapportsService &_rapports;
    InventaireEmballagesService &_inventaire;
    QList<int> _tabsVisibles;
    QList<StockProduit> _produits;
    QList<StockInventaire> _inventaires;
    QList<Emballage> _emballages;
    CompteEmballage _compte;
    QString _echecProduits; // the failure of the last products' read, empty when it answered
    bool _loading = true;

    BarreOnglets *_barreOnglets;
    QTabBar *_tab;
    QStackedWidget *_pile;
    BadgeCompteur *_badgeAlertes = nullptr;
    BadgeCompteur *_badgeEnCours = nullptr;
    StockActuelTab *_stockActuel = nullptr;
    DefectueuxTab *_defectueux = nullptr;
    InventairesTab *_inventairesTab = nullptr;
    MouvementsTab *_mouvementsTab = nullptr;
    CompteEmballageTab *_compteEmballageTab = nullptr;
    JournalRetraitsTab *_journalRetraitsTab = nullptr;
    FluxBoissonsTab *_flux = nullptr;
    InventaireEmballagesScreen *_inventaireEmballages = nullptr;
};
