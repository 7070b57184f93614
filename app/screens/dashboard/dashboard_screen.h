#pragma once

#include "platform/application_lifecycle.h"
#include "services/acces/codes_acces.h"
#include "services_partages.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppHeader;
class AppMenuBar;
class AppSidebar;
class BandeauServeur;
class PageEncadree;
class QVBoxLayout;
class QVariantAnimation;
class ZonePage;
struct CadrePage;

// The signed-in user's view: the navigation chrome (menu bar in a wide window, header and
// drawer in a narrow one) above one page area showing one page at a time, addressed by a
// page id (a module id) and a tab. Checks access before showing a page, decides when a page
// is built anew so that it reloads its data, and makes the automatic local backup before the
// application exits.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLargeurEtroite = 700;
    static constexpr int kLargeurDrawer = 260;

    DashboardScreen(const ServicesPartages &services, std::function<void()> onToggleTheme,
                    bool isDark, QWidget *parent = nullptr);
    ~DashboardScreen() override;

    // The clock that times the visits; tests replace it.
    void setHorloge(std::function<QDateTime()> horloge);
    // The theme changed: the chrome is built again in it; the page stays as it is.
    void setIsDark(bool isDark);

    // The only way to change the page shown. The page is built anew on its first visit, when
    // its last visit is more than 60 whole seconds old, and after another page was shown.
    void _naviguerVers(int page, int onglet = 0);

    int pageCourante() const { return _pageCourante; }
    int ongletCourant() const { return _ongletParPage.value(_pageCourante, 0); }
    int generation(int page) const { return _generations.value(page, 0); }
    // The kind and key of the page in the area; both empty when the area is empty, the key
    // empty for a page that carries none.
    const QString &genrePageCourante() const { return _genreAffiche; }
    const QString &clePageCourante() const { return _cleAffichee; }
    // The page widget in the area, or null.
    QWidget *pageAffichee() const;
    // The page in its frame, or null.
    PageEncadree *cadreAffiche() const;
    QWidget *zonePage() const;

    bool estEtroit() const { return _etroit.value_or(false); }
    // The menu bar in a wide window, the header in a narrow one.
    QWidget *chrome() const { return _chrome; }
    AppSidebar *sidebar() const { return _sidebar; }
    bool drawerOuvert() const { return _drawerOuvert; }
    void ouvrirDrawer();
    void fermerDrawer();

    // Card widths for a minimum width: the window less 48, clamped to the minimum and to
    // 1600 (full) or 1460 (reduced).
    int _largeurAdaptative(int min) const;
    int _largeurAdaptativeReduite(int min) const;

    // The header's title of a page; empty for a page without one.
    static QString titrePage(int page);

    // The exit hook: the automatic backup on the workstation that hosts the server, then
    // always allows the exit.
    void _onExitRequested(ApplicationLifecycle::Reponse reponse);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _buildPage();
    void montrer(const QString &genre, const QString &cle, const CadrePage &cadre,
                 const std::function<QWidget *()> &creer, std::optional<int> onglet);
    void vider();
    QWidget *_buildAccesRestreint();
    void appliquerDisposition();
    void placerDrawer();
    void majChrome();
    // "Réessayer" on the server band: when the server answers, the page is read again.
    void reessayerServeur();
    // The page on show built anew, so that it reads again, unless it holds what the user is
    // entering (its property "saisieEnCours" is true).
    void relirePage();
    // The server answers again (the band goes): the page on show reads again, unless a page
    // was built since (`pages`: the count of pages built when the server came back, -1 when
    // unknown). Waits for a dialog or an inner event loop to end: the page may be running it.
    void relireApresRetour(int pages);

    ServicesPartages _services;
    std::function<void()> _onToggleTheme;
    bool _isDark;
    std::function<QDateTime()> _horloge;

    int _pageCourante = Page::Vente;
    QHash<int, int> _ongletParPage;
    QHash<int, QDateTime> _derniereVisite;
    QHash<int, int> _generations{{Page::Vente, 1}};
    int _pagesConstruites = 0;

    QString _genreAffiche;
    QString _cleAffichee;
    QPointer<PageEncadree> _cadre;

    QVBoxLayout *_colonne;
    BandeauServeur *_bandeau;
    ZonePage *_zone;
    std::optional<bool> _etroit;
    QPointer<QWidget> _chrome;
    AppMenuBar *_menuBar = nullptr;
    AppHeader *_header = nullptr;

    QWidget *_voile = nullptr;
    QWidget *_drawer = nullptr;
    AppSidebar *_sidebar = nullptr;
    QVariantAnimation *_animation = nullptr;
    bool _drawerOuvert = false;
    qreal _ouverture = 0;
};
