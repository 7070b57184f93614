#pragma once

#include "core/utils/installation_settings.h"
#include "services/base/reponse.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <optional>

class AuthService;
class ClientDrive;
class Connexion;
class DatabaseService;
class ParametresService;
class SauvegardeService;
class SecureStorage;
class UrlLauncher;

// A restore account as the screens see it; its refresh token stays inside the service.
struct CompteDriveRestauration {
    QString email;
    QString label;
};

// What the cloud backup needs from outside, replaced by tests.
struct EnvironnementDrive {
    InstallationSettings reglages = InstallationSettings::load();
    SecureStorage *coffre = nullptr;    // the registered one when none
    UrlLauncher *navigateur = nullptr;  // the registered one when none
    std::function<QDateTime()> horloge; // the system clock when none
    std::function<QString()> nomHote;   // the machine's host name when none
    int delaiConsentementMs = 5 * 60 * 1000;
    // Where the dump that gets uploaded is written; under the backups folder when empty.
    QString fichierEnvoi;
    // The most a downloaded backup may hold once inflated; Gzip::limiteSortie of the
    // temporary folder when 0.
    qint64 limiteDecompression = 0;
};

// One compressed copy of the whole database on the shop's cloud drive, sent from the master
// workstation on a timer, after each cash closing and on demand; and the restore accounts
// from which this workstation can take its data back. Every operation answers through its
// callback and leaves a French text in `dernierMessage` when it fails. What needs a right
// checks it on the signed-in user's account as stored at that moment: connecting,
// disconnecting and designating the master are for administrators, the restore accounts and
// the update from them for holders of the restore right.
class GoogleDriveBackupService : public QObject {
    Q_OBJECT
public:
    GoogleDriveBackupService(SauvegardeService &sauvegarde, ParametresService &parametres,
                             DatabaseService &db, const AuthService &auth,
                             EnvironnementDrive env = {}, QObject *parent = nullptr);
    ~GoogleDriveBackupService() override;

    static constexpr const char *kNomFichier = "korvanel_sauvegarde.sql.gz";

    bool connecte() const { return _connecte; }
    const std::optional<QString> &emailCompte() const { return _emailCompte; }
    bool sauvegardeEnCours() const { return _sauvegardeEnCours; }
    bool miseAJourEnCours() const { return _miseAJourEnCours; }
    const std::optional<QString> &dernierMessage() const { return _dernierMessage; }
    const std::optional<QDateTime> &derniereSauvegarde() const { return _derniereSauvegarde; }
    const QString &intervalle() const { return _intervalle; }
    bool apresArretCaisse() const { return _apresArretCaisse; }
    bool connexionExpiree() const { return _connexionExpiree; }
    bool demarre() const { return _minuterie.isActive(); }

    void init();
    void sauvegarderMaintenant(std::function<void(bool)> fini = {});
    void notifierArretCaisse();
    void annulerSauvegarde();
    void connecter(std::function<void(bool)> fini = {});
    // Forgets the account here and revokes its token at the provider.
    void deconnecter(std::function<void(bool)> fini = {});
    void definirIntervalle(const QString &cle);
    void definirApresArretCaisse(bool valeur);
    bool estPosteMaitre();
    Reponse<std::optional<QString>> getPosteMaitreActuel();
    bool designerCePosteCommeMaitre();
    QString nomHote() const;
    // Connecting, disconnecting and designating the master are for administrators only (as
    // read at sign-in: what the screens offer; the operations read the stored account).
    bool peutAdministrer() const;

    // Restore accounts.
    QList<CompteDriveRestauration> listerComptesRestauration();
    void connecterCompteRestauration(std::function<void(std::optional<QString>)> fini);
    void confirmerAjoutCompteRestauration(const QString &label);
    void annulerAjoutCompteRestauration();
    void renommerCompteRestauration(const QString &email, const QString &label);
    void supprimerCompteRestauration(const QString &email);
    void mettreAJourLesDonneesDepuisCompte(const QString &email, std::function<void(bool)> fini);
    void annulerMiseAJour();

    // The time that must pass between two timed uploads; none for "desactive".
    static std::optional<int> _dureeIntervalle(const QString &cle);
    // The timer's check, also run once by `init`.
    void _verifierEtSauvegarderSiNecessaire();

signals:
    void changed();

private:
    bool _droitAdministrateur();
    // True once the signed-in user's stored account holds the restore right; otherwise the
    // refusal is left in dernierMessage.
    bool _droitRestauration();
    // Runs a check of the stored account; false, with its refusal in dernierMessage, when it
    // throws.
    bool _verifier(const std::function<void(Connexion &)> &garde);
    std::optional<QString> lire(const QString &cle);
    bool ecrire(const QString &cle, const QString &valeur);
    void effacer(const QString &cle);
    QDateTime maintenant() const;
    void consentir(std::function<void(const QString &erreur, std::optional<QString> jeton,
                                      const QString &jetonAcces)>
                       fini);
    void _client(std::function<void(ClientDrive *)> fini);
    void _clientDepuisToken(const QString &jeton, bool estComptePrincipal,
                            std::function<void(ClientDrive *)> fini);
    void _trouverFichierExistant(ClientDrive *client,
                                 std::function<void(std::optional<QString>)> fini);
    void _nettoyerAnciensFichiers(ClientDrive *client, const QString &garder,
                                  std::function<void()> fini);
    void envoyer(ClientDrive *client, const QByteArray &contenu, bool dejaCherche,
                 std::function<void(const QString &erreur)> fini);
    void finirEnvoi(bool ok, const QString &erreur, const std::function<void(bool)> &fini);
    QList<QVariantMap> _lireRegistreComptes();
    void _ecrireRegistreComptes(const QList<QVariantMap> &comptes);
    void _executerMiseAJour(ClientDrive *client, std::function<void(bool)> fini);
    void restaurerTelechargement(const QByteArray &gz, std::function<void(bool)> fini);

    SauvegardeService &_sauvegarde;
    ParametresService &_parametres;
    DatabaseService &_db;
    const AuthService &_auth;
    EnvironnementDrive _env;

    bool _connecte = false;
    std::optional<QString> _emailCompte;
    bool _sauvegardeEnCours = false;
    bool _miseAJourEnCours = false;
    std::optional<QString> _dernierMessage;
    std::optional<QDateTime> _derniereSauvegarde;
    // The last timed attempt, failed ones included: a failure waits for the interval too.
    std::optional<QDateTime> _derniereTentative;
    QString _intervalle = QStringLiteral("quotidien");
    bool _apresArretCaisse = true;
    QTimer _minuterie;
    bool _connexionExpiree = false;
    std::optional<QString> _emailEnAttente;
    std::optional<QString> _jetonEnAttente;
    bool _annulationSauvegardeDemandee = false;
    QPointer<ClientDrive> _clientSauvegarde;
    bool _annulationMiseAJourDemandee = false;
    QPointer<ClientDrive> _clientMiseAJour;
};
