/*
 * Hosts the application's single current screen and the window shape that goes with it.
 * reconstruire picks the login screen, the forced password change or the dashboard from the
 * authentication state, and replaces the screen when that choice changes. It also schedules
 * _appliquerFenetre, which switches the window between a small fixed form and a resizable,
 * maximised one. The constructor applies the theme first and reruns reconstruire on every auth
 * change. _toggleTheme flips the theme and saves the choice.
 */
#include "korvanel_app.h"

#include "core/theme/app_theme.h"
#include "core/utils/installation_settings.h"
#include "platform/application_lifecycle.h"
#include "platform/window_manager.h"
#include "screens/auth/forcer_changement_mdp_screen.h"
#include "screens/auth/login_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "services/acces/auth_service.h"

#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

KorvanelApp::KorvanelApp(const ServicesPartages &services, bool isDark, WindowManager *fenetre,
                         QWidget *parent)
    : QWidget(parent), _services(services), _isDark(isDark), _fenetre(fenetre),
      _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    AppTheme::of(_isDark).apply();
    // Closing the window signs the user out; the destructor clears this listener so the window
    // keeps no callback into a destroyed object.
    if (_fenetre)
        _fenetre->setCloseListener([this] { onWindowClose(); });
    connect(_services.auth, &AuthService::changed, this, [this] { reconstruire(false); });
    reconstruire(true);
}

KorvanelApp::~KorvanelApp() {
    if (_fenetre)
        _fenetre->setCloseListener({});
}

QWidget *KorvanelApp::creer(Ecran ecran) {
    // Each screen is built in its place: moved into the window afterwards, everything in it
    // would be styled a second time.
    switch (ecran) {
    case Ecran::Connexion:
        return new LoginScreen(_services, this);
    case Ecran::ChangementMdp:
        return new ForcerChangementMdpScreen(*_services.auth,
                                             InstallationSettings::load().fallbackPassword, this);
    case Ecran::Tableau:
        return new DashboardScreen(
            _services, [this] { _toggleTheme(); }, _isDark, this);
    }
    return nullptr;
}

void KorvanelApp::reconstruire(bool forcer) {
    const AuthService &auth = *_services.auth;
    // The connected window shape applies only to a signed-in user with no pending password change.
    const bool connecte = auth.userId().has_value() && !auth.changementMdpRequis();
    // The window is reshaped once the new screen is drawn.
    QTimer::singleShot(0, this, [this, connecte] { _appliquerFenetre(connecte); });
    // No user id gives the login screen, a required change gives the password screen, and anything
    // else gives the dashboard.
    const Ecran voulu = !auth.userId()               ? Ecran::Connexion
                        : auth.changementMdpRequis() ? Ecran::ChangementMdp
                                                     : Ecran::Tableau;
    // An auth change that leaves the same screen keeps it and its state; forcer rebuilds anyway,
    // as after a theme switch on a screen other than the dashboard.
    if (!forcer && voulu == _ecran && _courant)
        return;
    _ecran = voulu;
    if (_courant) {
        // The old screen may still be inside the call that changed the state.
        _courant->hide();
        _courant->deleteLater();
    }
    _courant = creer(voulu);
    _layout->addWidget(_courant);
    _courant->show();
}

void KorvanelApp::_appliquerFenetre(bool connecte) {
    // _formeConnectee records the shape already applied, so repeated auth changes reshape nothing;
    // it is recorded even without a window manager.
    if (connecte == _formeConnectee)
        return;
    _formeConnectee = connecte;
    if (!_fenetre)
        return;
    WindowManager &w = *_fenetre;
    if (connecte) {
        w.setPreventClose(true);
        w.setMinimizable(true);
        w.setMaximizable(true);
        w.setResizable(true);
        w.setMinimumSize(QSize(900, 600));
        w.setBounds(QRect(w.centeredPosition(QSize(1280, 800)), QSize(1280, 800)));
        w.maximize();
    } else {
        w.setPreventClose(false);
        // The window is unmaximised before it is made non-resizable and sized to 480x600.
        if (w.isMaximized())
            w.unmaximize();
        w.setResizable(false);
        w.setMinimizable(false);
        w.setMaximizable(false);
        w.setMinimumSize(QSize(480, 600));
        w.setBounds(QRect(w.centeredPosition(QSize(480, 600)), QSize(480, 600)));
    }
}

void KorvanelApp::_toggleTheme() {
    _isDark = !_isDark;
    AppTheme::of(_isDark).apply();
    // Icons are drawn in the theme's colours: the dashboard rebuilds its chrome and keeps
    // its page; the other screens are built again in the new theme.
    QTimer::singleShot(0, this, [this] {
        if (auto *tableau = qobject_cast<DashboardScreen *>(_courant.data()))
            tableau->setIsDark(_isDark);
        else
            reconstruire(true);
    });
    // The choice is saved under theme_mode in the default QSettings.
    QSettings().setValue(QStringLiteral("theme_mode"), _isDark);
}

void KorvanelApp::onWindowClose() {
    _services.auth->deconnecter();
}
