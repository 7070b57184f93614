#pragma once

#include "core/utils/installation_settings.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The answer of one drive request: `ok` for a 2xx status; otherwise `erreur` says why in
// a form the user can read, and `statut` keeps the HTTP status (0 without one).
struct ReponseDrive {
    bool ok = false;
    int statut = 0;
    QByteArray corps;
    QString erreur;
};

struct FichierDrive {
    QString id;
    QString nom;
};

// An authorised client of the cloud drive for one account: it turns the account's refresh
// token into an access token once, then sends that token with every request. Closing it
// aborts the requests still running, which then answer with an error.
class ClientDrive : public QObject {
    Q_OBJECT
public:
    using Fini = std::function<void(const ReponseDrive &)>;

    ClientDrive(const InstallationSettings &reglages, QObject *parent = nullptr);
    ~ClientDrive() override;

    // Gets an access token for `jetonRenouvellement`.
    void ouvrir(const QString &jetonRenouvellement, Fini fini);
    // The account's e-mail address, or none.
    void adresse(std::function<void(std::optional<QString>)> fini);
    void lister(const QString &q,
                std::function<void(const ReponseDrive &, const QList<FichierDrive> &)> fini);
    void creer(const QString &nom, const QByteArray &contenu, const QByteArray &type, Fini fini);
    void remplacer(const QString &id, const QByteArray &contenu, const QByteArray &type, Fini fini);
    void supprimer(const QString &id, Fini fini);
    void telecharger(const QString &id, Fini fini);
    // Asks the provider to forget a refresh token (and the access it grants).
    void revoquer(const QString &jeton, Fini fini);
    void fermer();
    bool ferme() const { return _ferme; }

    // Takes the access token of a finished consent, for the requests of that consent.
    void setJetonAcces(const QString &jeton) { _jetonAcces = jeton; }

private:
    QNetworkRequest requete(const QString &adresse) const;
    void suivre(QNetworkReply *reponse, Fini fini);
    QByteArray multipart(const QByteArray &metadonnees, const QByteArray &contenu,
                         const QByteArray &type, QByteArray *frontiere) const;

    InstallationSettings _reglages;
    QNetworkAccessManager *_reseau;
    QString _jetonAcces;
    QList<QPointer<QNetworkReply>> _enCours;
    bool _ferme = false;
};
