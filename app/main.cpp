#include "main.h"

#include "core/utils/apres_premiere_image.h"
#include "core/utils/diagnostic.h"
#include "korvanel_app.h"
#include "platform/platform_registry.h"
#include "platform/window_manager.h"
#include "services/acces/credentials_service.h"
#include "services/base/database_service.h"
#include "services/base/services.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWidget>
#include <exception>

namespace {

void preparerFenetre(WindowManager &w) {
    const QSize taille(480, 600);
    w.setTitle(QStringLiteral("KORVANEL"));
    w.setMinimumSize(QSize(340, 500));
    w.setBounds(QRect(w.centeredPosition(taille), taille));
    w.setResizable(false);
    w.setMinimizable(false);
    w.setMaximizable(false);
    w.show();
    w.focus();
}

void chargerTraductions() {
    // The toolkit's own French texts for its dialogs and controls.
    auto *qt = new QTranslator(qApp);
    if (qt->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
}

} // namespace

int korvanelAppMain(QWidget *window) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    chargerTraductions();

    WindowManager *fenetre = PlatformRegistry::instance().windowManager();
    if (fenetre)
        preparerFenetre(*fenetre);

    // The composition root: the workstation's one database connection and every service,
    // living as long as the window (freed once the window's own widgets, the screens, are
    // gone; the services before the connection they use).
    auto *database = new DatabaseService;
    auto *services = new Services(*database);
    QObject::connect(window, &QObject::destroyed, [services, database] {
        delete services;
        delete database;
    });

    // A failing secret store or backup start must not keep the sign-in window away. The
    // connection opens beside the window being built (the sign-in waits for it if need be).
    services->credentials().init();
    services->database().init(services->credentials().userPwd());

    const bool isDark = QSettings().value(QStringLiteral("theme_mode"), false).toBool();

    // The backups start once the sign-in window is out: a first one may be due at once.
    ApresPremiereImage::executer(window, [services] {
        SauvegardeService &sauvegarde = services->sauvegarde();
        if (!sauvegarde.estDisponibleLocalement())
            return;
        try {
            sauvegarde.init();
            services->drive().init();
        } catch (const std::exception &e) {
            Diagnostic::ligne(lcSauvegarde, QStringLiteral("[Sauvegarde] Démarrage impossible : ") +
                                                Diagnostic::texte(e));
        }
    });

    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new KorvanelApp(services->partages(), isDark, fenetre, window));
    return 0;
}
