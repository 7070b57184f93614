/*
 * Sends the cloud drive's requests over one network manager and turns each reply into a
 * ReponseDrive for the caller's callback. ouvrir, or setJetonAcces, sets the access token that
 * requete then attaches as a bearer header to the later file requests. Every request passes
 * through suivre, which keeps the reply in _enCours until it finishes. fermer sets _ferme and
 * aborts those replies, and any request made after it is aborted too, so its callback gets an
 * error. Uploads send a multipart/related body: JSON metadata first, then the content.
 */
#include "client_drive.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace {

// Requests give up after this long without an answer, so nothing waits for ever.
constexpr int kDelaiMs = 120000;

// The reason the drive or the token endpoint gives in its JSON error, when it gives one.
QString raisonDuServeur(const QByteArray &corps) {
    // An empty or non-JSON body gives an empty object, so every lookup below is empty and the
    // result is an empty string.
    const QJsonObject o = QJsonDocument::fromJson(corps).object();
    const QJsonValue e = o.value(QStringLiteral("error"));
    // Order of preference: the message inside a nested error object, then a token endpoint's
    // error_description, then a bare string error such as {"error":"invalid_grant"}.
    if (e.isObject()) {
        const QString m = e.toObject().value(QStringLiteral("message")).toString();
        if (!m.isEmpty())
            return m;
    }
    const QString description = o.value(QStringLiteral("error_description")).toString();
    if (!description.isEmpty())
        return description;
    return e.isString() ? e.toString() : QString();
}

// A form body with every value fully escaped ("+" included, which a form reads as a blank).
QByteArray formulaire(const QList<std::pair<QString, QString>> &champs) {
    QByteArray corps;
    for (const auto &[cle, valeur] : champs) {
        // The separator goes only between pairs, so the body has no leading or trailing "&".
        if (!corps.isEmpty())
            corps += '&';
        // Only unreserved characters stay as they are, so "a+b" is sent as "a%2Bb" and "a b" as
        // "a%20b".
        corps += QUrl::toPercentEncoding(cle) + '=' + QUrl::toPercentEncoding(valeur);
    }
    return corps;
}

} // namespace

ClientDrive::ClientDrive(const InstallationSettings &reglages, QObject *parent)
    : QObject(parent), _reglages(reglages), _reseau(new QNetworkAccessManager(this)) {
    // A transfer that makes no progress for kDelaiMs is aborted and finishes with an error.
    _reseau->setTransferTimeout(kDelaiMs);
}

ClientDrive::~ClientDrive() {
    // Aborts the replies still running while this object and its network manager still exist.
    fermer();
}

void ClientDrive::fermer() {
    _ferme = true;
    // Works on a copy because abort emits finished at once, and that handler removes the reply
    // from _enCours; the QPointer skips replies already deleted.
    const auto enCours = _enCours;
    _enCours.clear();
    for (const QPointer<QNetworkReply> &r : enCours)
        if (r)
            r->abort();
}

QNetworkRequest ClientDrive::requete(const QString &adresse) const {
    QNetworkRequest r{QUrl(adresse)};
    if (!_jetonAcces.isEmpty())
        r.setRawHeader("Authorization", "Bearer " + _jetonAcces.toUtf8());
    return r;
}

void ClientDrive::suivre(QNetworkReply *reponse, Fini fini) {
    // Tracked so fermer can abort it; the QPointer turns null once deleteLater has run.
    _enCours << reponse;
    // A request made after closing fails like one the closing cut short.
    if (_ferme)
        QMetaObject::invokeMethod(reponse, &QNetworkReply::abort, Qt::QueuedConnection);
    connect(reponse, &QNetworkReply::finished, this, [this, reponse, fini] {
        // Deferred deletion, since this runs inside the reply's own signal.
        reponse->deleteLater();
        _enCours.removeAll(reponse);
        ReponseDrive r;
        r.statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.corps = reponse->readAll();
        // Both tests must pass: no network error and a 2xx status.
        r.ok = reponse->error() == QNetworkReply::NoError && r.statut >= 200 && r.statut < 300;
        if (!r.ok) {
            const QString raison = raisonDuServeur(r.corps);
            // An abort from fermer is reported as an interruption; otherwise a status such as 403
            // with a server message X gives "HTTP 403 — X", and no status means a transport
            // failure, told by Qt's own text.
            if (reponse->error() == QNetworkReply::OperationCanceledError)
                r.erreur = QStringLiteral("opération interrompue");
            else if (r.statut > 0)
                r.erreur = QStringLiteral("HTTP %1").arg(r.statut) +
                           (raison.isEmpty() ? QString() : QStringLiteral(" — ") + raison);
            else
                r.erreur = reponse->errorString();
        }
        // A caller may pass no callback.
        if (fini)
            fini(r);
    });
}

void ClientDrive::ouvrir(const QString &jetonRenouvellement, Fini fini) {
    // Built directly rather than through requete: the token endpoint gets no bearer header.
    QNetworkRequest r{QUrl(_reglages.driveAdresseJeton)};
    r.setHeader(QNetworkRequest::ContentTypeHeader,
                QStringLiteral("application/x-www-form-urlencoded"));
    const QByteArray corps =
        formulaire({{QStringLiteral("client_id"), _reglages.driveClientId},
                    {QStringLiteral("client_secret"), _reglages.driveClientSecret},
                    {QStringLiteral("refresh_token"), jetonRenouvellement},
                    {QStringLiteral("grant_type"), QStringLiteral("refresh_token")}});
    suivre(_reseau->post(r, corps), [this, fini](const ReponseDrive &rep) {
        ReponseDrive r = rep;
        if (r.ok) {
            // The token is overwritten even when the field is missing; an empty token turns a 2xx
            // answer into a failure.
            _jetonAcces = QJsonDocument::fromJson(r.corps)
                              .object()
                              .value(QStringLiteral("access_token"))
                              .toString();
            if (_jetonAcces.isEmpty()) {
                r.ok = false;
                r.erreur = QStringLiteral("aucun jeton d'accès reçu");
            }
        }
        fini(r);
    });
}

void ClientDrive::adresse(std::function<void(std::optional<QString>)> fini) {
    // fields=user limits the answer to the user object that holds the address.
    suivre(_reseau->get(requete(_reglages.driveAdresseApi + QStringLiteral("/about?fields=user"))),
           [fini](const ReponseDrive &r) {
               const QString a = QJsonDocument::fromJson(r.corps)
                                     .object()
                                     .value(QStringLiteral("user"))
                                     .toObject()
                                     .value(QStringLiteral("emailAddress"))
                                     .toString();
               // A failed request and an answer without an address both give nullopt.
               fini(r.ok && !a.isEmpty() ? std::optional<QString>(a) : std::nullopt);
           });
}

void ClientDrive::lister(
    const QString &q, std::function<void(const ReponseDrive &, const QList<FichierDrive> &)> fini) {
    QUrl url(_reglages.driveAdresseApi + QStringLiteral("/files"));
    QUrlQuery requeteUrl;
    // QUrlQuery escapes the caller's search expression; only id and name are asked for each file.
    requeteUrl.addQueryItem(QStringLiteral("q"), q);
    requeteUrl.addQueryItem(QStringLiteral("spaces"), QStringLiteral("drive"));
    requeteUrl.addQueryItem(QStringLiteral("fields"), QStringLiteral("files(id,name)"));
    url.setQuery(requeteUrl);
    suivre(_reseau->get(requete(url.toString())), [fini](const ReponseDrive &r) {
        QList<FichierDrive> fichiers;
        // A failed reply usually yields an empty list, so callers must check r.ok rather than the
        // list.
        const QJsonArray liste =
            QJsonDocument::fromJson(r.corps).object().value(QStringLiteral("files")).toArray();
        for (const QJsonValue &v : liste)
            fichiers.append({v.toObject().value(QStringLiteral("id")).toString(),
                             v.toObject().value(QStringLiteral("name")).toString()});
        fini(r, fichiers);
    });
}

QByteArray ClientDrive::multipart(const QByteArray &metadonnees, const QByteArray &contenu,
                                  const QByteArray &type, QByteArray *frontiere) const {
    *frontiere = "korvanel_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    QByteArray corps;
    corps += "--" + *frontiere + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n";
    corps += metadonnees + "\r\n";
    corps += "--" + *frontiere + "\r\nContent-Type: " + type + "\r\n\r\n";
    // The closing delimiter ends with "--", after the content part.
    corps += contenu + "\r\n--" + *frontiere + "--\r\n";
    return corps;
}

void ClientDrive::creer(const QString &nom, const QByteArray &contenu, const QByteArray &type,
                        Fini fini) {
    QByteArray frontiere;
    const QByteArray meta =
        QJsonDocument(QJsonObject{{QStringLiteral("name"), nom}}).toJson(QJsonDocument::Compact);
    const QByteArray corps = multipart(meta, contenu, type, &frontiere);
    QNetworkRequest r =
        requete(_reglages.driveAdresseEnvoi + QStringLiteral("/files?uploadType=multipart"));
    r.setRawHeader("Content-Type", "multipart/related; boundary=" + frontiere);
    suivre(_reseau->post(r, corps), fini);
}

void ClientDrive::remplacer(const QString &id, const QByteArray &contenu, const QByteArray &type,
                            Fini fini) {
    QByteArray frontiere;
    // Empty metadata changes no file property; only the content is replaced.
    const QByteArray corps = multipart("{}", contenu, type, &frontiere);
    // The id is escaped so that it stays one path segment.
    QNetworkRequest r = requete(_reglages.driveAdresseEnvoi + QStringLiteral("/files/") +
                                QString::fromLatin1(QUrl::toPercentEncoding(id)) +
                                QStringLiteral("?uploadType=multipart"));
    r.setRawHeader("Content-Type", "multipart/related; boundary=" + frontiere);
    suivre(_reseau->sendCustomRequest(r, "PATCH", corps), fini);
}

void ClientDrive::supprimer(const QString &id, Fini fini) {
    suivre(_reseau->deleteResource(requete(_reglages.driveAdresseApi + QStringLiteral("/files/") +
                                           QString::fromLatin1(QUrl::toPercentEncoding(id)))),
           fini);
}

void ClientDrive::telecharger(const QString &id, Fini fini) {
    // alt=media asks for the file's bytes, which arrive in corps, instead of its metadata.
    suivre(_reseau->get(requete(_reglages.driveAdresseApi + QStringLiteral("/files/") +
                                QString::fromLatin1(QUrl::toPercentEncoding(id)) +
                                QStringLiteral("?alt=media"))),
           fini);
}

void ClientDrive::revoquer(const QString &jeton, Fini fini) {
    // Like the token exchange, revocation is sent without the bearer header.
    QNetworkRequest r{QUrl(_reglages.driveAdresseRevocation)};
    r.setHeader(QNetworkRequest::ContentTypeHeader,
                QStringLiteral("application/x-www-form-urlencoded"));
    suivre(_reseau->post(r, formulaire({{QStringLiteral("token"), jeton}})), fini);
}
