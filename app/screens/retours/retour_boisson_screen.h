/*
 * Declares the screen that records an account customer's drink return, with a product catalogue, a
 * basket of return lines, payment-part fields and a footer holding the total and validation. The
 * return's state is kept in plain members: loaded products and customers, the settings, the
 * basket, the chosen customer and product, and the return date. Raw pointers to the widgets sit
 * beside that state. The underscore methods and the accessors are public, so outside code can
 * drive and inspect the screen directly.
 */
#pragma once

#include "models/comptes/client.h"
#include "models/parametres/config_cave.h"
#include "services/ventes/retour_boisson_service.h"
#include "services_partages.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QWidget>
#include <optional>

class BusyButton;
class CatalogueVenteModel;
class LecturesManquantes;
class PileCaisse;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTableWidget;

// "Retour de boissons": drinks an account customer brings back, refunded over the account and
// the payment modes (cash takes what the typed parts leave). Validation stores the return;
// no document is printed.
class RetourBoissonScreen : public QWidget {
    Q_OBJECT
public:
    // The shared services are copied into _services. _service is a reference member, so it has to
    // be bound in the constructor's initializer list to an object that outlives the screen.
    explicit RetourBoissonScreen(const ServicesPartages &services, QWidget *parent = nullptr);

    void _charger();
    void _selectionnerClient(const Client &c);
    void _selectionnerProduit(const StockProduit &p);
    void _ajouterLigne();
    void _setPanierQte(int index, double quantite);
    void _retirerDuPanier(int index);
    void _valider();
    void _reset();
    void setDateRetour(const QDate &jour);

    double _totalMontant() const;
    double _especesVal() const;
    QList<Client> _clientsFiltres() const;
    // These three hand out references into the screen's own members. The references stay valid
    // only as long as the screen does, and they show each later change to the basket, the customer
    // or the message.
    const QList<LigneRetour> &panier() const { return _panier; }
    const std::optional<Client> &client() const { return _client; }
    const QString &dernierMessage() const { return _dernierMessage; }

    QLineEdit *champClient() const { return _clientCtrl; }
    QListWidget *popupClients() const { return _popup; }
    QLineEdit *champQuantite() const { return _qteCtrl; }
    QLineEdit *champPrix() const { return _prixCtrl; }
    QLineEdit *champRecherche() const { return _rechercheCtrl; }
    // QMap::value returns nullptr for a key with no field. champLigne does the same for a product
    // id that has no basket line.
    QLineEdit *champPart(const QString &cle) const { return _parts.value(cle); }
    QLineEdit *champLigne(int produitId) const { return _qteLignes.value(produitId); }
    QTableView *catalogue() const { return _catalogueVue; }
    BusyButton *boutonValider() const { return _validerBtn; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *construireEntete();
    QWidget *construireCatalogue();
    QWidget *construireDroite();
    QWidget *construireFooter();
    void construirePanier();
    void _showClientOverlay();
    void _hideClientOverlay();
    void _snack(const QString &message, bool erreur);
    double part(const QString &cle) const;
    bool partOfferte(const QString &cle) const;
    // The shop's settings (the payment modes offered), said unread while their read fails.
    void lireConfig();
    void rafraichir();

    ServicesPartages _services;
    RetourBoissonService &_service;
    // The screen starts in the loading state and not saving.
    bool _loading = true;
    bool _saving = false;
    QList<StockProduit> _produits;
    QList<Client> _clients;
    QString _echecClients; // the failure of the customers' last read, empty when read
    // _config, _client and _produit are empty optionals at construction. Code that reads them must
    // check first.
    std::optional<ConfigCave> _config;
    QList<LigneRetour> _panier;
    std::optional<Client> _client;
    QDateTime _dateRetour;
    std::optional<StockProduit> _produit;
    QString _dernierMessage;

    // Every widget pointer starts null. Any use before the construire* builders run would
    // dereference null.
    PileCaisse *_pile = nullptr;
    QWidget *_colonneCatalogue = nullptr;
    QLineEdit *_clientCtrl = nullptr;
    QListWidget *_popup = nullptr;
    QList<Client> _proposes;
    QPushButton *_dateBtn = nullptr;
    QLineEdit *_rechercheCtrl = nullptr;
    CatalogueVenteModel *_catalogueModel = nullptr;
    QTableView *_catalogueVue = nullptr;
    QLabel *_catalogueVide = nullptr;
    QLabel *_produitNom = nullptr;
    QLineEdit *_prixCtrl = nullptr;
    QLineEdit *_qteCtrl = nullptr;
    QLabel *_montantLigne = nullptr;
    QPushButton *_ajouterBtn = nullptr;
    QTableWidget *_panierVue = nullptr;
    QLabel *_panierVide = nullptr;
    // Basket quantity fields are keyed by product id. Payment-part fields and their blocks are
    // keyed by the same string key that champPart takes.
    QMap<int, QLineEdit *> _qteLignes;
    QMap<QString, QLineEdit *> _parts;
    QMap<QString, QWidget *> _blocsParts;
    LecturesManquantes *_lecturesIllisibles = nullptr;
    QLabel *_especes = nullptr;
    QLabel *_total = nullptr;
    BusyButton *_validerBtn = nullptr;
};
