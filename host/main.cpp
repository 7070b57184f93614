// The host: creates the main window, registers the native plug-ins and hands the
// window to the application's entry point. On Linux the toolkit scales the window to the
// monitor's resolution itself and the desktop draws its title bar.
#include "main.h"
#include "core/utils/cache_images.h"
#include "core/utils/fuseau_local.h"
#include "fenetre_depart.h"
#include "platform/platform_registry.h"
#include "plugins/keychain_secure_storage.h"
#include "plugins/qt_screen_info.h"
#include "plugins/qt_url_launcher.h"
#include "plugins/qt_window_manager.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace {

// The window's icon, kept decoded with the other start-up pictures: reading the PNG would load
// every image plug-in of the system first.
QImage iconeFenetre() {
    const QString cle = QStringLiteral("icone_fenetre");
    if (const std::optional<QImage> deja = CacheImages::trouver(cle))
        return *deja;
    const QImage image = QImage(QStringLiteral(":/images/korvanel_logo.png"))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    CacheImages::ranger(cle, image);
    return image;
}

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

    // A normal exit: what the program does on closing (a backup stopped, the pictures kept
    // for the next start) runs as it would for the user.
    static void finir() { QCoreApplication::quit(); }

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
    FuseauLocal::fixer();
    QApplication app(argc, argv);
    // The system's font list is read once, before the first text is measured: beside the
    // start-up rather than in its way (the font database takes its own lock).
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
    QCoreApplication::setOrganizationName(QStringLiteral("KORVANEL"));
    QCoreApplication::setApplicationName(QStringLiteral("korvanel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANEL_VERSION));

    // The icons and the logo as drawn at the previous start: the sign-in window is drawn
    // without first setting up the icon font.
    CacheImages::setFichier(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                            QStringLiteral("/images.cache"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(iconeFenetre())));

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
