#pragma once

#include "models/comptes/client_affinite.h"
#include "screens/vente/ecran_vente.h"

#include <QList>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

// "Vente en ligne — Affinité": the counter sale to a walk-in buyer known by a typed name and
// contact, or to a partner account; always at the standard price. A sale that needs an
// account and has none selected creates the partner account within the sale.
class VenteLigneScreen : public EcranVente {
    Q_OBJECT
public:
    explicit VenteLigneScreen(const ServicesPartages &services, QWidget *parent = nullptr);

    void _selectionnerClientAffinite(const ClientAffinite &c);
    void _ouvrirRechercheClient();
    QLineEdit *champNom() const { return _nom; }
    QLineEdit *champContact() const { return _contact; }
    const std::optional<ClientAffinite> &client() const { return _client; }
    // The partner accounts the search dialog offers.
    const QList<ClientAffinite> &clientsAffinite() const { return _clientsAffinite; }

protected:
    QWidget *construireZoneClient() override;
    Reponse<QList<Emballage>> chargerEmballages() override;
    void chargerComptes() override;
    std::optional<AvisVente> preparerCompte(NouvelleVente &vente) override;
    bool clientRequis() const override { return false; }
    bool clientChoisi() const override { return _client.has_value(); }
    bool basculeModeAuto() const override { return true; }
    QString libelleVersCompte() const override { return QStringLiteral("Avoir"); }
    QString nomRecu() const override;
    QString contactRecu() const override;
    void reinitialiserClient() override;
    void rafraichirClient() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<ClientAffinite> _clientsAffinite;
    QString _echecClients; // the failure of the accounts' last read, empty when read
    std::optional<ClientAffinite> _client;
    QLineEdit *_nom = nullptr;
    QLineEdit *_contact = nullptr;
    QLabel *_noteCompte = nullptr;
    QCheckBox *_ardoise = nullptr;
    QCheckBox *_avoir = nullptr;
};
