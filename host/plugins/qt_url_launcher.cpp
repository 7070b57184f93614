/*
 * Hands only valid URLs to the desktop; invalid ones return false.
 */
#include "qt_url_launcher.h"

#include <QDesktopServices>
#include <QUrl>

bool QtUrlLauncher::openUrl(const QUrl &url) {
    return url.isValid() && QDesktopServices::openUrl(url);
}
