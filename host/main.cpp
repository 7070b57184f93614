// The host: creates the main window, registers the native plug-ins and hands the
// window to the application's entry point.
#include "main.h"
#include "core/utils/cache_images.h"
#include "platform/platform_registry.h"
#include "plugins/keychain_secure_storage.h"
#include "plugins/qt_screen_info.h"
#include "plugins/qt_window_manager.h"

#include <QApplication>
#include <QEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace {

// KORVANEL_QUITTER_APRES_AFFICHAGE=1 ends the program once its window has been drawn:
// how the start-up time is measured. A frame may be drawn while the start-up still runs
// (a nested wait), so the program ends only once its own event loop runs.
class QuitterApresAffichage : public QObject {
public:
    void armer() {
        _arme = true;
        if (_dessine)
            finir();
    }

    // Ends at once, without tearing the window down: what is measured is the start. The
    // pictures drawn for this start are kept for the next one, as a normal exit does.
    static void finir() {
        CacheImages::enregistrer();
        std::_Exit(0);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !_dessine) {
            _dessine = true;
            if (_arme)
                QTimer::singleShot(0, qApp, &QuitterApresAffichage::finir);
        }
        return false;
    }

private:
    bool _dessine = false;
    bool _arme = false;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL"));
    QCoreApplication::setApplicationName(QStringLiteral("korvanel"));

    // The icons and the logo as drawn at the previous start: the sign-in window is drawn
    // without first setting up the icon font.
    CacheImages::setFichier(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                            QStringLiteral("/images.cache"));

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
        qApp->installEventFilter(&quitter);

    korvanelAppMain(&window);
    if (qEnvironmentVariableIntValue("KORVANEL_QUITTER_APRES_AFFICHAGE") == 1)
        QTimer::singleShot(0, &quitter, &QuitterApresAffichage::armer);
    return app.exec();
}
