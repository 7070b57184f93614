/*
 * Backs the database up to Google Drive. sauvegarderMaintenant dumps the database into its own
 * local file through SauvegardeService and opens a ClientDrive from the refresh token in the
 * secure store. It then gzips the dump and uploads it, replacing the remote file known by its
 * stored id or found by name, or creating it, and afterwards deletes the other files the listing
 * returns. A one-minute timer and notifierArretCaisse start a backup only when connected and only
 * on the workstation named as master. The in-progress and cancel flags, together with
 * _clientSauvegarde, are shared by the asynchronous steps, and finirEnvoi ends every upload that
 * got that far.
 */
#include "google_drive_backup_service.h"

#include "core/utils/diagnostic.h"
#include "core/utils/gzip.h"
#include "platform/platform_registry.h"
#include "platform/secure_storage.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/donnees/client_drive.h"
#include "services/donnees/consentement_oauth.h"
#include "services/donnees/sauvegarde_service.h"
#include "services/parametres/parametres_service.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSysInfo>
#include <memory>

namespace {

// The first three keys name values kept in the secure store; the kPref keys name plain QSettings
// values.
const QString kJeton = QStringLiteral("gdrive_refresh_token");
const QString kEmail = QStringLiteral("gdrive_email");
const QString kIdFichier = QStringLiteral("gdrive_file_id_gz");
const QString kPrefIntervalle = QStringLiteral("gdrive_intervalle");
const QString kPrefApresArret = QStringLiteral("gdrive_apres_arret_caisse");
const QString kPrefDerniere = QStringLiteral("gdrive_derniere_sauvegarde");
const QByteArray kTypeGzip = "application/gzip";

// Matches files named kNomFichier that are not in the trash.
QString requeteParNom() {
    return QStringLiteral("name='") + QString::fromLatin1(GoogleDriveBackupService::kNomFichier) +
           QStringLiteral("' and trashed=false");
}

} // namespace

// Any environment part left unset is filled from the platform registry. The upload's dump goes by
// default under a "drive" folder inside the backups folder.
GoogleDriveBackupService::GoogleDriveBackupService(SauvegardeService &sauvegarde,
                                                   ParametresService &parametres,
                                                   DatabaseService &db, const AuthService &auth,
                                                   EnvironnementDrive env, QObject *parent)
    : QObject(parent), _sauvegarde(sauvegarde), _parametres(parametres), _db(db), _auth(auth),
      _env(std::move(env)) {
    if (!_env.coffre)
        _env.coffre = PlatformRegistry::instance().secureStorage();
    if (!_env.navigateur)
        _env.navigateur = PlatformRegistry::instance().urlLauncher();
    if (_env.fichierEnvoi.isEmpty())
        _env.fichierEnvoi = _sauvegarde.emplacements().dossierSauvegardes +
                            QStringLiteral("/drive/korvanel_envoi_drive.sql");
    // Ticks every 60 seconds once init() starts the timer; each tick only checks whether a backup
    // is due.
    _minuterie.setInterval(60 * 1000);
    connect(&_minuterie, &QTimer::timeout, this, [this] { _verifierEtSauvegarderSiNecessaire(); });
}

GoogleDriveBackupService::~GoogleDriveBackupService() = default;

// A clock supplied in the environment replaces the system time.
QDateTime GoogleDriveBackupService::maintenant() const {
    return _env.horloge ? _env.horloge() : QDateTime::currentDateTime();
}

// A host-name function supplied in the environment replaces the machine's name, which decides
// whether this is the master workstation.
QString GoogleDriveBackupService::nomHote() const {
    return _env.nomHote ? _env.nomHote() : QSysInfo::machineHostName();
}

// A missing store and a store error both read as none, so a failure to read the token looks the
// same as no token.
std::optional<QString> GoogleDriveBackupService::lire(const QString &cle) {
    if (!_env.coffre)
        return std::nullopt;
    try {
        return _env.coffre->read(cle);
    } catch (const SecureStorageError &) {
        return std::nullopt;
    }
}

// Answers false when there is no store or the write throws.
bool GoogleDriveBackupService::ecrire(const QString &cle, const QString &valeur) {
    if (!_env.coffre)
        return false;
    try {
        _env.coffre->write(cle, valeur);
        return true;
    } catch (const SecureStorageError &) {
        return false;
    }
}

// Store errors are swallowed: erasing a secret never fails for the caller.
void GoogleDriveBackupService::effacer(const QString &cle) {
    if (!_env.coffre)
        return;
    try {
        _env.coffre->remove(cle);
    } catch (const SecureStorageError &) {
    }
}

// Reads only the role held in memory, with no database check, unlike _droitAdministrateur().
bool GoogleDriveBackupService::peutAdministrer() const {
    const std::optional<QString> role = _auth.role();
    return role && (*role == QLatin1String("super_admin") || *role == QLatin1String("admin"));
}

// Runs `garde` in a transaction. Any std::exception, such as a refusal, becomes the message shown,
// with a generic text when it carries no reason.
bool GoogleDriveBackupService::_verifier(const std::function<void(Connexion &)> &garde) {
    try {
        _db.transaction(garde);
        return true;
    } catch (const std::exception &e) {
        const QString raison = Diagnostic::pourEcran(e).message;
        _dernierMessage =
            raison.isEmpty() ? QStringLiteral("Vérification des droits impossible.") : raison;
        emit changed();
        return false;
    }
}

bool GoogleDriveBackupService::_droitAdministrateur() {
    return _verifier([this](Connexion &cx) {
        GardeAcces::exigerAdministrateur(cx, _auth,
                                         QStringLiteral("Action réservée aux administrateurs."));
    });
}

bool GoogleDriveBackupService::_droitRestauration() {
    return _verifier(
        [this](Connexion &cx) { GardeAcces::exiger(cx, _auth, SousDroit::DonneesRestauration); });
}

std::optional<int> GoogleDriveBackupService::_dureeIntervalle(const QString &cle) {
    return SauvegardeService::dureeIntervalle(cle);
}

// Connected means a non-empty token is stored. The interval defaults to "quotidien" and the backup
// after a cash closing defaults to on. A stored last-backup time that does not parse is ignored.
void GoogleDriveBackupService::init() {
    const std::optional<QString> jeton = lire(kJeton);
    _connecte = jeton && !jeton->isEmpty();
    _emailCompte = lire(kEmail);
    const QSettings prefs;
    _intervalle = prefs.value(kPrefIntervalle, QStringLiteral("quotidien")).toString();
    _apresArretCaisse = prefs.value(kPrefApresArret, true).toBool();
    _derniereSauvegarde.reset();
    if (prefs.contains(kPrefDerniere)) {
        const QDateTime d =
            QDateTime::fromString(prefs.value(kPrefDerniere).toString(), Qt::ISODateWithMs);
        if (d.isValid())
            _derniereSauvegarde = d;
    }
    emit changed();
    // Stopping before starting restarts the one-minute countdown, so calling init() again is
    // harmless.
    _minuterie.stop();
    _minuterie.start();
    _verifierEtSauvegarderSiNecessaire();
}

void GoogleDriveBackupService::_verifierEtSauvegarderSiNecessaire() {
    if (!_connecte)
        return;
    // When dureeIntervalle answers none for the stored key, no automatic backup runs.
    const std::optional<int> duree = _dureeIntervalle(_intervalle);
    if (!duree)
        return;
    const QDateTime t = maintenant();
    // The last success and the last attempt must both be at least `duree` seconds old. With a
    // duree of 86400 and an attempt that failed 2 hours ago, the next try waits 22 more hours.
    for (const std::optional<QDateTime> &depuis : {_derniereSauvegarde, _derniereTentative})
        if (depuis && depuis->secsTo(t) < *duree)
            return;
    // Checked after the cheap tests, since it reads the parameters.
    if (!estPosteMaitre())
        return;
    sauvegarderMaintenant();
}

// A closing starts a backup regardless of the interval.
void GoogleDriveBackupService::notifierArretCaisse() {
    if (_connecte && _apresArretCaisse && estPosteMaitre())
        sauvegarderMaintenant();
}

bool GoogleDriveBackupService::estPosteMaitre() {
    const std::optional<QString> maitre = _parametres.getPosteMaitreSauvegarde();
    // An unset or empty master means no workstation backs up; the comparison is exact.
    return maitre && !maitre->isEmpty() && *maitre == nomHote();
}

Reponse<std::optional<QString>> GoogleDriveBackupService::getPosteMaitreActuel() {
    return _parametres.lirePosteMaitreSauvegarde();
}

bool GoogleDriveBackupService::designerCePosteCommeMaitre() {
    if (!_droitAdministrateur())
        return false;
    // A failure's message is copied only when the parameters service gives one.
    const bool ok = _parametres.definirPosteMaitreSauvegarde(nomHote());
    if (!ok && !_parametres.dernierEchec().message.isEmpty())
        _dernierMessage = _parametres.dernierEchec().message;
    emit changed();
    return ok;
}

void GoogleDriveBackupService::definirIntervalle(const QString &cle) {
    // The key is stored without checking; an unknown key only stops the automatic backups.
    _intervalle = cle;
    QSettings().setValue(kPrefIntervalle, cle);
    emit changed();
}

void GoogleDriveBackupService::definirApresArretCaisse(bool valeur) {
    _apresArretCaisse = valeur;
    QSettings().setValue(kPrefApresArret, valeur);
    emit changed();
}

void GoogleDriveBackupService::sauvegarderMaintenant(std::function<void(bool)> fini) {
    // A second request while one is running ends at once with false, and no message is set.
    if (_sauvegardeEnCours || _miseAJourEnCours) {
        if (fini)
            fini(false);
        return;
    }
    if (!estPosteMaitre()) {
        _dernierMessage = QStringLiteral(
            "Ce poste n'est pas désigné comme responsable de la sauvegarde en ligne.");
        emit changed();
        if (fini)
            fini(false);
        return;
    }
    _sauvegardeEnCours = true;
    _annulationSauvegardeDemandee = false;
    _dernierMessage.reset();
    // Set before any work, so a failed attempt also holds back the timer for a full interval.
    _derniereTentative = maintenant();
    emit changed();

    // Its own file: the local retention never counts it, so failed uploads cost no backup.
    _sauvegarde.sauvegarderVers(_env.fichierEnvoi, [this, fini](std::optional<QString> chemin) {
        // A failed dump ends here, before any client exists, so finirEnvoi is not needed.
        if (!chemin) {
            const QString m = _sauvegarde.dernierMessage().value_or(QString());
            _dernierMessage = m.isEmpty() ? QStringLiteral("Échec de l'export local") : m;
            _sauvegardeEnCours = false;
            emit changed();
            if (fini)
                fini(false);
            return;
        }
        // Cancellation is checked after the dump and again after the client opens, because
        // annulerSauvegarde may come between them.
        if (_annulationSauvegardeDemandee) {
            finirEnvoi(false, QString(), fini);
            return;
        }
        const QString fichier = *chemin;
        _client([this, fini, fichier](ClientDrive *client) {
            // When the stored token was refused, _clientDepuisToken has already set the message; a
            // missing token sets none.
            if (!client) {
                _sauvegardeEnCours = false;
                emit changed();
                if (fini)
                    fini(false);
                return;
            }
            // Kept so annulerSauvegarde can close it and finirEnvoi can close and release it.
            _clientSauvegarde = client;
            if (_annulationSauvegardeDemandee) {
                finirEnvoi(false, QString(), fini);
                return;
            }
            QFile f(fichier);
            if (!f.open(QIODevice::ReadOnly)) {
                finirEnvoi(false, QStringLiteral("lecture impossible de ") + fichier, fini);
                return;
            }
            // The whole dump is read into memory and compressed at level 6 before the upload.
            const QByteArray gz = Gzip::compresser(f.readAll(), 6);
            envoyer(client, gz, false, [this, fini](const QString &erreur) {
                finirEnvoi(erreur.isEmpty(), erreur, fini);
            });
        });
    });
}

// The first call tries the stored id. On a 404 the id is erased and the call repeats with
// dejaCherche true, which searches by name instead, so the retry happens at most once.
void GoogleDriveBackupService::envoyer(ClientDrive *client, const QByteArray &contenu,
                                       bool dejaCherche,
                                       std::function<void(const QString &)> fini) {
    const auto nettoyerPuisFinir = [this, client, fini](const QString &garder) {
        _nettoyerAnciensFichiers(client, garder, [fini] { fini(QString()); });
    };
    const std::optional<QString> stocke = dejaCherche ? std::nullopt : lire(kIdFichier);
    if (stocke && !stocke->isEmpty()) {
        const QString id = *stocke;
        client->remplacer(id, contenu, kTypeGzip, [=, this](const ReponseDrive &r) {
            if (r.ok)
                nettoyerPuisFinir(id);
            else if (r.statut == 404 && !client->ferme()) {
                // The drive no longer knows that file: forget it and find or create it anew.
                effacer(kIdFichier);
                envoyer(client, contenu, true, fini);
            } else
                fini(r.erreur);
        });
        return;
    }
    // Reached with no stored id, or after a 404; a client closed meanwhile ends the upload as
    // interrupted.
    _trouverFichierExistant(client, [=, this](std::optional<QString> trouve) {
        if (client->ferme()) {
            fini(QStringLiteral("opération interrompue"));
            return;
        }
        if (trouve) {
            const QString id = *trouve;
            client->remplacer(id, contenu, kTypeGzip, [=](const ReponseDrive &r) {
                if (r.ok)
                    nettoyerPuisFinir(id);
                else
                    fini(r.erreur);
            });
            return;
        }
        client->creer(QString::fromLatin1(kNomFichier), contenu, kTypeGzip,
                      [=, this](const ReponseDrive &r) {
                          if (!r.ok) {
                              fini(r.erreur);
                              return;
                          }
                          // An answer without an id still ends as success, but nothing is stored
                          // and no cleanup runs, so the next upload searches by name.
                          const QString id = QJsonDocument::fromJson(r.corps)
                                                 .object()
                                                 .value(QStringLiteral("id"))
                                                 .toString();
                          if (id.isEmpty()) {
                              fini(QString());
                              return;
                          }
                          // A failed store write is not reported; the next upload then finds the
                          // file by name.
                          ecrire(kIdFichier, id);
                          nettoyerPuisFinir(id);
                      });
    });
}

// The single end of an upload once the dump exists: the client is closed and deleted later, and
// the outcome is recorded.
void GoogleDriveBackupService::finirEnvoi(bool ok, const QString &erreur,
                                          const std::function<void(bool)> &fini) {
    if (_clientSauvegarde) {
        _clientSauvegarde->fermer();
        _clientSauvegarde->deleteLater();
    }
    _clientSauvegarde.clear();
    if (ok) {
        _derniereSauvegarde = maintenant();
        // Written with a literal T, the time reads back in init() through the ISO format with
        // milliseconds.
        QSettings().setValue(kPrefDerniere, _derniereSauvegarde->toString(
                                                QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        _dernierMessage.reset();
    } else {
        // A requested cancellation is reported as such, whatever error the closed client produced.
        _dernierMessage = _annulationSauvegardeDemandee
                              ? QStringLiteral("Sauvegarde annulée.")
                              : QStringLiteral("Sauvegarde Drive échouée : ") + erreur;
    }
    _sauvegardeEnCours = false;
    emit changed();
    if (fini)
        fini(ok);
}

// The flag is seen after the dump or after the client opens. Closing a client already in use makes
// the steps that check ferme() stop.
void GoogleDriveBackupService::annulerSauvegarde() {
    if (!_sauvegardeEnCours)
        return;
    _annulationSauvegardeDemandee = true;
    if (_clientSauvegarde)
        _clientSauvegarde->fermer();
}

// Only the first listed file counts. An error or an empty list answers none, which leads to
// creating the file.
void GoogleDriveBackupService::_trouverFichierExistant(
    ClientDrive *client, std::function<void(std::optional<QString>)> fini) {
    client->lister(requeteParNom(),
                   [fini](const ReponseDrive &r, const QList<FichierDrive> &fichiers) {
                       if (!r.ok || fichiers.isEmpty() || fichiers.first().id.isEmpty())
                           fini(std::nullopt);
                       else
                           fini(fichiers.first().id);
                   });
}

void GoogleDriveBackupService::_nettoyerAnciensFichiers(ClientDrive *client, const QString &garder,
                                                        std::function<void()> fini) {
    // Lists every untrashed file the client can see, and keeps the one just written.
    client->lister(QStringLiteral("trashed=false"), [client, garder,
                                                     fini](const ReponseDrive &r,
                                                           const QList<FichierDrive> &fichiers) {
        if (!r.ok) {
            fini();
            return;
        }
        // One deletion after the other; a failed one is left for the next upload. The
        // request in flight holds the loop alive.
        auto suivant = std::make_shared<std::function<void(qsizetype)>>();
        // The loop holds itself only weakly, since a strong self-capture would form a cycle never
        // freed. For files [A kept, B, C], A is skipped, then B and C are deleted, then fini runs.
        std::weak_ptr<std::function<void(qsizetype)>> faible = suivant;
        *suivant = [client, garder, fichiers, fini, faible](qsizetype i) {
            while (i < fichiers.size() &&
                   (fichiers.at(i).id.isEmpty() || fichiers.at(i).id == garder))
                ++i;
            // A closed client, after a cancellation for instance, ends the cleanup early.
            if (i >= fichiers.size() || client->ferme()) {
                fini();
                return;
            }
            auto moi = faible.lock();
            // Each deletion's result is ignored; the next index runs either way.
            client->supprimer(fichiers.at(i).id, [moi, i](const ReponseDrive &) { (*moi)(i + 1); });
        };
        (*suivant)(0);
    });
}

void GoogleDriveBackupService::_client(std::function<void(ClientDrive *)> fini) {
    const std::optional<QString> jeton = lire(kJeton);
    // No token answers nullptr without setting a message.
    if (!jeton || jeton->isEmpty()) {
        fini(nullptr);
        return;
    }
    _clientDepuisToken(*jeton, true, std::move(fini));
}

void GoogleDriveBackupService::_clientDepuisToken(const QString &jeton, bool estComptePrincipal,
                                                  std::function<void(ClientDrive *)> fini) {
    // Owned by this service until it is released; a failed opening deletes it later.
    auto *client = new ClientDrive(_env.reglages, this);
    client->ouvrir(jeton, [this, client, estComptePrincipal, fini](const ReponseDrive &r) {
        if (r.ok) {
            // Only the main account clears the expired flag, and changed() is emitted only when
            // the flag was set.
            if (estComptePrincipal && _connexionExpiree) {
                _connexionExpiree = false;
                emit changed();
            }
            fini(client);
            return;
        }
        client->deleteLater();
        if (estComptePrincipal) {
            _dernierMessage = QStringLiteral("Connexion Google expirée — reconnecte le compte.");
            _connexionExpiree = true;
        } else {
            _dernierMessage =
                QStringLiteral("Connexion Google expirée pour ce compte — reconnecte-le.");
        }
        emit changed();
        fini(nullptr);
    });
}

void GoogleDriveBackupService::consentir(
    std::function<void(const QString &, std::optional<QString>, const QString &)> fini) {
    // A new consent per call, deleted later from its own callback so it is not destroyed while
    // still running.
    auto *consentement =
        new ConsentementOAuth(_env.reglages, _env.navigateur, _env.delaiConsentementMs, this);
    consentement->lancer([consentement, fini](const ResultatConsentement &r) {
        consentement->deleteLater();
        fini(r.erreur, r.jetonRenouvellement, r.jetonAcces);
    });
}

void GoogleDriveBackupService::connecter(std::function<void(bool)> fini) {
    if (!_droitAdministrateur()) {
        if (fini)
            fini(false);
        return;
    }
    consentir([this, fini](const QString &erreur, std::optional<QString> jeton,
                           const QString &acces) {
        if (!erreur.isEmpty()) {
            _dernierMessage = QStringLiteral("Connexion Google échouée : ") + erreur;
            emit changed();
            if (fini)
                fini(false);
            return;
        }
        // Without a refresh token, later backups could not open a client, so the account is not
        // stored.
        if (!jeton) {
            _dernierMessage = QStringLiteral("Google n'a pas renvoyé de jeton de renouvellement.");
            emit changed();
            if (fini)
                fini(false);
            return;
        }
        // A short-lived client using the access token only asks the account's address, and is
        // released whatever it answers.
        auto *client = new ClientDrive(_env.reglages, this);
        client->setJetonAcces(acces);
        client->adresse([this, client, fini, jeton](std::optional<QString> email) {
            client->fermer();
            client->deleteLater();
            // The token is stored only after the address answer; the address itself is optional
            // and stored only when given.
            if (!ecrire(kJeton, *jeton)) {
                _dernierMessage =
                    QStringLiteral("Connexion Google échouée : coffre des secrets indisponible");
                emit changed();
                if (fini)
                    fini(false);
                return;
            }
            if (email)
                ecrire(kEmail, *email);
            _emailCompte = email;
            _connecte = true;
            _connexionExpiree = false;
            // Cleared so that only the last success still holds back the timer for the new
            // account.
            _derniereTentative.reset();
            _dernierMessage.reset();
            emit changed();
            if (fini)
                fini(true);
        });
    });
}

void GoogleDriveBackupService::deconnecter(std::function<void(bool)> fini) {
    if (!_droitAdministrateur()) {
        if (fini)
            fini(false);
        return;
    }
    // Read before it is erased, so it can still be revoked.
    const std::optional<QString> jeton = lire(kJeton);
    effacer(kJeton);
    effacer(kEmail);
    // The file id is erased too, since a later account would not know that file.
    effacer(kIdFichier);
    _connecte = false;
    _emailCompte.reset();
    _connexionExpiree = false;
    emit changed();
    if (!jeton || jeton->isEmpty()) {
        if (fini)
            fini(true);
        return;
    }
    // The account is forgotten here whatever the provider answers; the revocation only
    // makes sure a copied token is worth nothing either.
    auto *client = new ClientDrive(_env.reglages, this);
    // The provider's answer is ignored, and fini always gets true.
    client->revoquer(*jeton, [client, fini](const ReponseDrive &) {
        client->deleteLater();
        if (fini)
            fini(true);
    });
}
