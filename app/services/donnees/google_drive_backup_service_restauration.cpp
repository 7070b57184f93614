// The restore accounts and the update of this workstation's data from one of them.
#include "core/utils/gzip.h"
#include "platform/secure_storage.h"
#include "services/donnees/client_drive.h"
#include "services/donnees/google_drive_backup_service.h"
#include "services/donnees/sauvegarde_service.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <memory>

namespace {
// Key under which the restore accounts are kept through lire and ecrire, as one compact JSON array
// of objects holding email, label and refreshToken.
const QString kRegistre = QStringLiteral("gdrive_comptes_restauration");
} // namespace

// An absent or empty value, text that is not a JSON array, and elements that are not objects all
// read as no accounts rather than as an error, so a damaged registry shows as an empty list.
QList<QVariantMap> GoogleDriveBackupService::_lireRegistreComptes() {
    QList<QVariantMap> comptes;
    const std::optional<QString> texte = lire(kRegistre);
    if (!texte || texte->isEmpty())
        return comptes;
    const QJsonDocument doc = QJsonDocument::fromJson(texte->toUtf8());
    if (!doc.isArray())
        return comptes;
    for (const QJsonValue &v : doc.array())
        if (v.isObject())
            comptes << v.toObject().toVariantMap();
    return comptes;
}

// Replaces the whole registry with the given list, so callers read it, edit it and pass back the
// complete list; what ecrire returns is not looked at here.
void GoogleDriveBackupService::_ecrireRegistreComptes(const QList<QVariantMap> &comptes) {
    QJsonArray tableau;
    for (const QVariantMap &c : comptes)
        tableau.append(QJsonObject::fromVariantMap(c));
    ecrire(kRegistre, QString::fromUtf8(QJsonDocument(tableau).toJson(QJsonDocument::Compact)));
}

// Only email and label are copied out, so the refresh token stays in the registry; a map lacking
// either key gives an empty string for it.
QList<CompteDriveRestauration> GoogleDriveBackupService::listerComptesRestauration() {
    QList<CompteDriveRestauration> liste;
    for (const QVariantMap &c : _lireRegistreComptes())
        liste.append({c.value(QStringLiteral("email")).toString(),
                      c.value(QStringLiteral("label")).toString()});
    return liste;
}

// First of two steps: consent, then a lookup of the account's address. On success the email and
// refresh token are only held pending and fini gets the email; confirmerAjoutCompteRestauration
// stores them. Each failure answers nullopt, with its reason left in dernierMessage.
void GoogleDriveBackupService::connecterCompteRestauration(
    std::function<void(std::optional<QString>)> fini) {
    if (!_droitRestauration()) {
        fini(std::nullopt);
        return;
    }
    consentir([this, fini](const QString &erreur, std::optional<QString> jeton,
                           const QString &acces) {
        if (!erreur.isEmpty()) {
            _dernierMessage = QStringLiteral("Connexion Google échouée : ") + erreur;
            emit changed();
            fini(std::nullopt);
            return;
        }
        // Consent can succeed without a refresh token; the account could not be reopened later
        // without one, so it is refused here.
        if (!jeton) {
            _dernierMessage = QStringLiteral("Google n'a pas renvoyé de jeton de renouvellement.");
            emit changed();
            fini(std::nullopt);
            return;
        }
        // A short-lived client that works from the access token alone, just to ask the address; it
        // is closed and scheduled for deletion inside its own callback, whatever the answer.
        auto *client = new ClientDrive(_env.reglages, this);
        client->setJetonAcces(acces);
        client->adresse([this, client, fini, jeton](std::optional<QString> email) {
            client->fermer();
            client->deleteLater();
            if (!email) {
                _dernierMessage =
                    QStringLiteral("Impossible de récupérer l'adresse du compte Google.");
                emit changed();
                fini(std::nullopt);
                return;
            }
            // A second connection before confirmation overwrites this pending pair.
            _emailEnAttente = email;
            _jetonEnAttente = jeton;
            fini(email);
        });
    });
}

// Does nothing when no pair is pending; without the right the pending pair is dropped. Every entry
// with the same email is removed first, so afterwards that email appears exactly once, with the
// new label and token.
void GoogleDriveBackupService::confirmerAjoutCompteRestauration(const QString &label) {
    if (!_emailEnAttente || !_jetonEnAttente)
        return;
    if (!_droitRestauration()) {
        annulerAjoutCompteRestauration();
        return;
    }
    QList<QVariantMap> comptes = _lireRegistreComptes();
    comptes.removeIf([this](const QVariantMap &c) {
        return c.value(QStringLiteral("email")).toString() == *_emailEnAttente;
    });
    comptes.append(QVariantMap{{QStringLiteral("email"), *_emailEnAttente},
                               {QStringLiteral("label"), label},
                               {QStringLiteral("refreshToken"), *_jetonEnAttente}});
    _ecrireRegistreComptes(comptes);
    _emailEnAttente.reset();
    _jetonEnAttente.reset();
    emit changed();
}

void GoogleDriveBackupService::annulerAjoutCompteRestauration() {
    _emailEnAttente.reset();
    _jetonEnAttente.reset();
}

// Every entry with that email gets the label; an unknown email leaves the list as it was, but it
// is still written back and changed is still emitted.
void GoogleDriveBackupService::renommerCompteRestauration(const QString &email,
                                                          const QString &label) {
    if (!_droitRestauration())
        return;
    QList<QVariantMap> comptes = _lireRegistreComptes();
    for (QVariantMap &c : comptes)
        if (c.value(QStringLiteral("email")).toString() == email)
            c.insert(QStringLiteral("label"), label);
    _ecrireRegistreComptes(comptes);
    emit changed();
}

// Only the registry entry goes; the account's token is not revoked at the provider here, unlike
// deconnecter.
void GoogleDriveBackupService::supprimerCompteRestauration(const QString &email) {
    if (!_droitRestauration())
        return;
    QList<QVariantMap> comptes = _lireRegistreComptes();
    comptes.removeIf([&email](const QVariantMap &c) {
        return c.value(QStringLiteral("email")).toString() == email;
    });
    _ecrireRegistreComptes(comptes);
    emit changed();
}

void GoogleDriveBackupService::mettreAJourLesDonneesDepuisCompte(const QString &email,
                                                                 std::function<void(bool)> fini) {
    // Refused before anything is downloaded.
    if (!_droitRestauration()) {
        if (fini)
            fini(false);
        return;
    }
    // An upload and an update never overlap: a second request is refused at once, leaving
    // dernierMessage untouched.
    if (_sauvegardeEnCours || _miseAJourEnCours) {
        if (fini)
            fini(false);
        return;
    }
    _miseAJourEnCours = true;
    _annulationMiseAJourDemandee = false;
    _dernierMessage.reset();
    emit changed();
    // From here every path ends through terminer, which clears the busy flag and emits changed
    // before answering.
    const auto terminer = [this, fini](bool ok) {
        _miseAJourEnCours = false;
        emit changed();
        if (fini)
            fini(ok);
    };
    QString jeton;
    bool trouve = false;
    for (const QVariantMap &c : _lireRegistreComptes())
        if (c.value(QStringLiteral("email")).toString() == email) {
            jeton = c.value(QStringLiteral("refreshToken")).toString();
            trouve = true;
            break;
        }
    if (!trouve) {
        _dernierMessage = QStringLiteral("Compte introuvable dans le registre.");
        terminer(false);
        return;
    }
    // Opened with estComptePrincipal false, since the token belongs to a restore account. A null
    // client ends the update as a failure.
    _clientDepuisToken(jeton, false, [this, terminer](ClientDrive *client) {
        if (!client) {
            terminer(false);
            return;
        }
        _executerMiseAJour(client, terminer);
    });
}

// annulerMiseAJour can only close the client and raise a flag, so the flag is checked before the
// search, after it and after the download. echec reports "annulée" when a cancel was asked,
// otherwise the error text.
void GoogleDriveBackupService::_executerMiseAJour(ClientDrive *client,
                                                  std::function<void(bool)> fini) {
    _clientMiseAJour = client;
    const auto fermer = [this, client] {
        client->fermer();
        client->deleteLater();
        _clientMiseAJour.clear();
    };
    const auto echec = [this, fermer, fini](const QString &erreur) {
        fermer();
        _dernierMessage = _annulationMiseAJourDemandee
                              ? QStringLiteral("Mise à jour annulée.")
                              : QStringLiteral("Mise à jour échouée : ") + erreur;
        fini(false);
    };
    if (_annulationMiseAJourDemandee) {
        echec(QString());
        return;
    }
    _trouverFichierExistant(client, [=, this](std::optional<QString> id) {
        if (_annulationMiseAJourDemandee) {
            echec(QString());
            return;
        }
        // Finding no backup is its own message, without the "échouée" prefix.
        if (!id) {
            fermer();
            _dernierMessage =
                QStringLiteral("Aucune sauvegarde trouvée sur ce compte Google Drive.");
            fini(false);
            return;
        }
        client->telecharger(*id, [=, this](const ReponseDrive &r) {
            if (!r.ok) {
                echec(r.erreur);
                return;
            }
            // The download is already in memory, so the client is closed before the slower restore
            // begins.
            fermer();
            if (_annulationMiseAJourDemandee) {
                _dernierMessage = QStringLiteral("Mise à jour annulée.");
                fini(false);
                return;
            }
            restaurerTelechargement(r.corps, fini);
        });
    });
}

void GoogleDriveBackupService::restaurerTelechargement(const QByteArray &gz,
                                                       std::function<void(bool)> fini) {
    // A private file (owner-only, unguessable name), gone on every path: it holds the whole
    // database, password hashes included. The backup is inflated straight into it, and no
    // further than the limit: a small download may stand for far more than the disk holds.
    auto fichier = std::make_shared<QTemporaryFile>(
        QDir::tempPath() + QStringLiteral("/korvanel_drive_telechargement_XXXXXX.sql"));
    // The environment's limit when positive; otherwise Gzip::limiteSortie of the temporary folder.
    // A limit of 0 is thus never passed on.
    const qint64 limite = _env.limiteDecompression > 0 ? _env.limiteDecompression
                                                       : Gzip::limiteSortie(QDir::tempPath());
    QString erreur;
    bool coupe = false;
    if (!fichier->open()) {
        erreur = QStringLiteral("écriture du fichier temporaire impossible (") +
                 fichier->errorString() + QStringLiteral(")");
    } else if (Gzip::decompresserVers(gz, *fichier, limite, &erreur, &coupe) && !fichier->flush()) {
        erreur = QStringLiteral("écriture du fichier temporaire impossible (") +
                 fichier->errorString() + QStringLiteral(")");
    }
    // coupe is what separates a truncated archive from other errors; in either case the database
    // has not been touched yet.
    if (!erreur.isEmpty()) {
        // A backup cut short on the way is told as such, like a local file cut short.
        _dernierMessage = coupe ? QStringLiteral("Sauvegarde incomplète : le fichier compressé "
                                                 "s'arrête avant sa fin. Rien n'a été modifié.")
                                : QStringLiteral("Mise à jour échouée : ") + erreur;
        fichier->remove();
        fini(false);
        return;
    }
    // Closed before its name is handed to restaurer. The shared pointer captured below keeps the
    // file alive until the restore answers, so the file is not deleted while it is being read.
    fichier->close();
    _sauvegarde.restaurer(fichier->fileName(), [this, fichier, fini](bool ok) {
        if (!ok) {
            // Takes the backup service's own message, or a generic one when it left none or an
            // empty one.
            const QString m = _sauvegarde.dernierMessage().value_or(QString());
            _dernierMessage = m.isEmpty() ? QStringLiteral("Échec de la mise à jour") : m;
        }
        fichier->remove();
        fini(ok);
    });
}

// No effect unless an update is running. Raises the flag, closes the download client if it still
// exists (the QPointer is null once it is deleted) and asks the backup service to stop, which
// covers the restore step.
void GoogleDriveBackupService::annulerMiseAJour() {
    if (!_miseAJourEnCours)
        return;
    _annulationMiseAJourDemandee = true;
    if (_clientMiseAJour)
        _clientMiseAJour->fermer();
    _sauvegarde.annuler();
}
