#pragma once

#include "services_partages.h"

#include <QWidget>
#include <functional>

class LabelElide;

// The top bar of a narrow window: the drawer's menu button, the page title, the theme
// switch, the notifications button and the user menu.
class AppHeader : public QWidget {
    Q_OBJECT
public:
    AppHeader(const ServicesPartages &services, const QString &titre,
              std::function<void()> onToggleTheme, bool isDark, std::function<void()> ouvrirDrawer,
              QWidget *parent = nullptr);

    QString titre() const;
    void setTitre(const QString &titre);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _isDark;
    LabelElide *_titre;
};
