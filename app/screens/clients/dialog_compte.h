#pragma once

#include "core/widgets/dialog_cadre.h"
#include "models/comptes/client.h"
#include "models/comptes/client_affinite.h"
#include "models/stock/emballage.h"
#include "services/comptes/comptes_tiers.h"

#include <QMap>
#include <optional>

class AffiniteService;
class ClientsService;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// Creates or edits one account, a customer or a partner: identity, balance, deposit, price
// type (customers) and the packaging held, saved in one go. Every field, amount and holding
// is written only when the user changed its text, against the value loaded, so that a sale,
// a payment or an edit recorded meanwhile on another workstation stays; the confirm button
// waits for the holdings to load. Accepted after a save, rejected when cancelled.
class DialogCompte : public DialogCadre {
    Q_OBJECT
public:
    DialogCompte(ClientsService &service, const QList<Emballage> &emballages,
                 const std::optional<Client> &client, QWidget *parent = nullptr);
    DialogCompte(AffiniteService &service, const QList<Emballage> &emballages,
                 const std::optional<ClientAffinite> &compte, QWidget *parent = nullptr);

    QLineEdit *champNom() const { return _nom; }
    QLineEdit *champTelephone() const { return _telephone; }
    QLineEdit *champAdresse() const { return _adresse; }
    QLineEdit *champSolde() const { return _solde; }
    QLineEdit *champConsigne() const { return _consigne; }
    QComboBox *choixType() const { return _type; }
    QLineEdit *champEmballage(int emballageId) const { return _embCtrl.value(emballageId); }
    QPushButton *boutonConfirmer() const { return _confirmer; }
    bool chargementEmb() const { return _chargementEmb; }
    // Loads the held quantities now rather than once the dialog is shown.
    void chargerEmballages();
    void sauvegarder();

    // A field shows a stored amount rounded, empty for 0; a quantity whole, or with a comma.
    static QString texteMontant(double valeur);
    static QString texteQuantite(double valeur);
    // The typed number, 0 when empty or unreadable.
    static double lire(const QString &texte);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void construire(const QString &titre, bool avecType);
    void remplir(const QString &nom, const QString &telephone, const QString &adresse, double solde,
                 double consigne);
    // What a save hands the service: for an edit, only what the user changed.
    SaisieCompte saisie() const;

    ClientsService *_clients = nullptr;
    AffiniteService *_affinite = nullptr;
    QList<Emballage> _emballages;
    std::optional<int> _id;
    // The texts as loaded: a field left as is is not written.
    QString _nomCharge;
    QString _telephoneCharge;
    QString _adresseCharge;
    QString _typeCharge;
    double _soldeCharge = 0;
    double _consigneCharge = 0;
    QString _texteSoldeCharge;
    QString _texteConsigneCharge;
    // Packaging id -> the count loaded and the text that showed it.
    QMap<int, double> _quantitesChargees;
    QMap<int, QString> _textesEmbCharges;
    bool _chargementEmb = false;
    bool _embCharges = true; // an edit waits for them
    bool _enregistrement = false;

    QLineEdit *_nom;
    QLineEdit *_telephone;
    QLineEdit *_adresse;
    QLineEdit *_solde;
    QLineEdit *_consigne;
    QComboBox *_type = nullptr;
    QMap<int, QLineEdit *> _embCtrl;
    QProgressBar *_progresEmb = nullptr;
    QWidget *_zoneEmb = nullptr;
    QPushButton *_confirmer;
};
