#pragma once

#include "services_partages.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class WindowManager;

// The root view: shows the sign-in screen, the forced password change or the dashboard
// by the sign-in state, gives the window its shape for that state, intercepts the close
// button while a user is signed in, and owns the theme switch.
class KorvanelApp : public QWidget {
    Q_OBJECT
public:
    enum class Ecran { Connexion, ChangementMdp, Tableau };

    KorvanelApp(const ServicesPartages &services, bool isDark, WindowManager *fenetre,
                QWidget *parent = nullptr);
    ~KorvanelApp() override;

    bool isDark() const { return _isDark; }
    Ecran ecran() const { return _ecran; }
    QWidget *ecranCourant() const { return _courant; }
    bool formeConnectee() const { return _formeConnectee; }

    void _toggleTheme();
    void onWindowClose();
    void _appliquerFenetre(bool connecte);

private:
    void reconstruire(bool forcer);
    QWidget *creer(Ecran ecran);

    ServicesPartages _services;
    bool _isDark;
    WindowManager *_fenetre;
    bool _formeConnectee = false;
    Ecran _ecran = Ecran::Connexion;
    QPointer<QWidget> _courant;
    QVBoxLayout *_layout;
};
