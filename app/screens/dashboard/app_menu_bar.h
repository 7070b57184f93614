#pragma once

#include "menu_deroulant.h"
#include "services_partages.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class EtiquetteMenu;
class Horloge;
class PuceCave;
class QToolButton;
class UserMenuButton;

// The wide layout's navigation: one black bar with the menus of the areas the signed-in
// user may open, a clock, the company name, the theme switch, notifications and the user
// menu. The user's rights decide alone which menus and entries show. A drop-down opens
// on a click; while one is open, pointing at another title switches to it, and a click
// anywhere below the bar closes it without reaching the page.
class AppMenuBar : public QWidget {
    Q_OBJECT
public:
    using Navigation = std::function<void(int page, int onglet)>;

    AppMenuBar(const ServicesPartages &services, int pageCourante, Navigation naviguer,
               std::function<void()> onToggleTheme, bool isDark, QWidget *parent = nullptr);
    ~AppMenuBar() override;

    // The page shown; a change closes an open drop-down once the current frame is out.
    void setPageCourante(int page);
    int pageCourante() const { return _pageCourante; }

    // The fixed slot of the open menu (0 sales … 8 transfers), none while all are closed.
    std::optional<int> menuOuvert() const { return _menuOuvert; }
    Horloge *horloge() const { return _horloge; }

    static constexpr int kHauteur = 44;

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct MenuPlace {
        int slot;
        int module;
        EtiquetteMenu *etiquette;
        QList<SousItem> entrees;
    };

    void _clic(int slot);
    void _survol(int slot);
    void _ouvrir(int slot);
    void _fermer();
    void _retirerCouches();
    void _placerCouches();
    void _majEtiquettes();
    void _majHorloge();
    const MenuPlace *_menu(int slot) const;

    ServicesPartages _services;
    int _pageCourante;
    Navigation _naviguer;
    std::function<void()> _onToggleTheme;
    bool _isDark;

    QList<MenuPlace> _menus;
    std::optional<int> _menuOuvert;
    QPointer<QWidget> _barriere;
    QPointer<MenuDeroulant> _liste;
    QPointer<QWidget> _fenetreSurveillee;

    Horloge *_horloge;
    QWidget *_groupeDroit;
};
