#pragma once

class QUrl;

// Opens an address in the application the system associates with it (browser, mail
// program, messaging or telephone application), outside the program.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // False when the system has no application for the address or could not start it.
    virtual bool openUrl(const QUrl &url) = 0;
};
