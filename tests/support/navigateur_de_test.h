#pragma once

#include "platform/url_launcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QUrl>

// A browser for consent tests: it opens the address it is given and follows the
// provider's redirect back to the program's loopback listener, as the user's browser would.
class NavigateurDeTest : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override {
        ouvertes << url;
        if (!suivre)
            return reussit;
        QNetworkReply *r = _reseau.get(QNetworkRequest(url));
        QObject::connect(r, &QNetworkReply::finished, r, [this, r] {
            pageFinale = r->readAll();
            r->deleteLater();
        });
        return reussit;
    }

    QList<QUrl> ouvertes;
    QByteArray pageFinale;
    bool reussit = true;
    bool suivre = true;

private:
    QNetworkAccessManager _reseau;
};
