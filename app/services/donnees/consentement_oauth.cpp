#include "consentement_oauth.h"

#include "platform/url_launcher.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QUrl>

namespace {

QString aleatoire(int octets) {
    QByteArray b(octets, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(b.data()),
                                         reinterpret_cast<quint32 *>(b.data() + octets));
    return QString::fromLatin1(
        b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

ConsentementOAuth::ConsentementOAuth(const InstallationSettings &reglages, UrlLauncher *navigateur,
                                     int delaiMs, QObject *parent)
    : QObject(parent), _reglages(reglages), _navigateur(navigateur),
      _reseau(new QNetworkAccessManager(this)),
      _flux(new QOAuth2AuthorizationCodeFlow(_reseau, this)) {
    _delai.setSingleShot(true);
    _delai.setInterval(delaiMs);
    connect(&_delai, &QTimer::timeout, this,
            [this] { echouer(QStringLiteral("délai dépassé, aucune réponse du navigateur")); });
}

ConsentementOAuth::~ConsentementOAuth() {
    if (_ecoute)
        _ecoute->close();
}

void ConsentementOAuth::lancer(std::function<void(const ResultatConsentement &)> fini) {
    _fini = std::move(fini);
    // Bound to the loopback address only: nobody else on the network may answer for the
    // browser.
    _ecoute = new QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), 0, this);
    if (!_ecoute->isListening()) {
        echouer(QStringLiteral("écoute locale impossible"));
        return;
    }
    _flux->setAuthorizationUrl(QUrl(_reglages.driveAdresseAutorisation));
    _flux->setAccessTokenUrl(QUrl(_reglages.driveAdresseJeton));
    _flux->setClientIdentifier(_reglages.driveClientId);
    _flux->setClientIdentifierSharedKey(_reglages.driveClientSecret);
    _flux->setScope(QString::fromLatin1(kPortee));
    // Ahead of the flow's own handling, so a refusal ends here first. The listener writes
    // its page once this has run, so each request gets the page that fits it.
    connect(_ecoute, &QAbstractOAuthReplyHandler::callbackReceived, this,
            [this](const QVariantMap &valeurs) {
                // Without this consent's state the request is not the browser coming back
                // from it (another page or program reaching the port): it is answered and
                // ignored, and the listener waits on for the right one or the time-out.
                if (valeurs.value(QStringLiteral("state")).toString() != _etat) {
                    _ecoute->setCallbackText(QStringLiteral(
                        "KORVANEL : cette réponse ne correspond à aucune autorisation demandée ; "
                        "elle est ignorée."));
                    return;
                }
                _ecoute->setCallbackText(QStringLiteral(
                    "KORVANEL : autorisation reçue. Vous pouvez fermer cette page."));
                _reponseRecue = true;
                // One answer only: the listener goes once this request is answered.
                QTimer::singleShot(0, this, [this] {
                    if (_ecoute)
                        _ecoute->close();
                });
                const QString erreur = valeurs.value(QStringLiteral("error")).toString();
                if (!erreur.isEmpty())
                    echouer(QStringLiteral("accès refusé (") + erreur + QStringLiteral(")"));
                else if (valeurs.value(QStringLiteral("code")).toString().isEmpty())
                    echouer(QStringLiteral("aucun code d'autorisation reçu"));
            });
    _flux->setReplyHandler(_ecoute);
    _etat = aleatoire(24);
    _flux->setState(_etat);
    _verificateur = aleatoire(48);
    const QString defi = QString::fromLatin1(
        QCryptographicHash::hash(_verificateur.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    _flux->setModifyParametersFunction(
        [this, defi](QAbstractOAuth::Stage etape, QMultiMap<QString, QVariant> *p) {
            if (etape == QAbstractOAuth::Stage::RequestingAuthorization) {
                p->insert(QStringLiteral("code_challenge"), defi);
                p->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
                // A refresh token is what the backup keeps; ask for one every time.
                p->insert(QStringLiteral("access_type"), QStringLiteral("offline"));
                p->insert(QStringLiteral("prompt"), QStringLiteral("consent"));
            } else if (etape == QAbstractOAuth::Stage::RequestingAccessToken) {
                p->insert(QStringLiteral("code_verifier"), _verificateur);
                // The code arrives still escaped from the redirect's query.
                const QString code = p->value(QStringLiteral("code")).toString();
                p->replace(QStringLiteral("code"), QUrl::fromPercentEncoding(code.toUtf8()));
            }
        });

    connect(_flux, &QAbstractOAuth2::error, this,
            [this](const QString &erreur, const QString &description, const QUrl &) {
                // Until the right answer has come, the flow speaks of requests this consent
                // ignores.
                if (!_reponseRecue)
                    return;
                echouer(description.isEmpty() ? erreur
                                              : erreur + QStringLiteral(" — ") + description);
            });
    // The flow says nothing of a refused exchange; the token endpoint's answer tells.
    connect(_reseau, &QNetworkAccessManager::finished, this, [this](QNetworkReply *r) {
        if (r->error() == QNetworkReply::NoError)
            return;
        const int statut = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject o = QJsonDocument::fromJson(r->peek(r->bytesAvailable())).object();
        QString raison = o.value(QStringLiteral("error_description")).toString();
        if (raison.isEmpty())
            raison = o.value(QStringLiteral("error")).toString();
        if (raison.isEmpty())
            raison = r->errorString();
        echouer(statut > 0 ? QStringLiteral("HTTP %1 — ").arg(statut) + raison : raison);
    });
    connect(_flux, &QAbstractOAuth::granted, this, [this] {
        ResultatConsentement r;
        if (!_flux->refreshToken().isEmpty())
            r.jetonRenouvellement = _flux->refreshToken();
        r.jetonAcces = _flux->token();
        finir(r);
    });
    connect(_flux, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl &url) {
        if (!_navigateur || !_navigateur->openUrl(url))
            echouer(QStringLiteral("impossible d'ouvrir le navigateur"));
    });
    _delai.start();
    _flux->grant();
}

void ConsentementOAuth::echouer(const QString &erreur) {
    ResultatConsentement r;
    r.erreur = erreur;
    finir(r);
}

void ConsentementOAuth::finir(const ResultatConsentement &r) {
    if (!_fini)
        return;
    _delai.stop();
    if (_ecoute)
        _ecoute->close();
    auto fini = std::move(_fini);
    _fini = nullptr;
    fini(r);
}
