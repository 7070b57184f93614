/*
 * Builds the drawer of a narrow window: a head with the product mark and a close button, a
 * scrolling list holding one EntreeNav per navItems() row, the help entry, and a block with the
 * user's role and company. construireEntrees creates the rows once and names each "entree_<page>";
 * majEntrees finds them again by that name and sets their active and allowed state from
 * AuthService, so it has to run after construireEntrees, and AuthService::changed reruns it
 * together with majUtilisateur. The help entry lays a FeuilleAide over the host widget; picking
 * one of its tiles closes the sheet and, if the host still exists, lays a PageAide showing the
 * screen the page registry builds for page 13 and the chosen tab. Both layers derive from Couche,
 * which tracks the host's size and deletes itself when closed.
 */
#include "app_sidebar.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/label_elide.h"
#include "registre_pages.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The drawer keeps its dark blue ground in both themes.
const QColor kFond(0x10263F);
// Gold used for the active entry, the logo square, the avatar and the about tile.
const QColor kOr(0xC9A84C);
// Width of the drawer, used as its minimum width and its size hint; an entry's hint is 16 less,
// matching the 8-pixel margins on each side of the entry list.
constexpr int kLargeurColonne = 220;
constexpr int kHauteurTete = 64;

// White at the given alpha (0–255); the drawer uses 225 for allowed text, 70 for refused text and
// 18 for the hover tint.
QColor blanc(int alpha) {
    return QColor(255, 255, 255, alpha);
}

// The colour is taken by value, so the caller's colour keeps its own alpha.
QColor avecAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

struct NavItem {
    QString icone;
    QString label;
    int page;
};

// Built once, on the first call. The order is the drawer's top-to-bottom order, and each page
// number serves both as the navigation target and as the suffix of the row's object name.
const QList<NavItem> &navItems() {
    static const QList<NavItem> items{
        {QStringLiteral("shopping_cart"), QStringLiteral("Gestion de Vente"), Page::Vente},
        {QStringLiteral("business_center"), QStringLiteral("Gestion Fournisseur"),
         Page::Fournisseurs},
        {QStringLiteral("inventory_2"), QStringLiteral("Stock"), Page::Stock},
        {QStringLiteral("local_shipping"), QStringLiteral("Transferts"), Page::Transferts},
        {QStringLiteral("point_of_sale"), QStringLiteral("Arrêts de caisse"), Page::Caisse},
        {QStringLiteral("bar_chart"), QStringLiteral("Statistiques"), Page::Statistiques},
        {QStringLiteral("storage"), QStringLiteral("Données"), Page::Donnees},
        {QStringLiteral("settings"), QStringLiteral("Paramètres"), Page::Parametres},
    };
    return items;
}

// One row of the drawer: gold while active, light while allowed, dim with a lock while
// refused.
class EntreeNav : public QAbstractButton {
public:
    // A new row starts inactive but allowed, so hover and tab focus work until majEntrees gives it
    // its real state.
    EntreeNav(const QString &icone, const QString &label, QWidget *parent)
        : QAbstractButton(parent), _icone(icone) {
        setText(label);
        setAttribute(Qt::WA_Hover);
        setEtat(false, true);
    }

    bool autorise() const { return _autorise; }
    // A refused row still emits clicked, so the click handler has to check autorise(); here it
    // only drops out of tab focus and loses the hand cursor. The two properties mirror the state
    // on the widget for anything that reads properties.
    void setEtat(bool actif, bool autorise) {
        _actif = actif;
        _autorise = autorise;
        setProperty("actif", actif);
        setProperty("autorise", autorise);
        setFocusPolicy(autorise ? Qt::TabFocus : Qt::NoFocus);
        setCursor(autorise ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }

    // 204 = 220 − 16, the column width minus the list's left and right margins.
    QSize sizeHint() const override { return QSize(kLargeurColonne - 16, 44); }

protected:
    // The active look takes priority over hover; hover and focus tint only allowed rows, so a
    // refused row never highlights.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Shrinking by half a pixel puts the 1-pixel pen on pixel centres, so the rounded border
        // stays crisp and inside the widget.
        const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (_actif) {
            p.setPen(QPen(avecAlpha(kOr, 130), 1));
            p.setBrush(avecAlpha(kOr, 40));
            p.drawRoundedRect(cadre, 10, 10);
        } else if (_autorise && (underMouse() || hasFocus())) {
            p.setPen(Qt::NoPen);
            p.setBrush(blanc(18));
            p.drawRoundedRect(cadre, 10, 10);
        }
        const QColor couleur = _actif ? kOr : _autorise ? blanc(225) : blanc(70);
        const int h = height();
        // The 22-pixel icon is centred vertically: at the 44-pixel hint height it is drawn at y =
        // 11.
        p.drawPixmap(14, (h - 22) / 2, MaterialIcons::pixmap(_icone, couleur, 22));
        QFont f = font();
        f.setPointSizeF(10.5);
        f.setWeight(_actif ? QFont::DemiBold : QFont::Normal);
        p.setFont(f);
        p.setPen(couleur);
        // Refused rows keep 36 pixels on the right for the lock. For example, at width 204 the
        // text gets 204 − 50 − 36 = 118 pixels, against 142 when allowed; text starts at 50, after
        // the icon spanning 14–36.
        const int droite = _autorise ? 12 : 36;
        const QRect zoneTexte(50, 0, width() - 50 - droite, h);
        p.drawText(zoneTexte, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(f).elidedText(text(), Qt::ElideRight, zoneTexte.width()));
        // The lock sits at width − 30 and is 16 wide, inside the 36 pixels left free above.
        if (!_autorise)
            p.drawPixmap(width() - 30, (h - 16) / 2,
                         MaterialIcons::pixmap(QStringLiteral("lock"), couleur, 16));
    }

private:
    QString _icone;
    bool _actif = false;
    bool _autorise = true;
};

// A 1-pixel line in faint white that divides the drawer's sections.
QFrame *separateur(QWidget *parent) {
    auto *ligne = new QFrame(parent);
    ligne->setFixedHeight(1);
    ligne->setStyleSheet(QStringLiteral("background: rgba(255,255,255,30); border: none;"));
    return ligne;
}

// A layer over the whole host that follows its size.
class Couche : public QWidget {
public:
    // The layer covers the host from creation on and watches the host's events to follow later
    // resizes; strong focus lets it take keys such as Escape.
    explicit Couche(QWidget *hote) : QWidget(hote) {
        setGeometry(hote->rect());
        hote->installEventFilter(this);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // Only the parent's Resize is acted on, and every event is passed on, so the host's own
    // handling is untouched.
    bool eventFilter(QObject *cible, QEvent *event) override {
        if (cible == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(cible, event);
    }
    // Hides at once but defers deletion to the event loop, so the object still exists when the
    // handler that called fermer returns.
    void fermer() {
        hide();
        deleteLater();
    }
};

// A help screen pushed as a page of its own over the dashboard and its drawer. The screens
// have no way back of their own: the bar's arrow or Escape closes the page.
class PageAide : public Couche {
public:
    // Stacks a 56-pixel bar with a back arrow and the title above the given screen, which is
    // reparented into the layer and takes all the remaining height; a null screen leaves only the
    // bar. show, raise and setFocus put the layer above its siblings and let it receive Escape.
    PageAide(QWidget *hote, const QString &titre, QWidget *ecran) : Couche(hote) {
        setObjectName(QStringLiteral("pageAide"));
        setAttribute(Qt::WA_StyledBackground);
        setProperty("page", true);
        const AppTheme &t = AppTheme::current();
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto *barre = new QWidget(this);
        barre->setAttribute(Qt::WA_StyledBackground);
        barre->setObjectName(QStringLiteral("barrePageAide"));
        SuiviTheme::feuille(barre, [](const AppTheme &th) {
            return QStringLiteral(
                       "QWidget#barrePageAide { background: %1; border-bottom: 1px solid %2; }")
                .arg(th.surface.name(), th.border.name());
        });
        barre->setFixedHeight(56);
        auto *ligne = new QHBoxLayout(barre);
        ligne->setContentsMargins(8, 0, 16, 0);
        auto *retour = new QToolButton(barre);
        retour->setObjectName(QStringLiteral("retour"));
        // The arrow's colour is chosen from the theme current at construction: the text colour in
        // the dark theme, the primary colour in the light one.
        retour->setIcon(
            MaterialIcons::icone(QStringLiteral("arrow_back"), t.isDark ? t.text : t.primary, 24));
        retour->setIconSize(QSize(24, 24));
        retour->setFixedSize(40, 40);
        retour->setToolTip(QStringLiteral("Retour"));
        retour->setCursor(Qt::PointingHandCursor);
        connect(retour, &QToolButton::clicked, this, [this] { fermer(); });
        ligne->addWidget(retour);
        auto *label = new QLabel(titre, barre);
        label->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: 700;"));
        ligne->addWidget(label, 1);
        col->addWidget(barre);
        if (ecran) {
            ecran->setParent(this);
            col->addWidget(ecran, 1);
        }
        show();
        raise();
        setFocus();
    }

protected:
    // Escape closes the page; any other key goes to the base class.
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Escape)
            fermer();
        else
            Couche::keyPressEvent(event);
    }
};

// One choice of the help sheet: icon in a tinted square, title, subtitle, forward arrow.
class TuileChoix : public QAbstractButton {
public:
    TuileChoix(const QString &icone, const QColor &accent, const QString &titre,
               const QString &sousTitre, QWidget *parent)
        : QAbstractButton(parent), _icone(icone), _accent(accent), _sousTitre(sousTitre) {
        setText(titre);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return QSize(360, 68); }

protected:
    // Layout, for the 68-pixel hint height: a 44-pixel accent square at x = 12 centred vertically,
    // with the 24-pixel icon inset 10 pixels; the title fills the band from 12 to 34 aligned to
    // its bottom and the subtitle starts at 36, so the two lines sit just above and below the
    // middle.
    void paintEvent(QPaintEvent *) override {
        const AppTheme &t = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(avecAlpha(t.primary, t.isDark ? 60 : 18));
            p.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        const int h = height();
        const QRectF carre(12, (h - 44) / 2.0, 44, 44);
        p.setPen(Qt::NoPen);
        p.setBrush(avecAlpha(_accent, t.isDark ? 55 : 30));
        p.drawRoundedRect(carre, 10, 10);
        p.drawPixmap(carre.toRect().adjusted(10, 10, -10, -10),
                     MaterialIcons::pixmap(_icone, _accent, 24));
        const int x = 72;
        // Text starts at 72 (12 + 44 + 16) and leaves 44 pixels on the right for the arrow drawn
        // at width − 32; at the 360-pixel hint that gives 244 pixels, with longer text cut with an
        // ellipsis.
        const int largeur = width() - x - 44;
        QFont titre = font();
        titre.setPointSizeF(11);
        titre.setWeight(QFont::DemiBold);
        p.setFont(titre);
        p.setPen(t.text);
        p.drawText(QRect(x, h / 2 - 22, largeur, 22), Qt::AlignLeft | Qt::AlignBottom,
                   QFontMetrics(titre).elidedText(text(), Qt::ElideRight, largeur));
        QFont sous = font();
        sous.setPointSizeF(9);
        p.setFont(sous);
        p.setPen(t.textMuted);
        p.drawText(QRect(x, h / 2 + 2, largeur, 20), Qt::AlignLeft | Qt::AlignTop,
                   QFontMetrics(sous).elidedText(_sousTitre, Qt::ElideRight, largeur));
        p.drawPixmap(width() - 32, (h - 16) / 2,
                     MaterialIcons::pixmap(QStringLiteral("arrow_forward_ios"), t.textMuted, 16));
    }

private:
    QString _icone;
    QColor _accent;
    QString _sousTitre;
};

// The sheet rising from the bottom with the three help choices. A press outside it or a
// drag downwards dismisses it without opening anything.
class FeuilleAide : public Couche {
public:
    using Choix = std::function<void(int onglet, const QString &titre)>;

    // A panel child holds a drag handle and three tiles; each tile passes its tab number (0
    // manual, 1 contact, 2 about) and its title to the callback.
    FeuilleAide(QWidget *hote, Choix choisir) : Couche(hote), _choisir(std::move(choisir)) {
        setObjectName(QStringLiteral("feuilleAide"));
        _panneau = new Panneau(this);
        _panneau->setObjectName(QStringLiteral("panneauAide"));
        auto *col = new QVBoxLayout(_panneau);
        col->setContentsMargins(16, 10, 16, 20);
        col->setSpacing(4);
        auto *poignee = new QFrame(_panneau);
        poignee->setFixedSize(40, 4);
        SuiviTheme::feuille(poignee, [](const AppTheme &t) {
            return QStringLiteral("background: %1; border-radius: 2px;").arg(t.textMuted.name());
        });
        col->addWidget(poignee, 0, Qt::AlignHCenter);
        col->addSpacing(10);
        struct Tuile {
            const char *nom;
            QString icone;
            QColor accent;
            QString titre;
            QString sousTitre;
            int onglet;
        };
        const QList<Tuile> tuiles{
            {"choixManuel", QStringLiteral("menu_book"), QColor(0x2E6DA4),
             QStringLiteral("Manuel d'utilisation"),
             QStringLiteral("Guide complet de toutes les fonctionnalités"), 0},
            {"choixContact", QStringLiteral("support_agent"), QColor(0x2E9D5A),
             QStringLiteral("Nous contacter"),
             QStringLiteral("WhatsApp, email, téléphone, site web"), 1},
            {"choixAPropos", QStringLiteral("info_outline"), kOr, QStringLiteral("À propos"),
             QStringLiteral("Version installée et mises à jour"), 2},
        };
        for (const Tuile &t : tuiles) {
            auto *tuile = new TuileChoix(t.icone, t.accent, t.titre, t.sousTitre, _panneau);
            tuile->setObjectName(QString::fromLatin1(t.nom));
            connect(tuile, &QAbstractButton::clicked, this,
                    [this, onglet = t.onglet, titre = t.titre] {
                        // The callback is copied to a local first, so the call does not depend on
                        // the sheet's members after fermer has hidden it and scheduled its
                        // deletion.
                        const Choix choisir = _choisir;
                        fermer();
                        choisir(onglet, titre);
                    });
            col->addWidget(tuile);
        }
        // The panel is placed before the first show, so it appears at the bottom right away.
        placer();
        show();
        raise();
        setFocus();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        // Dims everything below the sheet with black at alpha 138.
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, 138));
    }
    // Couche resizes this layer when the host resizes, which lands here and re-places the panel.
    void resizeEvent(QResizeEvent *) override { placer(); }
    // A press on the panel records the drag start in the sheet's coordinates and is kept; any
    // press outside the panel closes the sheet. Presses on the tiles are taken by the buttons
    // themselves and do not arrive here.
    void mousePressEvent(QMouseEvent *event) override {
        if (_panneau->geometry().contains(event->position().toPoint())) {
            _departGlisse = event->position().y();
            return;
        }
        fermer();
    }
    // Moves are ignored unless a drag started on the panel; the offset is clamped at zero, so the
    // panel can only be dragged down.
    void mouseMoveEvent(QMouseEvent *event) override {
        if (_departGlisse < 0)
            return;
        _decalage = qMax(0.0, event->position().y() - _departGlisse);
        placer();
    }
    // On release the sheet closes if the panel was dragged more than a third of its height, e.g.
    // beyond about 86.7 pixels for a 260-pixel panel; otherwise the offset is reset and the panel
    // returns to its place.
    void mouseReleaseEvent(QMouseEvent *) override {
        if (_departGlisse < 0)
            return;
        const bool assez = _decalage > _panneau->height() / 3.0;
        _departGlisse = -1;
        _decalage = 0;
        if (assez)
            fermer();
        else
            placer();
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Escape)
            fermer();
        else
            Couche::keyPressEvent(event);
    }

private:
    // Rounded top corners on the theme's surface.
    class Panneau : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        // The rounded rectangle reaches 20 pixels below the widget, so its bottom corners are
        // clipped off and only the top corners show rounded.
        void paintEvent(QPaintEvent *) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath chemin;
            const QRectF r = rect();
            chemin.addRoundedRect(r.adjusted(0, 0, 0, 20), 20, 20);
            p.fillPath(chemin, AppTheme::current().surface);
        }
    };

    // The panel is at most 640 wide and centred, as tall as its size hint up to the layer's
    // height, and sits on the bottom edge pushed down by the drag offset. For example, a 1000×800
    // layer with a 300-pixel hint and a 50-pixel drag puts the panel at x 180, y 550.
    void placer() {
        const int largeur = qMin(width(), 640);
        const int hauteur = qMin(_panneau->sizeHint().height(), height());
        _panneau->setGeometry((width() - largeur) / 2,
                              height() - hauteur + static_cast<int>(_decalage), largeur, hauteur);
    }

    Choix _choisir;
    Panneau *_panneau;
    // A negative value means no drag is in progress.
    qreal _departGlisse = -1;
    qreal _decalage = 0;
};

} // namespace

// The drawer paints its own dark ground in paintEvent, so Qt's background fill is switched off.
AppSidebar::AppSidebar(const ServicesPartages &services, int pageCourante,
                       std::function<void(int)> naviguer, std::function<void()> fermer,
                       QWidget *parent)
    : QWidget(parent), _services(services), _pageCourante(pageCourante),
      _naviguer(std::move(naviguer)), _fermer(std::move(fermer)) {
    setObjectName(QStringLiteral("appSidebar"));
    setAttribute(Qt::WA_NoSystemBackground);
    setMinimumWidth(kLargeurColonne);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Head: the product's name and the button that closes the drawer.
    auto *tete = new QWidget(this);
    tete->setFixedHeight(kHauteurTete);
    auto *ligneTete = new QHBoxLayout(tete);
    ligneTete->setContentsMargins(16, 0, 8, 0);
    ligneTete->setSpacing(12);
    auto *logo = new QLabel(tete);
    {
        // The pixmap is allocated at the device pixel ratio and drawn in logical coordinates, so
        // the logo stays sharp on high-density screens; the 22-pixel icon at 7 is centred in the
        // 36-pixel square.
        QPixmap carre(QSize(36, 36) * devicePixelRatioF());
        carre.setDevicePixelRatio(devicePixelRatioF());
        carre.fill(Qt::transparent);
        QPainter p(&carre);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kOr);
        p.drawRoundedRect(QRectF(0, 0, 36, 36), 8, 8);
        p.drawPixmap(7, 7, MaterialIcons::pixmap(QStringLiteral("store"), kFond, 22));
        p.end();
        logo->setPixmap(carre);
    }
    ligneTete->addWidget(logo);
    auto *nom = new QLabel(QStringLiteral("KORVANEL"), tete);
    nom->setStyleSheet(
        QStringLiteral("color: white; font-size: 13pt; font-weight: 700; letter-spacing: 1.5px;"));
    ligneTete->addWidget(nom, 1);
    auto *fermerBouton = new QToolButton(tete);
    fermerBouton->setObjectName(QStringLiteral("fermerDrawer"));
    fermerBouton->setIcon(MaterialIcons::icone(QStringLiteral("chevron_left"), blanc(200), 24));
    fermerBouton->setIconSize(QSize(24, 24));
    fermerBouton->setFixedSize(36, 36);
    fermerBouton->setCursor(Qt::PointingHandCursor);
    fermerBouton->setStyleSheet(
        QStringLiteral("QToolButton { border-radius: 18px; } QToolButton:hover { background: "
                       "rgba(255,255,255,25); }"));
    // The close callback may be empty, in which case the button does nothing.
    connect(fermerBouton, &QToolButton::clicked, this, [this] {
        if (_fermer)
            _fermer();
    });
    ligneTete->addWidget(fermerBouton);
    col->addWidget(tete);

    // The areas, in a list that scrolls when the window is short.
    auto *defilement = new QScrollArea(this);
    // A resizable widget lets the list follow the viewport's width; with the horizontal bar off,
    // only vertical scrolling remains.
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget makes the scroll area its owner.
    _listeEntrees = new QWidget;
    _entrees = new QVBoxLayout(_listeEntrees);
    _entrees->setContentsMargins(8, 8, 8, 8);
    _entrees->setSpacing(4);
    defilement->setWidget(_listeEntrees);
    col->addWidget(defilement, 1);

    col->addWidget(separateur(this));
    auto *aide =
        new EntreeNav(QStringLiteral("help_outline"), QStringLiteral("Aide & Contact"), this);
    aide->setObjectName(QStringLiteral("aideContact"));
    // The help entry never gets setEtat again after its constructor, so it always stays allowed
    // and never shows as active.
    connect(aide, &QAbstractButton::clicked, this, &AppSidebar::_showAideContact);
    auto *cadreAide = new QHBoxLayout;
    cadreAide->setContentsMargins(8, 6, 8, 6);
    cadreAide->addWidget(aide);
    col->addLayout(cadreAide);
    col->addWidget(separateur(this));

    // The user's role and company.
    auto *utilisateur = new QWidget(this);
    auto *ligneUtilisateur = new QHBoxLayout(utilisateur);
    ligneUtilisateur->setContentsMargins(16, 12, 16, 16);
    ligneUtilisateur->setSpacing(12);
    auto *avatar = new QLabel(utilisateur);
    {
        QPixmap rond(QSize(40, 40) * devicePixelRatioF());
        rond.setDevicePixelRatio(devicePixelRatioF());
        rond.fill(Qt::transparent);
        QPainter p(&rond);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(avecAlpha(kOr, 50));
        p.drawEllipse(QRectF(0, 0, 40, 40));
        // The 22-pixel icon at 9 is centred in the 40-pixel circle.
        p.drawPixmap(9, 9, MaterialIcons::pixmap(QStringLiteral("person"), kOr, 22));
        p.end();
        avatar->setPixmap(rond);
    }
    avatar->setFixedSize(40, 40);
    ligneUtilisateur->addWidget(avatar);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    _role = new QLabel(utilisateur);
    _role->setObjectName(QStringLiteral("role"));
    _role->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
    _cave = new LabelElide(utilisateur);
    _cave->setObjectName(QStringLiteral("cave"));
    _cave->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140); font-size: 9pt;"));
    textes->addWidget(_role);
    textes->addWidget(_cave);
    ligneUtilisateur->addLayout(textes, 1);
    col->addWidget(utilisateur);

    // Order matters: majEntrees looks the rows up by name, so they must exist first.
    construireEntrees();
    majEntrees();
    majUtilisateur();
    // With the drawer as the connection's context, the connection ends when the drawer is
    // destroyed.
    connect(_services.auth, &AuthService::changed, this, [this] {
        majEntrees();
        majUtilisateur();
    });
}

// The width is fixed at the column width; only the height comes from the layout.
QSize AppSidebar::sizeHint() const {
    return QSize(kLargeurColonne, QWidget::sizeHint().height());
}

// Setting the page already shown does not refresh the entries.
void AppSidebar::setPageCourante(int page) {
    if (page == _pageCourante)
        return;
    _pageCourante = page;
    majEntrees();
}

void AppSidebar::construireEntrees() {
    for (const NavItem &item : navItems()) {
        auto *entree = new EntreeNav(item.icone, item.label, _listeEntrees);
        entree->setObjectName(QStringLiteral("entree_%1").arg(item.page));
        // Rights are checked at click time, so a change of rights applies to the existing rows
        // without reconnecting.
        connect(entree, &QAbstractButton::clicked, this, [this, entree, page = item.page] {
            if (entree->autorise() && _naviguer)
                _naviguer(page);
        });
        _entrees->addWidget(entree);
    }
    // The stretch keeps the entries packed at the top of the list.
    _entrees->addStretch();
}

// The static_cast relies on every "entree_<page>" child being an EntreeNav made by
// construireEntrees. A refused row gets a tooltip naming the user's role; an allowed row has its
// tooltip cleared.
void AppSidebar::majEntrees() {
    const AuthService &auth = *_services.auth;
    for (const NavItem &item : navItems()) {
        auto *entree = static_cast<EntreeNav *>(_listeEntrees->findChild<QAbstractButton *>(
            QStringLiteral("entree_%1").arg(item.page)));
        const bool autorise = auth.hasAccess(item.page);
        entree->setEtat(item.page == _pageCourante, autorise);
        entree->setToolTip(autorise ? QString()
                                    : QStringLiteral("Accès restreint — ") + auth.roleLabel());
    }
}

void AppSidebar::majUtilisateur() {
    const AuthService &auth = *_services.auth;
    _role->setText(auth.roleLabel());
    // Without a company name the line shows the product name instead.
    _cave->setComplet(auth.caveNom().value_or(QStringLiteral("KORVANEL")));
}

// The layers go on the host set with setHoteCouches, or on the window if none was set or it is
// gone. The guard lets the callback detect a host destroyed while the sheet was open, and the
// services are copied into the callback so it does not need the drawer to still exist.
void AppSidebar::_showAideContact() {
    QWidget *hote = _hote ? _hote.data() : window();
    QPointer<QWidget> garde(hote);
    const ServicesPartages services = _services;
    new FeuilleAide(hote, [garde, services](int onglet, const QString &titre) {
        if (!garde)
            return;
        // With no registry entry for the tab, the help page opens with its bar and no screen.
        const EntreePage *entree = RegistrePages::trouver(13, onglet);
        QWidget *ecran = entree ? entree->fabrique(ContextePage{services, onglet}) : nullptr;
        new PageAide(garde, titre, ecran);
    });
}

// Fills the whole drawer with the fixed dark blue, in both themes.
void AppSidebar::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), kFond);
}
