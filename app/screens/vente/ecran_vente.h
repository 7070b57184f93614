#pragma once

#include "models/parametres/config_cave.h"
#include "models/ventes/recu_vente_data.h"
#include "screens/vente/panier_vente.h"
#include "screens/vente/reglement_vente.h"
#include "services_partages.h"

#include <QDateTime>
#include <QMap>
#include <QWidget>
#include <functional>
#include <optional>

class BusyButton;
class CatalogueVenteModel;
class DefilementVertical;
class LabelElide;
class LecturesManquantes;
class PanierVenteModel;
class PileCaisse;
class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QVBoxLayout;

// What the two counter sale screens share: the header's packaging and payment zones, the
// catalogue, the quick entry, the cart, the footer with totals and split, the cash-in with
// its checks and dialogs, the receipt and the reset. Each screen adds its customer zone
// and its way of giving the sale an account.
class EcranVente : public QWidget {
    Q_OBJECT
public:
    ~EcranVente() override;

    PanierVente &panier() { return _panier; }
    ReglementVente &reglement() { return _reglement; }

    // Loads or reloads the catalogue, packaging types, settings and accounts, the packaging
    // rows and the discount back to their start (the default discount, or none).
    void _charger();
    // The cash-in of "Encaisser".
    void _encaisser();
    void _reset();
    void _selectionnerProduit(const StockProduit &p);
    void _ajouterLigne();
    void _evaluerModePaiement();

    // The dialogs, replaceable so that a test drives the screen without them.
    std::function<bool(const QList<VenteEmballage> &)> confirmerEmballagesNonRendus;
    // "", "apercu" or "imprimer".
    std::function<QString(int folioId)> choisirImpression;
    std::function<void(const RecuVenteData &)> apercu;
    std::function<void(const RecuVenteData &)> imprimer;

    // The last message shown, for the tests.
    const QString &dernierMessage() const { return _dernierMessage; }
    // Why the packaging types or the shop's sale settings are unread, empty once read: no sale
    // is recorded meanwhile.
    const QString &echecEmballages() const { return _echecEmballages; }
    const QString &echecConfig() const { return _echecConfig; }
    // Fields the tests type into.
    QLineEdit *champRecherche() const { return _recherche; }
    QLineEdit *champQuantite() const { return _qte; }
    QLineEdit *champPrix() const { return _prix; }
    QLineEdit *champMontantPaye() const { return _montantPaye; }
    QLineEdit *champMoyen(const QString &cle) const { return _moyens.value(cle); }
    QTableView *catalogue() const { return _catalogueVue; }
    QTableView *vuePanier() const { return _panierVue; }
    QComboBox *choixMode() const { return _modeChoix; }
    BusyButton *boutonEncaisser() const { return _encaisserBtn; }
    // The footer's band, which scrolls when the window is too short for it and the cart.
    DefilementVertical *defilementFooter() const { return _defilementFooter; }

    // Cart lines kept in view whatever the window's height: the footer gives way first.
    static constexpr int kLignesPanierVisibles = 6;

protected:
    EcranVente(const ServicesPartages &services, bool prixParType, const QString &titre,
               QWidget *parent);

    // Called once by the screen's constructor, after its own members exist.
    void construire();

    // The screen's part.
    virtual QWidget *construireZoneClient() = 0;
    // The packaging types offered; none with the failure's text when unread.
    virtual Reponse<QList<Emballage>> chargerEmballages() = 0;
    // Reads the accounts; the one selected takes its balance as read.
    virtual void chargerComptes() = 0;
    // Step 8 of the cash-in: gives the sale its account; an answer refuses the sale.
    virtual std::optional<AvisVente> preparerCompte(NouvelleVente &vente) = 0;
    virtual bool clientRequis() const = 0;
    virtual bool clientChoisi() const = 0;
    virtual bool basculeModeAuto() const = 0;
    virtual QString libelleVersCompte() const = 0;
    virtual QString nomRecu() const = 0;
    virtual QString contactRecu() const = 0;
    virtual void reinitialiserClient() = 0;
    virtual void rafraichirClient() = 0;
    // The client's column: its usual width, or what its texts need where the band has room.
    void largeurZoneClient();

    // The selected account changed: balance, price type and both choices.
    void compteChange(std::optional<double> solde, const QString &typeClient);
    void _snack(const QString &message, bool erreur);
    // Redraws everything from the sale's state.
    void rafraichir();

    // A copy: the pointers outlive the screen, the struct handed over may not.
    ServicesPartages _services;
    PanierVente _panier;
    ReglementVente _reglement;

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *construireEntete();
    QWidget *construireZoneEmballages();
    QWidget *construireZonePaiement();
    QWidget *construireCatalogue();
    QWidget *construireSaisieRapide();
    QWidget *construirePanier();
    QWidget *construireFooter();
    void construireCellulesEmballages();
    // The reads of _charger; `garderSaisie` keeps what the cashier gave the packaging rows
    // and the discount (a reload after a refused sale): only the figures read change.
    void charger(bool garderSaisie);
    // The packaging types as just read: the rows follow the cart again, or the zone says why
    // they could not be read.
    void appliquerEmballages(const Reponse<QList<Emballage>> &types,
                             const QList<StockProduit> &produits, bool garderSaisie);
    // The sale settings as just read; unread, none (no discount, every payment mode offered).
    void appliquerConfig(const Reponse<ConfigCave> &config, bool garderSaisie);
    // The reads a sale cannot do without, said unread in the header while they are.
    void majLecturesIllisibles();
    void panierModifie();
    // The cart's lowest height: its lines, up to the number kept in view.
    void hauteurPanier();
    void afficherAvis(const AvisVente &avis);
    RecuVenteData recu(int folioId, const NouvelleVente &vente, const ConfigCave &cave) const;
    void dialogImpression(int folioId, const NouvelleVente &vente);
    void rafraichirFooter();
    void majTexte(QLineEdit *edit, const QString &texte);
    // Sizes the bands for the screen's height and width (a laptop's 768 rows or fewer).
    void disposer();
    // The change due beside the split (above "Encaisser") or under it.
    void placerRendu(bool aCote);

    QString _titre;
    QLabel *_titreBande = nullptr;
    QWidget *_barreSaisie = nullptr;
    DefilementVertical *_defilementFooter = nullptr;
    QBoxLayout *_footerColonnes = nullptr;
    QFrame *_footerFilet = nullptr;
    QVBoxLayout *_droite = nullptr;
    QFrame *_footer = nullptr;
    QFrame *_filetEncaisser = nullptr;
    QVBoxLayout *_colonneEncaisser = nullptr;
    bool _chargement = true;
    bool _enregistrement = false;
    QDateTime _dateOperation;
    std::optional<StockProduit> _produitSelectionne;
    QString _dernierMessage;

    PileCaisse *_pile = nullptr;
    QWidget *_colonneCatalogue = nullptr;
    QFrame *_filetCatalogue = nullptr;
    QWidget *_zoneClient = nullptr;
    CatalogueVenteModel *_catalogueModel = nullptr;
    QTableView *_catalogueVue = nullptr;
    QLabel *_catalogueVide = nullptr;
    QLineEdit *_recherche = nullptr;
    LabelElide *_produitNom = nullptr;
    QLineEdit *_prix = nullptr;
    QLineEdit *_qte = nullptr;
    QLabel *_totalLigne = nullptr;
    QWidget *_ajouterBtn = nullptr;
    PanierVenteModel *_panierModel = nullptr;
    QTableView *_panierVue = nullptr;
    QLabel *_panierVide = nullptr;
    QGridLayout *_cellulesEmb = nullptr;
    QString _echecEmballages;
    QString _echecConfig;
    LecturesManquantes *_lecturesIllisibles = nullptr;
    QMap<int, QLabel *> _netsEmb;
    QMap<int, QLineEdit *> _rendusEmb;
    QCheckBox *_consignationCase = nullptr;
    QLineEdit *_consignation = nullptr;
    QCheckBox *_rendusCase = nullptr;
    QComboBox *_modeChoix = nullptr;
    QPushButton *_date = nullptr;

    QLabel *_totalBoisson = nullptr;
    QWidget *_ligneRemise = nullptr;
    QLineEdit *_remisePct = nullptr;
    QLineEdit *_remiseFcfa = nullptr;
    QLabel *_consignationTotal = nullptr;
    QWidget *_ligneAvoir = nullptr;
    QLabel *_avoirUtilise = nullptr;
    QWidget *_ligneArdoise = nullptr;
    QLabel *_ardoiseIncluse = nullptr;
    QLabel *_netARegler = nullptr;
    QLabel *_libellePaye = nullptr;
    QLineEdit *_montantPaye = nullptr;
    QWidget *_blocCredit = nullptr;
    QLabel *_resteAPayer = nullptr;
    QWidget *_blocCash = nullptr;
    QMap<QString, QLineEdit *> _moyens;
    QMap<QString, QWidget *> _lignesMoyens;
    QWidget *_blocRendu = nullptr;
    QLabel *_vousLuiDevez = nullptr;
    QLineEdit *_versCompte = nullptr;
    QLabel *_montantRendu = nullptr;
    BusyButton *_encaisserBtn = nullptr;
};
