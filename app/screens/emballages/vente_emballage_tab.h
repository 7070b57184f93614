#pragma once

#include "core/utils/facture_emballage_pdf.h"
#include "models/comptes/client.h"
#include "models/parametres/config_cave.h"
#include "models/stock/emballage.h"
#include "services_partages.h"

#include <QList>
#include <QMap>
#include <QWidget>
#include <functional>
#include <optional>

class BusyButton;
class LecturesManquantes;
class PileCaisse;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class VenteEmballageService;

// The "Vente" tab of the packaging sale: the buyer (an account customer found by a search, or
// a name typed freely), the payment mode, a quantity per packaging type, the amount handed
// over and the change kept on account; validation records the sale and offers the invoice.
class VenteEmballageTab : public QWidget {
    Q_OBJECT
public:
    VenteEmballageTab(const ServicesPartages &services,
                      std::function<void(const QString &, bool)> snack,
                      std::function<void()> onVenteEnregistree, QWidget *parent = nullptr);

    void _charger();
    void _valider();
    void _reset();
    void _selectionnerClient(const Client &c);

    // Amounts derived from the fields.
    bool _panierVide() const;
    double _total() const;
    double _montantPaye() const;
    double _versCompteVal() const;
    bool _estCredit() const;

    // The print question after a sale ("", "apercu" or "imprimer") and the two outputs;
    // replaceable so that a test drives the tab without dialogs or printers.
    std::function<QString(int id)> choisirImpression;
    std::function<void(const FactureEmballageData &, const QString &format)> apercu;
    std::function<void(const FactureEmballageData &)> imprimer;

    QLineEdit *champNom() const { return _nomCtrl; }
    QLineEdit *champTelephone() const { return _telCtrl; }
    QLineEdit *champQuantite(int emballageId) const { return _qteCtrls.value(emballageId); }
    QLineEdit *champMontantPaye() const { return _montantPayeCtrl; }
    QLineEdit *champVersCompte() const { return _versCompteCtrl; }
    QListWidget *suggestions() const { return _suggestionsVue; }
    QRadioButton *choixMode(const QString &cle) const { return _modes.value(cle); }
    BusyButton *boutonValider() const { return _boutonValider; }
    QLabel *badgeTotal() const { return _badge; }
    LecturesManquantes *lecturesIllisibles() const { return _lecturesIllisibles; }
    const QString &mode() const { return _mode; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *construireFormulaire();
    QWidget *construireClient();
    QWidget *construireTable();
    QWidget *construireBas();
    void construireLignes();
    void _rechercherClients(const QString &texte);
    // The shop's settings (the modes it takes), said in place while unread.
    void lireConfig();
    void _dialogImpression(int id, const FactureEmballageData &facture);
    double quantite(int emballageId) const;
    double _vousLuiDevez() const;
    void rafraichir();

    ServicesPartages _services;
    VenteEmballageService &_service;
    std::function<void(const QString &, bool)> _snack;
    std::function<void()> _onVenteEnregistree;

    QList<Emballage> _emballages;
    // The packaging's last read's failure, empty when it answered: nothing is sold on it.
    QString _echecEmballages;
    bool _loading = true;
    std::optional<Client> _client;
    QList<Client> _suggestions;
    QString _mode = QStringLiteral("especes");
    // The settings as last read; none before a first read.
    std::optional<ConfigCave> _config;

    PileCaisse *_pile = nullptr;
    QWidget *_colonneGauche = nullptr;
    QLabel *_libelleNom = nullptr;
    QLineEdit *_nomCtrl = nullptr;
    QListWidget *_suggestionsVue = nullptr;
    QLabel *_carteClient = nullptr;
    QLineEdit *_telCtrl = nullptr;
    LecturesManquantes *_lecturesIllisibles = nullptr;
    QButtonGroup *_groupeModes = nullptr;
    QMap<QString, QRadioButton *> _modes;
    QGridLayout *_grille = nullptr;
    QMap<int, QLineEdit *> _qteCtrls;
    QMap<int, QLabel *> _montants;
    QLineEdit *_montantPayeCtrl = nullptr;
    QWidget *_ligneVersCompte = nullptr;
    QLineEdit *_versCompteCtrl = nullptr;
    QLabel *_info = nullptr;
    QLabel *_badge = nullptr;
    BusyButton *_boutonValider = nullptr;
};
