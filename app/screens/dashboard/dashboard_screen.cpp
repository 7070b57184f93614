#include "dashboard_screen.h"

#include "app_header.h"
#include "app_menu_bar.h"
#include "app_sidebar.h"
#include "cadre_page.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/etat_serveur.h"
#include "core/widgets/bandeau_serveur.h"
#include "core/widgets/etat_saisie.h"
#include "core/widgets/filigrane_background.h"
#include "page_avec_onglet.h"
#include "page_relisible.h"
#include "registre_pages.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/base/reglage_serveur.h"
#include "services/donnees/sauvegarde_service.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QString kGenreAccesRestreint = QStringLiteral("AccesRestreint");
constexpr int kSecondesAvantRenouvellement = 60;

// The dashboard whose exit hook is registered. A dashboard replaced by a new one is
// deleted after the new one registered, and must then leave the new hook in place.
DashboardScreen *g_proprietaireSortie = nullptr;

// The dimmed layer under an open drawer; a press on it closes the drawer.
class Voile : public QWidget {
public:
    Voile(QWidget *parent, std::function<void()> fermer, std::function<qreal()> ouverture)
        : QWidget(parent), _fermer(std::move(fermer)), _ouverture(std::move(ouverture)) {
        setObjectName(QStringLiteral("voileDrawer"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const qreal ouverture = _ouverture();
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, qRound(138 * ouverture)));
        // The drawer's shadow on the content it covers.
        const qreal bord = DashboardScreen::kLargeurDrawer * ouverture;
        QLinearGradient ombre(bord, 0, bord + 14, 0);
        ombre.setColorAt(0, QColor(0, 0, 0, qRound(90 * ouverture)));
        ombre.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRectF(bord, 0, 14, height()), ombre);
    }
    void mousePressEvent(QMouseEvent *) override { _fermer(); }

private:
    std::function<void()> _fermer;
    std::function<qreal()> _ouverture;
};

} // namespace

// The page area: the page in its frame, with the watermark over it letting the pointer
// through.
class ZonePage : public QWidget {
public:
    explicit ZonePage(QWidget *parent)
        : QWidget(parent), _filigrane(new FiligraneBackground(this)) {
        setObjectName(QStringLiteral("zonePage"));
    }

    void setContenu(QWidget *contenu) {
        if (contenu) {
            contenu->setParent(this);
            contenu->setGeometry(rect());
            contenu->show();
        }
        _filigrane->raise();
    }

protected:
    void resizeEvent(QResizeEvent *) override {
        for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            w->setGeometry(rect());
    }

private:
    FiligraneBackground *_filigrane;
};

DashboardScreen::DashboardScreen(const ServicesPartages &services,
                                 std::function<void()> onToggleTheme, bool isDark, QWidget *parent)
    : QWidget(parent), _services(services), _onToggleTheme(std::move(onToggleTheme)),
      _isDark(isDark), _horloge([] { return QDateTime::currentDateTime(); }),
      _attenteRelecture(new QTimer(this)), _colonne(new QVBoxLayout(this)),
      _bandeau(new BandeauServeur([this] { reessayerServeur(); }, this)),
      _zone(new ZonePage(this)) {
    setObjectName(QStringLiteral("dashboard"));
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    _colonne->setContentsMargins(0, 0, 0, 0);
    _colonne->setSpacing(0);
    // Under the chrome (inserted above it once the width is known), above the page.
    _colonne->addWidget(_bandeau);
    _colonne->addWidget(_zone, 1);

    auto *echap = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    echap->setContext(Qt::WidgetWithChildrenShortcut);
    connect(echap, &QShortcut::activated, this, [this] {
        if (_drawerOuvert)
            fermerDrawer();
    });

    // The chrome follows the width, known from the first resize; the page does not wait.
    _buildPage();

    // The server may answer again on any thread that runs statements: the page is read
    // again from the event loop, once the statement that answered is over.
    connect(
        &EtatServeur::instance(), &EtatServeur::changement, this,
        [this](bool injoignable) {
            if (injoignable)
                return;
            const int lectures = QThread::currentThread() == thread() ? _lectures : -1;
            QMetaObject::invokeMethod(
                this, [this, lectures] { relireApresRetour(lectures); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    _attenteRelecture->setSingleShot(true);
    _attenteRelecture->setInterval(250);
    connect(_attenteRelecture, &QTimer::timeout, this,
            [this] { relireApresRetour(_lecturesAuRetour); });

    g_proprietaireSortie = this;
    ApplicationLifecycle::instance().setGestionnaireSortie(
        [this](ApplicationLifecycle::Reponse reponse) { _onExitRequested(std::move(reponse)); });
}

DashboardScreen::~DashboardScreen() {
    if (g_proprietaireSortie == this) {
        ApplicationLifecycle::instance().retirerGestionnaireSortie();
        g_proprietaireSortie = nullptr;
    }
}

void DashboardScreen::setHorloge(std::function<QDateTime()> horloge) {
    _horloge = std::move(horloge);
}

void DashboardScreen::_naviguerVers(int page, int onglet) {
    const QDateTime maintenant = _horloge();
    const auto visite = _derniereVisite.constFind(page);
    // Whole seconds, truncated toward zero; a clock set back gives a negative gap.
    const bool renouveler = visite == _derniereVisite.constEnd() ||
                            visite->msecsTo(maintenant) / 1000 > kSecondesAvantRenouvellement;
    _derniereVisite.insert(page, maintenant);
    setRelueAuto(false);
    _pageCourante = page;
    _ongletParPage.insert(page, onglet);
    if (renouveler)
        _generations.insert(page, _generations.value(page, 0) + 1);
    _buildPage();
    majChrome();
}

void DashboardScreen::reessayerServeur() {
    if (!_services.serveur || !_services.serveur->verifierServeur())
        return;
    setRelueAuto(false);
    relirePage();
}

bool DashboardScreen::relirePage() {
    QWidget *page = pageAffichee();
    // An import, a backup or a document under way answers into the page: it would be lost
    // with it, and a page read in place could take its half-done state for the stored one.
    if (EtatSaisie::operationEnCours(page))
        return false;
    if (auto *relisible = dynamic_cast<PageRelisible *>(page)) {
        ++_lectures;
        relisible->relire();
        return true;
    }
    if (EtatSaisie::tientSaisie(page))
        return false;
    _generations.insert(_pageCourante, generation(_pageCourante) + 1);
    _buildPage();
    return true;
}

bool DashboardScreen::relectureDifferee() const {
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
        QThread::currentThread()->loopLevel() > 1)
        return true;
    // A dialog that closes on a click outside is not modal, but waits in a loop of its own.
    const QList<QWidget *> fenetres = QApplication::topLevelWidgets();
    if (std::any_of(fenetres.cbegin(), fenetres.cend(), [](const QWidget *w) {
            return w->isVisible() && qobject_cast<const QDialog *>(w);
        }))
        return true;
    return EtatSaisie::operationEnCours(pageAffichee());
}

void DashboardScreen::relireApresRetour(int lectures) {
    _attenteRelecture->stop();
    if ((lectures >= 0 && lectures != _lectures) || _relueAuto ||
        EtatServeur::instance().injoignable())
        return;
    if (relectureDifferee()) {
        _lecturesAuRetour = lectures;
        _attenteRelecture->start();
        return;
    }
    if (relirePage())
        setRelueAuto(true);
}

void DashboardScreen::setRelueAuto(bool relue) {
    if (relue == _relueAuto)
        return;
    _relueAuto = relue;
    // Every event of the application passes the filter: only while the user's next gesture
    // on the page is awaited.
    if (relue)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool DashboardScreen::eventFilter(QObject *objet, QEvent *event) {
    if (_relueAuto &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) &&
        _cadre && objet->isWidgetType() && _cadre->isAncestorOf(static_cast<QWidget *>(objet)))
        setRelueAuto(false);
    return QWidget::eventFilter(objet, event);
}

void DashboardScreen::_buildPage() {
    const AuthService &auth = *_services.auth;
    const int page = _pageCourante;
    const int onglet = ongletCourant();
    // The sale page, shown first, is behind its own right.
    if (!auth.hasAccess(page) ||
        (page == Page::Vente && onglet == 0 && !auth.hasSousAccess(SousDroit::VenteEncaisser))) {
        montrer(
            kGenreAccesRestreint, QString(), CadrePage::zoneEntiere(),
            [this] { return _buildAccesRestreint(); }, std::nullopt);
        return;
    }
    const EntreePage *entree = RegistrePages::trouver(page, onglet);
    if (!entree) {
        vider();
        return;
    }
    const ContextePage contexte{_services, onglet};
    montrer(
        entree->genre, entree->cle(generation(page)), entree->cadre,
        [&] { return entree->fabrique(contexte); },
        entree->recoitOnglet ? std::optional<int>(onglet) : std::nullopt);
}

void DashboardScreen::montrer(const QString &genre, const QString &cle, const CadrePage &cadre,
                              const std::function<QWidget *()> &creer, std::optional<int> onglet) {
    if (_cadre && genre == _genreAffiche && cle == _cleAffichee) {
        // Same page: it keeps its state and takes the tab now asked for.
        if (onglet)
            if (auto *page = dynamic_cast<PageAvecOnglet *>(_cadre->page()))
                page->setOnglet(*onglet);
        return;
    }
    vider();
    // Counted before the page reads: a server that answers again while it is built finds
    // it current, and reads it again once (a read of the build may have failed before).
    ++_lectures;
    setRelueAuto(false);
    _genreAffiche = genre;
    _cleAffichee = cle;
    _cadre = new PageEncadree(creer(), cadre, [this] { return width(); });
    _zone->setContenu(_cadre);
}

void DashboardScreen::vider() {
    if (_cadre) {
        // The old page may be the one whose button asked for the new page.
        _cadre->hide();
        _cadre->deleteLater();
        _cadre = nullptr;
    }
    _genreAffiche.clear();
    _cleAffichee.clear();
}

QWidget *DashboardScreen::pageAffichee() const {
    return _cadre ? _cadre->page() : nullptr;
}

PageEncadree *DashboardScreen::cadreAffiche() const {
    return _cadre;
}

QWidget *DashboardScreen::zonePage() const {
    return _zone;
}

QWidget *DashboardScreen::_buildAccesRestreint() {
    const AuthService &auth = *_services.auth;
    auto *vue = new QWidget;
    vue->setObjectName(QStringLiteral("accesRestreint"));
    auto *col = new QVBoxLayout(vue);
    col->addStretch();
    auto *icone = new QLabel(vue);
    SuiviTheme::image(icone, [=](const AppTheme &t) {
        return MaterialIcons::pixmap(QStringLiteral("lock"), t.textMuted, 64);
    });
    icone->setAlignment(Qt::AlignCenter);
    col->addWidget(icone);
    col->addSpacing(12);
    auto *titre = new QLabel(QStringLiteral("Accès restreint"), vue);
    titre->setObjectName(QStringLiteral("titre"));
    titre->setAlignment(Qt::AlignCenter);
    titre->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: 700;"));
    col->addWidget(titre);
    col->addSpacing(8);
    auto *texte = new QLabel(QStringLiteral("Votre rôle (") + auth.roleLabel() +
                                 QStringLiteral(") ne permet pas\nd'accéder à cette section."),
                             vue);
    texte->setObjectName(QStringLiteral("texte"));
    texte->setAlignment(Qt::AlignCenter);
    texte->setProperty("role", "muted");
    texte->setStyleSheet(QStringLiteral("font-size: 11pt;"));
    col->addWidget(texte);
    col->addSpacing(20);
    auto *retour = new QPushButton(
        MaterialIcons::icone(QStringLiteral("shopping_cart"), MaterialIcons::Teinte::Accent, 20),
        QStringLiteral("Retour à Gestion de Vente"), vue);
    retour->setObjectName(QStringLiteral("retourVente"));
    retour->setProperty("variant", "outlined");
    retour->setCursor(Qt::PointingHandCursor);
    connect(retour, &QPushButton::clicked, this, [this] { _naviguerVers(Page::Vente); });
    col->addWidget(retour, 0, Qt::AlignHCenter);
    col->addStretch();
    return vue;
}

int DashboardScreen::_largeurAdaptative(int min) const {
    return CadrePage::largeurAdaptative(width(), min);
}

int DashboardScreen::_largeurAdaptativeReduite(int min) const {
    return CadrePage::largeurAdaptativeReduite(width(), min);
}

QString DashboardScreen::titrePage(int page) {
    switch (page) {
    case Page::Vente:
        return QStringLiteral("Gestion de Vente");
    case Page::Fournisseurs:
        return QStringLiteral("Gestion Fournisseur");
    case Page::Statistiques:
        return QStringLiteral("Statistiques & Rapports");
    case Page::Parametres:
        return QStringLiteral("Paramètres");
    case Page::Stock:
        return QStringLiteral("Stock");
    case Page::Caisse:
        return QStringLiteral("Caisse");
    case Page::Donnees:
        return QStringLiteral("Données");
    case Page::Aide:
        return QStringLiteral("Aide & Contact");
    case Page::Transferts:
        return QStringLiteral("Transferts");
    default:
        return QString();
    }
}

void DashboardScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    appliquerDisposition();
    placerDrawer();
}

void DashboardScreen::appliquerDisposition() {
    const bool etroit = width() < kLargeurEtroite;
    if (_etroit == etroit)
        return;
    _etroit = etroit;
    // The page area stays as it is: only the chrome around it changes.
    if (_chrome) {
        _chrome->hide();
        _chrome->deleteLater();
    }
    _menuBar = nullptr;
    _header = nullptr;
    if (!etroit) {
        _drawerOuvert = false;
        _ouverture = 0;
        delete _voile;
        delete _drawer;
        _voile = _drawer = nullptr;
        _sidebar = nullptr;
        delete _animation;
        _animation = nullptr;
        _menuBar = new AppMenuBar(
            _services, _pageCourante, [this](int page, int onglet) { _naviguerVers(page, onglet); },
            _onToggleTheme, _isDark, this);
        _chrome = _menuBar;
    } else {
        _header = new AppHeader(
            _services, titrePage(_pageCourante), _onToggleTheme, _isDark,
            [this] { ouvrirDrawer(); }, this);
        _chrome = _header;

        _voile = new Voile(
            this, [this] { fermerDrawer(); }, [this] { return _ouverture; });
        _voile->hide();
        _drawer = new QWidget(this);
        _drawer->setObjectName(QStringLiteral("drawer"));
        _drawer->setFocusPolicy(Qt::StrongFocus);
        auto *colDrawer = new QVBoxLayout(_drawer);
        colDrawer->setContentsMargins(0, 0, 0, 0);
        _sidebar = new AppSidebar(
            _services, _pageCourante,
            [this](int page) {
                fermerDrawer();
                _naviguerVers(page, 0);
            },
            [this] { fermerDrawer(); }, _drawer);
        _sidebar->setHoteCouches(this);
        colDrawer->addWidget(_sidebar);
        _drawer->hide();
        _animation = new QVariantAnimation(this);
        _animation->setDuration(220);
        _animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            _ouverture = v.toReal();
            placerDrawer();
        });
        connect(_animation, &QVariantAnimation::finished, this, [this] {
            if (!_drawerOuvert) {
                _voile->hide();
                _drawer->hide();
            }
        });
    }
    _colonne->insertWidget(0, _chrome);
    _chrome->show();
}

void DashboardScreen::placerDrawer() {
    if (!_drawer)
        return;
    _voile->setGeometry(rect());
    _voile->update();
    const int x = qRound(-kLargeurDrawer * (1.0 - _ouverture));
    _drawer->setGeometry(x, 0, kLargeurDrawer, height());
}

void DashboardScreen::ouvrirDrawer() {
    if (!_drawer || _drawerOuvert)
        return;
    _drawerOuvert = true;
    _voile->show();
    _voile->raise();
    _drawer->show();
    _drawer->raise();
    _drawer->setFocus();
    _animation->stop();
    _animation->setStartValue(_ouverture);
    _animation->setEndValue(1.0);
    _animation->start();
}

void DashboardScreen::fermerDrawer() {
    if (!_drawer || !_drawerOuvert)
        return;
    _drawerOuvert = false;
    _animation->stop();
    _animation->setStartValue(_ouverture);
    _animation->setEndValue(0.0);
    _animation->start();
}

void DashboardScreen::setIsDark(bool isDark) {
    _isDark = isDark;
    // The drawer belongs to the narrow chrome: it goes with it and comes back closed.
    _drawerOuvert = false;
    _ouverture = 0;
    delete _voile;
    delete _drawer;
    _voile = _drawer = nullptr;
    _sidebar = nullptr;
    delete _animation;
    _animation = nullptr;
    _etroit.reset();
    appliquerDisposition();
}

void DashboardScreen::majChrome() {
    if (_menuBar)
        _menuBar->setPageCourante(_pageCourante);
    if (_header)
        _header->setTitre(titrePage(_pageCourante));
    if (_sidebar)
        _sidebar->setPageCourante(_pageCourante);
}

void DashboardScreen::_onExitRequested(ApplicationLifecycle::Reponse reponse) {
    SauvegardeService *sauvegarde = _services.sauvegarde;
    // The backup's outcome is the backup service's to keep; the exit goes on either way.
    if (sauvegarde && sauvegarde->estDisponibleLocalement())
        sauvegarde->sauvegarderAuto([reponse](bool) { reponse(true); });
    else
        reponse(true);
}
