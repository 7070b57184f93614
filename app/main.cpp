#include "main.h"

#include "korvanel_app.h"
#include "platform/platform_registry.h"
#include "platform/window_manager.h"
#include "services/auth_service.h"
#include "services/credentials_service.h"
#include "services/database_service.h"
#include "services/parametres_service.h"
#include "services/sauvegarde_service.h"

#include <QApplication>
#include <QDebug>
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

    // The long-lived services; they live as long as the window.
    ServicesPartages services;
    services.auth = new AuthService(window);
    services.database = &DatabaseService::instance();
    static CredentialsService credentials;
    services.credentials = &credentials;
    services.sauvegarde =
        new SauvegardeService(&credentials, EmplacementsSauvegarde::parDefaut(), window);
    static ParametresService parametres;
    services.parametres = &parametres;

    // A failing secret store or backup start must not keep the sign-in window away.
    credentials.init();
    services.database->init(credentials.userPwd());

    const bool isDark = QSettings().value(QStringLiteral("theme_mode"), false).toBool();

    if (services.sauvegarde->estDisponibleLocalement()) {
        try {
            services.sauvegarde->init();
        } catch (const std::exception &e) {
            qDebug().noquote() << "[Sauvegarde] Démarrage impossible :" << e.what();
        }
    }

    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new KorvanelApp(services, isDark, fenetre, window));
    return 0;
}
