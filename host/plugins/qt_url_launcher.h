#pragma once

#include "platform/url_launcher.h"

// Addresses opened by the desktop's default applications.
class QtUrlLauncher : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override;
};
