#pragma once

#include "models/comptes/client_affinite.h"
#include "screens/clients/comptes_screen.h"
#include "services_partages.h"

#include <QHash>

class QPushButton;

// "Gestion des comptes affinité": the partner accounts with their balance, packaging held
// and deposit, and the partner list document.
class AffiniteScreen : public ComptesScreen {
    Q_OBJECT
public:
    explicit AffiniteScreen(const ServicesPartages &services, QWidget *parent = nullptr);

    QPushButton *boutonListe() const { return _liste; }
    void _imprimerListe();

protected:
    QString lire(QList<LigneCompteEcran> &comptes, QList<Emballage> &emballages) override;
    bool editer(std::optional<int> id) override;
    Resultat retirer(int id) override;
    void ajouterImpressions(DispositionBarre *barre) override;
    void filtreApplique(bool vide) override;

private:
    ServicesPartages _services;
    QHash<int, ClientAffinite> _comptes;
    QList<Emballage> _emballages;
    QPushButton *_liste = nullptr;
};
