/*
 * A one-request-per-connection HTTP server on the loopback interface that plays both an OAuth
 * provider and a drive API. lire buffers each socket's bytes until a full request (headers plus
 * Content-Length body) is in, records it in requetes, then hands it to traiter. traiter routes by
 * path and answers through repondre, which closes the connection. The consent, token and revoke
 * endpoints share _codes, _codeCompte, jetonsValides and _acces; the drive endpoints find the
 * caller's account from the bearer token in _acces and act on fichiers. One counter, _suivant,
 * numbers codes, tokens and file ids alike.
 */
#include "faux_serveur_drive.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

QByteArray json(const QJsonObject &o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Body of an OAuth-style error answer: error and error_description.
QByteArray erreur(const QString &code, const QString &description = QString()) {
    return json(
        {{QStringLiteral("error"), code}, {QStringLiteral("error_description"), description}});
}

// Body of a drive API error: an error object with code and message.
QByteArray erreurDrive(int statut, const QString &message) {
    return json({{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), statut},
                                                       {QStringLiteral("message"), message}}}});
}

} // namespace

FauxServeurDrive::FauxServeurDrive() {
    // No port is given, so the system picks one; reglages() reads it back with serverPort().
    _serveur.listen(QHostAddress::LocalHost);
    connect(&_serveur, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = _serveur.nextPendingConnection()) {
            // Parented to the server object, so a socket still open is deleted with it; one that
            // disconnects is deleted earlier through deleteLater.
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { lire(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

InstallationSettings FauxServeurDrive::reglages() const {
    InstallationSettings r;
    // Every endpoint address points at this server's port, so the application under test talks
    // only to it.
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(_serveur.serverPort());
    r.driveClientId = QStringLiteral("client-de-test.apps.example.com");
    r.driveClientSecret = QStringLiteral("secret-de-test");
    r.driveAdresseAutorisation = base + QStringLiteral("/o/oauth2/auth");
    r.driveAdresseJeton = base + QStringLiteral("/token");
    r.driveAdresseRevocation = base + QStringLiteral("/revoke");
    r.driveAdresseApi = base + QStringLiteral("/drive/v3");
    r.driveAdresseEnvoi = base + QStringLiteral("/upload/drive/v3");
    return r;
}

// Matches on the start of the path only, e.g. /drive/v3 takes every API call but no upload.
QList<FauxServeurDrive::Requete> FauxServeurDrive::requetesVers(const QString &debut) const {
    QList<Requete> l;
    for (const Requete &r : requetes)
        if (r.chemin.startsWith(debut))
            l << r;
    return l;
}

QString FauxServeurDrive::ajouterFichier(const QString &compte, const QString &nom,
                                         const QByteArray &contenu, bool corbeille) {
    // Ids are f plus the shared counter, so they are unique but not consecutive among files.
    const QString id = QStringLiteral("f%1").arg(_suivant++);
    fichiers.append({id, nom, compte, contenu, corbeille});
    return id;
}

// The pointer stays valid only until fichiers is next changed; nullptr when no file has that id.
const FauxServeurDrive::Fichier *FauxServeurDrive::fichier(const QString &id) const {
    for (const Fichier &f : fichiers)
        if (f.id == id)
            return &f;
    return nullptr;
}

void FauxServeurDrive::lire(QTcpSocket *s) {
    QByteArray &recu = _recus[s];
    recu += s->readAll();
    // Until the blank line ending the headers has arrived, the bytes stay buffered and nothing is
    // parsed.
    const qsizetype fin = recu.indexOf("\r\n\r\n");
    if (fin < 0)
        return;
    const QList<QByteArray> lignes = recu.left(fin).split('\n');
    Requete r;
    // The request line splits into method, target and protocol; the target is parsed as a URL for
    // its path and decoded query.
    const QList<QByteArray> premiere = lignes.first().trimmed().split(' ');
    r.methode = premiere.value(0);
    const QUrl url(QString::fromLatin1(premiere.value(1)));
    r.chemin = url.path();
    r.requete = url.query(QUrl::FullyDecoded);
    for (qsizetype i = 1; i < lignes.size(); ++i) {
        const qsizetype d = lignes.at(i).indexOf(':');
        if (d > 0)
            r.entetes.insert(lignes.at(i).left(d).trimmed().toLower(),
                             lignes.at(i).mid(d + 1).trimmed());
    }
    // A missing Content-Length counts as no body; e.g. headers ending at offset 100 with
    // Content-Length 20 need 124 bytes in all before the request is handled.
    const qsizetype longueur = r.entetes.value("content-length", "0").toLongLong();
    if (recu.size() < fin + 4 + longueur)
        return;
    r.corps = recu.mid(fin + 4, longueur);
    // The buffer is dropped once a request is complete, since each connection carries only one.
    _recus.remove(s);
    // The request is recorded before it is handled, so refused requests are in requetes too.
    requetes << r;
    traiter(s, r);
}

void FauxServeurDrive::repondre(QTcpSocket *s, int statut, const QByteArray &corps,
                                const QByteArray &type, const QByteArray &entetes) {
    // The reason phrase is always Statut; only the number varies.
    QByteArray rep = "HTTP/1.1 " + QByteArray::number(statut) + " Statut\r\n";
    if (!type.isEmpty())
        rep += "Content-Type: " + type + "\r\n";
    // Extra headers are inserted as given, so each must end with its own CRLF.
    rep += entetes;
    rep += "Content-Length: " + QByteArray::number(corps.size()) + "\r\nConnection: close\r\n\r\n" +
           corps;
    s->write(rep);
    // Closing after every answer is what lets lire treat each connection as one request.
    s->disconnectFromHost();
}

QString FauxServeurDrive::compteDe(const Requete &r) const {
    const QByteArray a = r.entetes.value("authorization");
    if (!a.startsWith("Bearer "))
        return QString();
    // The token follows the 7 characters of Bearer and its space; an unknown token maps to an
    // empty account, which traiter answers with 401.
    return _acces.value(QString::fromLatin1(a.mid(7)));
}

QByteArray FauxServeurDrive::contenuMultipart(const Requete &r, QByteArray *meta) {
    const QByteArray type = r.entetes.value("content-type");
    const qsizetype b = type.indexOf("boundary=");
    if (b < 0)
        return {};
    // The boundary value runs to the end of the header, e.g. boundary=xyz gives the mark --xyz.
    const QByteArray frontiere = "--" + type.mid(b + 9);
    QList<QByteArray> morceaux;
    // Each part is the text between one mark and the next; the closing mark, --xyz--, only ends
    // the last part.
    qsizetype pos = r.corps.indexOf(frontiere);
    while (pos >= 0) {
        const qsizetype debut = pos + frontiere.size();
        const qsizetype suivant = r.corps.indexOf(frontiere, debut);
        if (suivant < 0)
            break;
        morceaux << r.corps.mid(debut, suivant - debut);
        pos = suivant;
    }
    // Fewer than two parts answers empty content and leaves *meta untouched; otherwise the first
    // part is read as metadata and the second as the file.
    if (morceaux.size() < 2)
        return {};
    const auto corpsDe = [](const QByteArray &m) {
        // A part's body starts after its own blank line, past its part headers.
        const qsizetype d = m.indexOf("\r\n\r\n");
        QByteArray c = m.mid(d + 4);
        c.chop(2); // the CRLF before the next boundary
        return c;
    };
    *meta = corpsDe(morceaux.at(0));
    return corpsDe(morceaux.at(1));
}

void FauxServeurDrive::traiter(QTcpSocket *s, const Requete &r) {
    const QUrlQuery q(r.requete);
    const QUrlQuery formulaire(QString::fromUtf8(r.corps));
    // The consent page answers at once with a 302 to redirect_uri, as a user who consents or
    // refuses would, carrying either an error or a code.
    if (r.chemin == QLatin1String("/o/oauth2/auth")) {
        const QUrl retour(q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QUrlQuery reponse;
        if (!erreurConsentement.isEmpty()) {
            reponse.addQueryItem(QStringLiteral("error"), erreurConsentement);
        } else {
            // The code contains a slash, so it is percent-encoded into the query and read back
            // decoded at /token.
            const QString code = QStringLiteral("code/%1").arg(_suivant++);
            // Each code remembers the PKCE challenge sent with it and the account in
            // emailConsentement at that moment.
            _codes.insert(code, q.queryItemValue(QStringLiteral("code_challenge")));
            _codeCompte.insert(code, emailConsentement);
            reponse.addQueryItem(QStringLiteral("code"),
                                 QString::fromLatin1(QUrl::toPercentEncoding(code)));
        }
        // state is echoed unchanged unless etatFaux replaces it with autre.
        reponse.addQueryItem(QStringLiteral("state"),
                             etatFaux ? QStringLiteral("autre")
                                      : q.queryItemValue(QStringLiteral("state")));
        QUrl cible(retour);
        cible.setQuery(reponse);
        repondre(s, 302, QByteArray(), QByteArray(), "Location: " + cible.toEncoded() + "\r\n");
        return;
    }
    if (r.chemin == QLatin1String("/token")) {
        const QString type = formulaire.queryItemValue(QStringLiteral("grant_type"));
        if (type == QLatin1String("authorization_code")) {
            const QString code =
                formulaire.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
            const QString verificateur = formulaire.queryItemValue(QStringLiteral("code_verifier"));
            // The challenge is recomputed from the verifier as SHA-256 in base64url without
            // padding, and must equal the one stored at consent.
            const QString defi = QString::fromLatin1(
                QCryptographicHash::hash(verificateur.toLatin1(), QCryptographicHash::Sha256)
                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
            // take() removes the code whenever it is known, so a code is spent by its first
            // exchange even when the verifier is wrong.
            if (!_codes.contains(code) || _codes.take(code) != defi) {
                repondre(s, 400,
                         erreur(QStringLiteral("invalid_grant"),
                                QStringLiteral("Bad code or verifier")));
                return;
            }
            const QString compte = _codeCompte.take(code);
            const QString jeton = QStringLiteral("rt-%1-%2").arg(compte).arg(_suivant++);
            const QString acces = QStringLiteral("at-%1").arg(_suivant++);
            jetonsValides.insert(jeton, compte);
            _acces.insert(acces, compte);
            QJsonObject o{{QStringLiteral("access_token"), acces},
                          {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                          {QStringLiteral("expires_in"), 3599}};
            // With sansJetonRenouvellement set, the refresh token is still made valid but is not
            // sent back.
            if (!sansJetonRenouvellement)
                o.insert(QStringLiteral("refresh_token"), jeton);
            repondre(s, 200, json(o));
            return;
        }
        const QString jeton =
            formulaire.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded);
        // Any grant_type other than the two handled lands here and is refused with invalid_grant.
        if (type != QLatin1String("refresh_token") || !jetonsValides.contains(jeton)) {
            repondre(s, 400,
                     erreur(QStringLiteral("invalid_grant"),
                            QStringLiteral("Token has been expired or revoked.")));
            return;
        }
        // A refresh answers a new access token for the same account and no new refresh token.
        const QString acces = QStringLiteral("at-%1").arg(_suivant++);
        _acces.insert(acces, jetonsValides.value(jeton));
        repondre(
            s, 200,
            json({{QStringLiteral("access_token"), acces}, {QStringLiteral("expires_in"), 3599}}));
        return;
    }
    if (r.chemin == QLatin1String("/revoke")) {
        const QString jeton =
            formulaire.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
        jetonsRevoques << jeton;
        // Revocation succeeds for any token, known or not, and removes only the refresh token;
        // access tokens already issued stay in _acces.
        jetonsValides.remove(jeton);
        repondre(s, 200, "{}");
        return;
    }
    // Every path past the OAuth endpoints needs a known access token.
    const QString compte = compteDe(r);
    if (compte.isEmpty()) {
        repondre(s, 401, erreurDrive(401, QStringLiteral("Invalid Credentials")));
        return;
    }
    // Captures the id of /drive/v3/files/<id> or /upload/drive/v3/files/<id>, with no further
    // slash.
    static const QRegularExpression unFichier(
        QStringLiteral("^/(upload/)?drive/v3/files/([^/]+)$"));
    const QRegularExpressionMatch m = unFichier.match(r.chemin);
    if (r.chemin == QLatin1String("/drive/v3/about")) {
        repondre(s, 200,
                 json({{QStringLiteral("user"),
                        QJsonObject{{QStringLiteral("emailAddress"), compte}}}}));
    } else if (r.chemin == QLatin1String("/drive/v3/files") && r.methode == "GET") {
        // Only a name='...' clause of the q filter is honoured; without one, every file of the
        // account that is not in the trash is listed.
        const QString filtre = q.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        static const QRegularExpression nom(QStringLiteral("name='([^']*)'"));
        const QRegularExpressionMatch n = nom.match(filtre);
        QJsonArray liste;
        for (const Fichier &f : std::as_const(fichiers))
            if (f.compte == compte && !f.corbeille && (!n.hasMatch() || n.captured(1) == f.nom))
                liste.append(
                    QJsonObject{{QStringLiteral("id"), f.id}, {QStringLiteral("name"), f.nom}});
        repondre(s, 200, json({{QStringLiteral("files"), liste}}));
    } else if (r.chemin == QLatin1String("/upload/drive/v3/files") && r.methode == "POST") {
        // A non-zero statutEnvoi refuses uploads and PATCH updates with that status; downloads and
        // deletes go on as usual.
        if (statutEnvoi) {
            repondre(s, statutEnvoi, erreurDrive(statutEnvoi, QStringLiteral("Refusé")));
            return;
        }
        QByteArray meta;
        const QByteArray contenu = contenuMultipart(r, &meta);
        const QString nom =
            QJsonDocument::fromJson(meta).object().value(QStringLiteral("name")).toString();
        // The new file takes its name from the name field of the metadata part and belongs to the
        // caller's account.
        const QString id = ajouterFichier(compte, nom, contenu);
        repondre(s, 200, json({{QStringLiteral("id"), id}, {QStringLiteral("name"), nom}}));
    } else if (m.hasMatch()) {
        const QString id = m.captured(2);
        qsizetype i = 0;
        // A file is found only if both its id and its account match, so another account's file
        // answers 404 like an unknown id.
        while (i < fichiers.size() && !(fichiers.at(i).id == id && fichiers.at(i).compte == compte))
            ++i;
        if (i >= fichiers.size()) {
            repondre(s, 404, erreurDrive(404, QStringLiteral("File not found: ") + id + "."));
            return;
        }
        if (r.methode == "PATCH") {
            if (statutEnvoi) {
                repondre(s, statutEnvoi, erreurDrive(statutEnvoi, QStringLiteral("Refusé")));
                return;
            }
            QByteArray meta;
            // An update replaces the content only; its metadata is read and dropped, so the name
            // stays.
            fichiers[i].contenu = contenuMultipart(r, &meta);
            repondre(s, 200, json({{QStringLiteral("id"), id}}));
        } else if (r.methode == "DELETE") {
            fichiers.removeAt(i);
            // An empty type is passed, so the 204 carries no Content-Type header.
            repondre(s, 204, QByteArray(), QByteArray());
        } else {
            // Any other method downloads the content as application/gzip, a file in the trash
            // included, since the trash hides files only from the list.
            repondre(s, 200, fichiers.at(i).contenu, "application/gzip");
        }
    } else {
        repondre(s, 404, erreurDrive(404, QStringLiteral("Not found")));
    }
}
