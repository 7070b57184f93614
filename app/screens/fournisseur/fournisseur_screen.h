#pragma once

#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/fournisseur_transaction.h"
#include "models/fournisseurs/lignes_appro.h"
#include "models/fournisseurs/saisie_fournisseur.h"
#include "models/fournisseurs/stock_appro.h"
#include "models/stock/emballage.h"
#include "models/stock/stock_produit.h"
#include "screens/dashboard/page_avec_onglet.h"
#include "screens/dashboard/page_relisible.h"
#include "services_partages.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class ApprosTab;
class ApproService;
class AuthService;
class CommandeDirecteTab;
struct ConfigCave;
class FournisseurService;
class QDialog;
class SaisieCommandeTab;
class StockService;
class FournisseursTab;
class ParametresService;
class QStackedWidget;
class QTabBar;
class VersementsTab;

// The supplier page: the tabs the user may open, over data loaded once for all of them
// (suppliers, orders, account movements, packaging types) and again after every change.
// It carries out the changes its tabs ask for through the supplier service.
class FournisseurScreen : public QWidget, public PageAvecOnglet, public PageRelisible {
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

    // Loads the page's data; the order tabs start over, as new, unless `garderSaisies` and
    // they hold an order being entered: those keep it and take the products just read. With
    // `garderSaisies`, the history takes the orders just read in place, keeping its filters
    // and its selected order.
    void _charger(bool garderSaisies = false);
    void relire() override;
    std::optional<int> _saveFournisseur(const SaisieFournisseur &saisie);
    bool _saveFournisseurTransaction(int fournisseurId, const QString &type, double montant,
                                     const QString &motif, const QList<RetourVide> &retours);
    bool _supprimerFournisseur(int fournisseurId);

    // Order actions. Placing throws, with the text to show, when the order is not stored.
    void _passerCommande(int fournisseurId, const QString &date, const QString &notes,
                         const QList<LigneCommande> &lignes);
    bool _enregistrerCommandeDirecte(int fournisseurId, const QString &date,
                                     const QList<LigneMarchandise> &lignes, double montantPaye,
                                     const QList<RetourVide> &emballages);
    void _receptionnerCommande(const StockAppro &appro);
    void _modifierCommande(const StockAppro &appro);
    void _annulerCommande(const StockAppro &appro);
    void _reprendreCommande(const StockAppro &appro);
    void _imprimerBC(const StockAppro &appro);

    const QList<int> &tabsVisibles() const { return _tabsVisibles; }
    int ongletCourant() const;
    QTabBar *onglets() const { return _tab; }
    FournisseursTab *fournisseursTab() const { return _compte; }
    VersementsTab *versementsTab() const { return _versements; }
    const QList<Fournisseur> &fournisseurs() const { return _fournisseurs; }
    const QList<FournisseurTransaction> &transactions() const { return _transactions; }
    const QList<StockAppro> &appros() const { return _appros; }
    const QList<StockProduit> &produits() const { return _produits; }
    SaisieCommandeTab *saisieTab() const { return _saisie; }
    CommandeDirecteTab *commandeDirecteTab() const { return _directe; }
    ApprosTab *historiqueTab() const { return _historique; }

    // The dialogs and the printing the order actions go through; replaceable so that the
    // page can be driven without them. `ouvrirDialogue` shows a dialog modally.
    std::function<void(QDialog *dialogue)> ouvrirDialogue;
    std::function<bool(const QString &titre, const QString &texte)> confirmer;
    // After an order is placed: "apercu", "imprimer" or empty.
    std::function<QString(const QString &numero)> offrirImpression;
    // True when a job reached the printer.
    std::function<bool(const QByteArray &pdf, const QString &nomTravail)> imprimerPdf;
    // The order form of `appro` under the shop's settings `cave`, previewed.
    std::function<void(const StockAppro &appro, const ConfigCave &cave,
                       const QString &formatInitial)>
        apercuBC;

private:
    QWidget *construireOnglet(int id);
    // The order tabs start over after each load, as new, but those `garderSaisies` keeps
    // (and the history, which it reads in place).
    void reconstruireOngletsCommandes(bool garderSaisies);
    // Whether the order tab holds an order being entered.
    bool saisieDans(const QWidget *onglet) const;
    void majSaisieEnCours();

    AuthService &_auth;
    FournisseurService &_service;
    ParametresService &_parametres;
    ApproService &_appro;
    StockService &_stock;
    QList<StockProduit> _produits;
    QList<int> _tabsVisibles;
    QList<Fournisseur> _fournisseurs;
    QList<StockAppro> _appros;
    // The failures of the last load's reads (suppliers and orders, products), empty when read.
    QString _echecDonnees;
    QString _echecProduits;
    QList<FournisseurTransaction> _transactions;
    QList<Emballage> _emballages;
    bool _chargement = true;

    QTabBar *_tab = nullptr;
    QStackedWidget *_pile = nullptr;
    FournisseursTab *_compte = nullptr;
    VersementsTab *_versements = nullptr;
    SaisieCommandeTab *_saisie = nullptr;
    CommandeDirecteTab *_directe = nullptr;
    ApprosTab *_historique = nullptr;
};
