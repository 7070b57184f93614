// The host: creates the main window, registers the native plug-ins and hands the
// window to the application's entry point. On Linux the toolkit scales the window to the
// monitor's resolution itself and the desktop draws its title bar.
#include "main.h"
#include "fenetre_depart.h"
#include "platform/platform_registry.h"
#include "plugins/keychain_secure_storage.h"
#include "plugins/qt_screen_info.h"
#include "plugins/qt_url_launcher.h"
#include "plugins/qt_window_manager.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// KORVANEL_QUITTER_APRES_AFFICHAGE=1 ends the program once its window has been drawn:
// how the start-up time is measured. A frame may be drawn while the start-up still runs
// (a nested wait), so the program ends only once its own event loop runs.
class QuitterApresAffichage : public QObject {
public:
    void armer() {
        _arme = true;
        if (_dessine)
            QCoreApplication::quit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !_dessine) {
            _dessine = true;
            if (_arme)
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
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
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANEL_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/korvanel_logo.png")));

    // Hidden until the application has shaped it.
    QWidget window;
    window.setWindowTitle(QStringLiteral("KORVANEL"));
    const QScreen *principal = QGuiApplication::primaryScreen();
    window.setGeometry(
        QRect(FenetreDepart::origine(principal ? principal->size() : FenetreDepart::kTaille),
              FenetreDepart::kTaille));

    KeychainSecureStorage secureStorage;
    QtScreenInfo screenInfo;
    QtUrlLauncher urlLauncher;
    QtWindowManager windowManager(&window, &screenInfo);
    PlatformRegistry &plugins = PlatformRegistry::instance();
    plugins.registerSecureStorage(&secureStorage);
    plugins.registerScreenInfo(&screenInfo);
    plugins.registerUrlLauncher(&urlLauncher);
    plugins.registerWindowManager(&windowManager);

    QuitterApresAffichage quitter;
    if (qEnvironmentVariableIntValue("KORVANEL_QUITTER_APRES_AFFICHAGE") == 1)
        qApp->installEventFilter(&quitter);

    korvanelAppMain(&window);
    if (qEnvironmentVariableIntValue("KORVANEL_QUITTER_APRES_AFFICHAGE") == 1)
        QTimer::singleShot(0, &quitter, &QuitterApresAffichage::armer);
    return app.exec();
}
