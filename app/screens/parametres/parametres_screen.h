#pragma once

#include "models/acces/utilisateur.h"
#include "models/caisse/caisse.h"
#include "models/parametres/config_cave.h"
#include "models/stock/emballage.h"
#include "screens/dashboard/page_avec_onglet.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"
#include "services/parametres/saisie_config_cave.h"
#include "tabs/interactions_parametres.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class AuthService;
class BadgeCompteur;
class ParametresService;
class QTabBar;
class QVBoxLayout;

// The settings page: up to six tabs, each behind its own right, over the shop settings, the
// packaging types, the user accounts and the cash registers, loaded once and read again
// after every change a tab makes through the page. A tab is built anew each time it is
// shown, from what the page holds at that moment.
class ParametresScreen : public QWidget, public PageAvecOnglet {
    Q_OBJECT
public:
    // Tab ids, in display order.
    enum Onglet {
        OngletCave,
        OngletEmballages,
        OngletUtilisateurs,
        OngletImpression,
        OngletVente,
        OngletCaisses,
        NbOnglets
    };

    ParametresScreen(AuthService &auth, ParametresService &service, int ongletInitial,
                     QWidget *parent = nullptr);

    // Moves to that tab when it is shown; no reload.
    void setOnglet(int onglet) override;

    // The page's operations, handed to the tabs.
    // Each save takes the record as the form loaded it and the form's values.
    Resultat _sauvegarderConfig(SaisieConfigCave::Groupe groupe, const ConfigCave &chargee,
                                const ConfigCave &saisie);
    ResultatValeur<QString> _uploadLogo(const QByteArray &octets, const QString &nomFichier);
    Resultat _supprimerLogo();
    Resultat _sauvegarderEmballage(const Emballage &chargee, const Emballage &saisie);
    Resultat _supprimerEmballage(int id);
    Resultat _sauvegarderUtilisateur(const Utilisateur &chargee, const Utilisateur &saisie,
                                     const std::optional<QString> &motDePasse);
    Resultat _supprimerUtilisateur(int id);
    Resultat _toggleActifUtilisateur(int id, bool actif);
    Resultat _sauvegarderCaisse(const Caisse &chargee, const Caisse &saisie);
    Resultat _toggleActifCaisse(int id, bool actif);

    const QList<int> &tabsVisibles() const { return _tabsVisibles; }
    int ongletCourant() const;
    QTabBar *onglets() const { return _tabBar; }
    // The shown tab's view.
    QWidget *contenuOnglet() const { return _contenu; }
    const ConfigCave &config() const { return _config; }
    const QList<Emballage> &emballages() const { return _emballages; }
    const QList<Utilisateur> &utilisateurs() const { return _utilisateurs; }
    const QList<Caisse> &caisses() const { return _caisses; }
    // The dialogs the tabs open; tests replace them before the tabs use them.
    InteractionsParametres &interactions() { return _interactions; }

private:
    void _charger();
    void afficherOnglet(int position);
    QWidget *construireOnglet(int id);
    void majBadges();
    // Hands the page's current data to the shown tab.
    void rafraichirOnglet();
    // After a save, `cible` as now stored, handed to the shown tab; when that read fails the
    // page shows its failure instead of figures that are no longer the stored ones.
    template <typename T> void relire(T &cible, const Reponse<T> &lu);
    // The answer of a write of the service, with the reason it gave for a failure.
    Resultat resultat(bool ok) const;

    AuthService &_auth;
    ParametresService &_service;
    InteractionsParametres _interactions;
    QList<int> _tabsVisibles;
    ConfigCave _config;
    QList<Emballage> _emballages;
    QList<Utilisateur> _utilisateurs;
    QList<Caisse> _caisses;
    bool _chargement = true;
    // The last load did not reach the server: the tabs say so instead of showing blanks.
    bool _illisible = false;
    QString _echec; // the first failure of the last load's reads, empty when they answered

    QTabBar *_tabBar = nullptr;
    QVBoxLayout *_zone;
    QPointer<QWidget> _contenu;
    BadgeCompteur *_badges[NbOnglets] = {};
};
