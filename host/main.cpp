// The host: creates the main window, registers the native plug-ins and hands the
// window to the application's entry point.
#include "main.h"
#include "platform/platform_registry.h"
#include "plugins/keychain_secure_storage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL"));
    QCoreApplication::setApplicationName(QStringLiteral("korvanel"));

    KeychainSecureStorage secureStorage;
    PlatformRegistry::instance().registerSecureStorage(&secureStorage);

    QWidget window;
    window.resize(480, 600);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - QPoint(240, 300));
    }

    korvanelAppMain(&window);
    return app.exec();
}
