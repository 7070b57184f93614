/*
 * Builds a fixed-height top bar: a row of 40-pixel icon buttons around a title that takes all the
 * spare width, with each click handed to a callback the owner supplies. Colours and icons are
 * chosen once from the dark flag given at construction, so a theme switch needs a new header.
 * After construction only the title can change, through setTitre. paintEvent draws the background
 * itself, since the widget asks for no system background.
 */
#include "app_header.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/label_elide.h"
#include "user_menu_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {

// Pixel height used both as the minimum height and as the height sizeHint reports.
constexpr int kHauteur = 64;

// The object name set here is what findChild looks up; the 24-pixel icon sits inside a fixed
// 40-pixel square.
QToolButton *bouton(const QString &icone, const QColor &couleur, const QString &nom,
                    QWidget *parent) {
    auto *b = new QToolButton(parent);
    b->setObjectName(nom);
    b->setIcon(MaterialIcons::icone(icone, couleur, 24));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(40, 40);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

AppHeader::AppHeader(const ServicesPartages &services, const QString &titre,
                     std::function<void()> onToggleTheme, bool isDark,
                     std::function<void()> ouvrirDrawer, QWidget *parent)
    : QWidget(parent), _isDark(isDark), _titre(new LabelElide(this)) {
    setObjectName(QStringLiteral("appHeader"));
    setAttribute(Qt::WA_NoSystemBackground);
    setMinimumHeight(kHauteur);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const AppTheme &t = AppTheme::of(isDark);
    // Icons use the text colour in dark mode and the primary colour in light mode; the theme
    // button below uses the secondary colour in dark mode instead.
    const QColor couleurIcone = isDark ? t.text : t.primary;

    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(8, 0, 12, 0);
    ligne->setSpacing(4);

    auto *menu = bouton(QStringLiteral("menu"), couleurIcone, QStringLiteral("ouvrirMenu"), this);
    menu->setToolTip(QStringLiteral("Menu"));
    // The callback is copied and tested on each click, so an empty function leaves the button
    // without effect.
    connect(menu, &QToolButton::clicked, this, [ouvrirDrawer] {
        if (ouvrirDrawer)
            ouvrirDrawer();
    });
    ligne->addWidget(menu);
    ligne->addSpacing(4);

    _titre->setObjectName(QStringLiteral("titre"));
    // The sheet is built from the AppTheme handed to the lambda rather than from t, leaving
    // SuiviTheme to choose the theme it is built for.
    SuiviTheme::feuille(_titre, [](const AppTheme &th) {
        return QStringLiteral("font-size: 14pt; font-weight: 700; color: %1;").arg(th.text.name());
    });
    // The full text is kept so that titre() returns it unchanged; stretch factor 1 gives the label
    // all the width the buttons leave.
    _titre->setComplet(titre);
    ligne->addWidget(_titre, 1);

    // Sun while dark (to go light), moon while light.
    auto *theme = bouton(isDark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"),
                         isDark ? t.secondary : couleurIcone, QStringLiteral("theme"), this);
    theme->setToolTip(isDark ? QStringLiteral("Mode clair") : QStringLiteral("Mode sombre"));
    connect(theme, &QToolButton::clicked, this, [onToggleTheme] {
        if (onToggleTheme)
            onToggleTheme();
    });
    ligne->addWidget(theme);

    // Nothing behind it yet; it stays enabled like the other buttons of the bar.
    auto *notifications = bouton(QStringLiteral("notifications_none"), couleurIcone,
                                 QStringLiteral("notifications"), this);
    notifications->setToolTip(QStringLiteral("Notifications"));
    ligne->addWidget(notifications);
    ligne->addSpacing(4);

    auto *utilisateur = new UserMenuButton(services, this);
    // A successful password change simply closes its dialog here.
    utilisateur->setAnnonceChangementMdp(false);
    ligne->addWidget(utilisateur);
}

QString AppHeader::titre() const {
    return _titre->complet();
}

void AppHeader::setTitre(const QString &titre) {
    _titre->setComplet(titre);
}

// Width comes from the default hint; the height is pinned to kHauteur, which the fixed vertical
// policy then keeps.
QSize AppHeader::sizeHint() const {
    return QSize(QWidget::sizeHint().width(), kHauteur);
}

// Dark mode fills the whole bar with one colour and stops there; light mode fills it white and
// adds a one-pixel border line at y = height() - 1.
void AppHeader::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (_isDark) {
        p.fillRect(rect(), QColor(0x1E293B));
        return;
    }
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::light().border);
}
