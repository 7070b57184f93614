// The host: creates the main window, registers the native plug-ins and hands the
// window to the application's entry point.
#include "main.h"
#include "platform/platform_registry.h"
#include "plugins/keychain_secure_storage.h"
#include "plugins/qt_screen_info.h"
#include "plugins/qt_window_manager.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// KORVANEL_QUITTER_APRES_AFFICHAGE=1 ends the program once its window has been drawn:
// how the start-up time is measured.
class QuitterApresAffichage : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL"));
    QCoreApplication::setApplicationName(QStringLiteral("korvanel"));

    QWidget window;
    window.resize(480, 600);

    KeychainSecureStorage secureStorage;
    QtScreenInfo screenInfo;
    QtWindowManager windowManager(&window, &screenInfo);
    PlatformRegistry &plugins = PlatformRegistry::instance();
    plugins.registerSecureStorage(&secureStorage);
    plugins.registerScreenInfo(&screenInfo);
    plugins.registerWindowManager(&windowManager);

    QuitterApresAffichage quitter;
    if (qEnvironmentVariableIntValue("KORVANEL_QUITTER_APRES_AFFICHAGE") == 1)
        window.installEventFilter(&quitter);

    korvanelAppMain(&window);
    return app.exec();
}
