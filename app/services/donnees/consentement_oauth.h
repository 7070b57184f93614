#pragma once

#include "core/utils/installation_settings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;
class UrlLauncher;

struct ResultatConsentement {
    std::optional<QString> jetonRenouvellement;
    QString jetonAcces;
    QString erreur; // set when the consent failed
};

// The OAuth 2.0 installed-application consent: a listener on 127.0.0.1, the consent page
// opened in the user's browser, then the exchange of the returned code. The request carries
// a `state` and a PKCE challenge; a request that comes back without that state is answered
// and ignored, and the listener closes after the one that has it, or after `delaiMs`.
class ConsentementOAuth : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kPortee = "https://www.googleapis.com/auth/drive.file";

    ConsentementOAuth(const InstallationSettings &reglages, UrlLauncher *navigateur, int delaiMs,
                      QObject *parent = nullptr);
    ~ConsentementOAuth() override;

    void lancer(std::function<void(const ResultatConsentement &)> fini);

private:
    void finir(const ResultatConsentement &r);
    void echouer(const QString &erreur);

    InstallationSettings _reglages;
    UrlLauncher *_navigateur;
    QNetworkAccessManager *_reseau;
    QOAuth2AuthorizationCodeFlow *_flux;
    QOAuthHttpServerReplyHandler *_ecoute = nullptr;
    QTimer _delai;
    QString _etat;
    QString _verificateur;
    bool _reponseRecue = false; // the request with this consent's state has come
    std::function<void(const ResultatConsentement &)> _fini;
};
