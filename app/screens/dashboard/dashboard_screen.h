#pragma once

#include "services_partages.h"

#include <QWidget>
#include <functional>

// The signed-in user's home. For now a plain page with the user's name, the theme
// switch and the sign-out; the menus and pages come with the dashboard itself.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    DashboardScreen(const ServicesPartages &services, std::function<void()> toggleTheme,
                    bool isDark, QWidget *parent = nullptr);

private:
    void deconnecter();

    ServicesPartages _services;
    bool _deconnexionEnCours = false;
};
