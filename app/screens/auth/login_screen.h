#pragma once

#include "services/acces/login_donnees_service.h"
#include "services_partages.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class BoutonConfigServeur;
class BusyButton;
class ChampTexte;
class PanneauServeur;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class ReglageServeur;
class SauvegardeService;

// What the window shows while nobody is signed in: the sign-in form, or the server panel
// while the database cannot be reached, with the server settings button in the corner.
// The form also offers a super administrator's restore of the whole database.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    // Takes the authentication, the server setting, the sign-in reads and the backups from
    // `services`; without a backup service (tests) a restore ends in its failure message.
    explicit LoginScreen(const ServicesPartages &services, QWidget *parent = nullptr);

    // The restore's file choice (empty when cancelled) and its confirmation; they open
    // system dialogs by default, tests answer in their place.
    using ChoixFichier = std::function<QString(QWidget *parent)>;
    using Confirmation = std::function<bool(QWidget *parent)>;
    void setChoixFichier(ChoixFichier choix) { _choixFichier = std::move(choix); }
    void setConfirmation(Confirmation confirmation) { _confirmation = std::move(confirmation); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_buildFormulaire();
    QWidget *_buildChampIdentifiant();
    QLabel *_buildLogo();

    void _chargerUtilisateurs();
    void _chargerNomCave();
    void _onDbChange();
    void _majContenu();
    void _remplirListe();
    void _majIdentifiant();
    void _majNomCave();
    void _majLogo();
    void _majErreur();
    bool _verifierFormulaire();
    void _connecter();

    void _ouvrirConfigServeur();
    void _ouvrirRestaurationSuperAdmin();
    void _choisirEtRestaurer(int superAdmin);
    // `message`: the service's success text, or its reason for a failure.
    void _finRestauration(bool ok, const std::optional<QString> &message);

    AuthService &_auth;
    ReglageServeur &_serveur;
    QPointer<SauvegardeService> _sauvegarde;
    LoginDonneesService &_donnees;
    ChoixFichier _choixFichier;
    Confirmation _confirmation;

    bool _chargement = false;
    bool _premiereImage = false;
    std::optional<QString> _erreur;
    bool _dbConnecte = false;
    QString _nomCave;
    QString _logoUrl;
    QList<UtilisateurChoix> _utilisateurs;
    bool _saisieLibre = false;
    QString _identifiant;

    QWidget *_formulaire;
    PanneauServeur *_panneau;
    BoutonConfigServeur *_boutonConfig;
    QLabel *_logo;
    QLabel *_labelNomCave;
    QFrame *_filetNomCave;
    QWidget *_blocListe;
    QComboBox *_liste;
    QLabel *_erreurListe;
    ChampTexte *_champLibre;
    QPushButton *_boutonListe;
    ChampTexte *_motDePasse;
    QFrame *_boiteErreur;
    QLabel *_texteErreur;
    BusyButton *_boutonConnexion;
};
