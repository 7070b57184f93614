#pragma once

#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/lignes_appro.h"
#include "models/fournisseurs/stock_appro.h"
#include "models/stock/emballage_disponible.h"
#include "models/stock/stock_produit.h"
#include "services/base/reponse.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class BusyButton;
class CatalogueCommande;
class LecturesManquantes;
class PanierCommande;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Enregistrer une commande": goods that came from a supplier without a prior order, priced
// line by line, with the empties handed back and the amount paid at once, handed to the
// page's save action. In edit mode (a received order being modified) the supplier, the
// day and the packaging are locked and the lines and amount paid go to the modify action.
class CommandeDirecteTab : public QWidget {
    Q_OBJECT
public:
    using Enregistrer = std::function<bool(
        int fournisseurId, const QString &date, const QList<LigneMarchandise> &lignes,
        double montantPaye, const QList<RetourVide> &emballages)>;
    // The order as loaded, its lines as left (each naming the order line it was loaded
    // from) and the amount paid.
    using Modifier = std::function<bool(const StockAppro &commande,
                                        const QList<LigneMarchandise> &lignes, double montantPaye)>;
    // The empties that can be handed back; none with the failure's text when unread.
    using ChargerEmballages = std::function<Reponse<QList<EmballageDisponible>>()>;

    // A new direct order.
    CommandeDirecteTab(const QList<Fournisseur> &fournisseurs, const QList<StockProduit> &produits,
                       const QString &echecProduits, ChargerEmballages charger,
                       Enregistrer onEnregistrer, QWidget *parent = nullptr);
    // A received order being modified.
    CommandeDirecteTab(const QList<Fournisseur> &fournisseurs, const QList<StockProduit> &produits,
                       const QString &echecProduits, const StockAppro &commandeAModifier,
                       Modifier onModifier, std::function<void()> onFermer,
                       QWidget *parent = nullptr);

    bool _modeEdition() const { return _commande.has_value(); }
    double _totalCommande() const;
    double _montantPaye() const;
    double _resteAPayer() const;
    double _recuAuto(int emballageId) const;
    double _renduSaisi(int emballageId) const;
    void _selectionnerProduit(const StockProduit &produit);
    void _ajouterLigne();
    void _valider();
    void setDate(const QDate &date);
    void setFournisseur(int fournisseurId);
    // The products read again (`echec`: that read's failure, empty when it answered): the
    // catalogue and the chosen product show them, and the empties are read again; the cart
    // and the typed figures stay.
    void setProduits(const QList<StockProduit> &produits, const QString &echec);

    CatalogueCommande *catalogue() const { return _catalogue; }
    PanierCommande *panier() const { return _panier; }
    QComboBox *choixFournisseur() const { return _choixFournisseur; }
    QComboBox *choixModePaiement() const { return _choixMode; }
    QLineEdit *saisieQuantite() const { return _saisieQteCtrl; }
    QLineEdit *saisiePrix() const { return _saisiePrixCtrl; }
    QLabel *saisieMontant() const { return _saisieMontant; }
    QPushButton *boutonAjouter() const { return _ajouter; }
    QLineEdit *champMontantPaye() const { return _montantPayeCtrl; }
    QLineEdit *champRendu(int emballageId) const { return _renduCtrls.value(emballageId); }
    QLabel *netEmballage(int emballageId) const { return _nets.value(emballageId); }
    QLabel *total() const { return _total; }
    QLabel *reste() const { return _reste; }
    BusyButton *boutonEnregistrer() const { return _enregistrer; }
    QDate date() const { return _date; }

    std::function<std::optional<QDate>(const QDate &, const QDate &, const QDate &)> choisirDate;
    // Why the last save failed, as the service tells it.
    std::function<QString()> raisonEchec;

private:
    void construire(const QList<EmballageDisponible> &emballages);
    QWidget *construireEntete(const QList<EmballageDisponible> &emballages);
    // The cells of the empties as read, each with the return typed for its type.
    void construireCellulesEmballages(const QList<EmballageDisponible> &emballages);
    void relireEmballages();
    QWidget *construireSaisieRapide();
    QWidget *construireFooter();
    void majSaisie();
    void majFooter();
    void majEmballages();
    QList<LigneMarchandise> lignes() const;

    QList<Fournisseur> _fournisseurs;
    QList<StockProduit> _produits;
    QString _echecProduits;   // the failure of the products' read, empty when it answered
    QString _echecEmballages; // the failure of the empties' read, empty when it answered
    ChargerEmballages _chargerEmballages;
    std::optional<StockAppro> _commande;
    QString _textePayeCharge; // what the amount paid field showed once the order was loaded
    Enregistrer _onEnregistrer;
    Modifier _onModifier;
    std::function<void()> _onFermer;

    std::optional<int> _fournisseurId;
    QDate _date;
    QString _modePaiement = QStringLiteral("cash");
    QList<EmballageDisponible> _emballages;
    QHash<int, QLineEdit *> _renduCtrls;
    QHash<int, QLabel *> _nets;
    LecturesManquantes *_emballagesIllisibles = nullptr;
    QWidget *_cellulesEmballages = nullptr;
    std::optional<StockProduit> _produitSelectionne;
    bool _enregistrement = false;

    CatalogueCommande *_catalogue = nullptr;
    PanierCommande *_panier = nullptr;
    QComboBox *_choixFournisseur = nullptr;
    QComboBox *_choixMode = nullptr;
    QPushButton *_boutonDate = nullptr;
    QLabel *_produitChoisi = nullptr;
    QLineEdit *_saisieQteCtrl = nullptr;
    QLineEdit *_saisiePrixCtrl = nullptr;
    QLabel *_saisieMontant = nullptr;
    QPushButton *_ajouter = nullptr;
    QLineEdit *_montantPayeCtrl = nullptr;
    QLabel *_libellePaye = nullptr;
    QLabel *_libelleReste = nullptr;
    QLabel *_total = nullptr;
    QLabel *_reste = nullptr;
    BusyButton *_enregistrer = nullptr;
};
