#pragma once

#include "models/comptes/client.h"
#include "screens/vente/ecran_vente.h"

#include <QList>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;

// "Vente — Client à compte": the counter sale to an account customer, priced by the
// customer's type; the sale moves the customer's balance, deposit and packaging held.
class VenteScreen : public EcranVente {
    Q_OBJECT
public:
    explicit VenteScreen(const ServicesPartages &services, QWidget *parent = nullptr);

    // At most 8 customers matching the search text, in list order.
    QList<Client> _clientsFiltres() const;
    void _selectionnerClient(const Client &c);
    QLineEdit *champClient() const { return _clientRecherche; }
    // The suggestion panel, null while closed.
    QListView *suggestions() const { return _listeVisible ? _liste : nullptr; }
    const std::optional<Client> &client() const { return _client; }

protected:
    QWidget *construireZoneClient() override;
    Reponse<QList<Emballage>> chargerEmballages() override;
    void chargerComptes() override;
    std::optional<AvisVente> preparerCompte(NouvelleVente &vente) override;
    bool clientRequis() const override { return true; }
    bool clientChoisi() const override { return _client.has_value(); }
    bool basculeModeAuto() const override { return false; }
    QString libelleVersCompte() const override { return QStringLiteral("Vers compte"); }
    QString nomRecu() const override;
    QString contactRecu() const override;
    void reinitialiserClient() override;
    void rafraichirClient() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _updateClientDropdown();
    void _closeClientDropdown();

    QList<Client> _clients;
    QString _echecClients; // the failure of the customers' last read, empty when read
    QList<QString> _nomsMinuscules;
    std::optional<Client> _client;
    bool _listeClientsOuverte = false;
    bool _listeVisible = false;
    QLineEdit *_clientRecherche = nullptr;
    QLabel *_ligneType = nullptr;
    QCheckBox *_ardoise = nullptr;
    QCheckBox *_avoir = nullptr;
    QListView *_liste = nullptr;
    QStandardItemModel *_listeModel = nullptr;
    QList<Client> _proposes;
};
