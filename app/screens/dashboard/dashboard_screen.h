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
class QTimer;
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
    // The user's press or key on the page on show: it may be read again automatically.
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void _buildPage();
    // Sets _relueAuto; the application's events are filtered only while it is set.
    void setRelueAuto(bool relue);
    void montrer(const QString &genre, const QString &cle, const CadrePage &cadre,
                 const std::function<QWidget *()> &creer, std::optional<int> onglet);
    void vider();
    QWidget *_buildAccesRestreint();
    void appliquerDisposition();
    void placerDrawer();
    void majChrome();
    // "Réessayer" on the server band: when the server answers, the page is read again.
    void reessayerServeur();
    // The page on show read again: in place when it can (`PageRelisible`), else built anew
    // unless it holds the user's entry; never while work under way would answer into it.
    // Answers whether it was read.
    bool relirePage();
    // The server answers again (the band goes): the page on show reads again, once. Not
    // when it was built or read since (`lectures`: the count of reads when the server came
    // back, -1 when unknown), nor when this path already read it and the user has not acted
    // on it since: a read that fails again cannot bring it back. Waits for a dialog, a
    // pop-up, an inner event loop or the page's own work to end.
    void relireApresRetour(int lectures);
    // A dialog, a pop-up or an inner event loop runs (the page may be running it), or the
    // page has work under way.
    bool relectureDifferee() const;

    ServicesPartages _services;
    std::function<void()> _onToggleTheme;
    bool _isDark;
    std::function<QDateTime()> _horloge;

    int _pageCourante = Page::Vente;
    QHash<int, int> _ongletParPage;
    QHash<int, QDateTime> _derniereVisite;
    QHash<int, int> _generations{{Page::Vente, 1}};
    // Pages built and pages read again in place.
    int _lectures = 0;
    // The page on show was read again by the automatic path, and the user has not acted on
    // it since.
    bool _relueAuto = false;
    // The automatic re-read waiting for a dialog or the page's work to end, and the count
    // of reads it came with.
    QTimer *_attenteRelecture;
    int _lecturesAuRetour = -1;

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
