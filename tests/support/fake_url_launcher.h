#pragma once

#include "platform/url_launcher.h"

#include <QStringList>
#include <QUrl>

// Records the addresses the application asks to open; can be told to fail.
class FakeUrlLauncher : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override {
        ouvertes << url.toString();
        return reussit;
    }

    QStringList ouvertes;
    bool reussit = true;
};
