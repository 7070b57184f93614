/*
 * Declares the customer account screen with accessors to its filter widgets and print buttons,
 * which stay null until the base asks for them to be built.
 */
#pragma once

#include "models/comptes/client.h"
#include "screens/clients/comptes_screen.h"
#include "services_partages.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QPushButton;

// "Gestion des comptes clients": the account customers with their balance, packaging held
// and deposit, a price-type filter, the inactive switch, and the three customer documents.
class ClientsScreen : public ComptesScreen {
    Q_OBJECT
public:
    explicit ClientsScreen(const ServicesPartages &services, QWidget *parent = nullptr);

    QComboBox *filtreType() const { return _filtreType; }
    QCheckBox *caseInactifs() const { return _inactifs; }
    QPushButton *boutonListe() const { return _liste; }
    QPushButton *boutonCredit() const { return _credit; }
    QPushButton *boutonEmballages() const { return _emballagesBouton; }

    // Public, so they can be called directly; each one does what clicking its button does.
    void _imprimerListe();
    void _imprimerCredit();
    void _imprimerEmballages();

protected:
    QString lire(QList<LigneCompteEcran> &comptes, QList<Emballage> &emballages) override;
    bool editer(std::optional<int> id) override;
    Resultat retirer(int id) override;
    void ajouterFiltres(DispositionBarre *barre) override;
    void ajouterImpressions(DispositionBarre *barre) override;
    QString typeFiltre() const override;
    void filtreApplique(bool vide) override;

private:
    // Its order is the index into imprimer's title and file-name tables.
    enum class Document { Liste, Credit, Emballages };
    void imprimer(Document document);

    ServicesPartages _services;
    // Keyed by account id and refilled on every lire.
    QHash<int, Client> _clients;
    QList<Emballage> _emballages;
    QComboBox *_filtreType = nullptr;
    QCheckBox *_inactifs = nullptr;
    QPushButton *_liste = nullptr;
    QPushButton *_credit = nullptr;
    QPushButton *_emballagesBouton = nullptr;
};
