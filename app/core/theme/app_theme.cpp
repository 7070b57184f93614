/*
 * Builds the program's two colour sets and turns the one in force into an application-wide palette
 * and style sheet. light() and dark() each set every field of the struct. styleSheet() takes a
 * template whose rules pick widgets by type or by dynamic property, and replaces each @token with
 * one of three things: a colour, a translucent rgba() made from a colour, or the path of a chevron
 * image drawn into a temporary folder. apply() records the theme as current before it installs the
 * style, palette, font size and sheet. current() returns the light theme until apply() has run
 * once.
 */
#include "app_theme.h"

#include "core/widgets/clavier_application.h"
#include "style_korvanel.h"
#include "suivi_theme.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>

// The light look puts navy primary and gold secondary on white cards over a pale blue-grey page.
AppTheme AppTheme::light() {
    AppTheme t;
    t.isDark = false;
    t.primary = QColor(0x1A3A5C);
    t.secondary = QColor(0xC9A84C);
    t.surface = QColor(Qt::white);
    t.background = QColor(0xF0F4F8);
    t.border = QColor(0xDDE3EC);
    t.text = QColor(0x1C2B3A);
    // Darker than the first grey-blue (0x6B7C93), which read at 4.3 : 1 on white and 3.9 : 1
    // on the page: secondary text must still reach 4.5 : 1 on every ground.
    t.textMuted = QColor(0x5F6E83);
    t.titleBar = QColor(Qt::white);
    t.titleBarText = QColor(0x1C2B3A);
    t.onPrimary = QColor(Qt::white);
    t.success = QColor(0x2E7D32);
    // A deep orange: the bright one (0xE67E22) read at 2.9 : 1 as text on white.
    t.warning = QColor(0xA35918);
    t.error = QColor(0xC62828);
    // In this theme the accent is the primary itself, so outlined buttons, links and accent icons
    // match the filled buttons exactly.
    t.accent = t.primary;
    t.focus = QColor(0xB8860B);
    t.neutral = QColor(0x2C3E50);
    t.olive = QColor(0x6B7B1F);
    t.surfaceAlt = QColor(0xF7F9FC);
    t.headerBg = QColor(0xEEF2F7);
    t.frameBorder = QColor(0xC5CFDB);
    return t;
}

// The dark look sets cards one step above a near-black page, with near-white text. Its accent is a
// lighter blue than its primary, so outlines and icons in the accent stand apart from the deeper
// filled buttons. The secondary and onPrimary colours are the same as in the light theme.
AppTheme AppTheme::dark() {
    AppTheme t;
    t.isDark = true;
    t.primary = QColor(0x2E6DA4);
    t.secondary = QColor(0xC9A84C);
    t.surface = QColor(0x1C2B3A);
    t.background = QColor(0x0F1923);
    t.border = QColor(0x2C3E50);
    t.text = QColor(0xECF0F5);
    t.textMuted = QColor(0x8FA3B1);
    t.titleBar = QColor(0x1C2B3A);
    t.titleBarText = QColor(0xECF0F5);
    t.onPrimary = QColor(Qt::white);
    t.success = QColor(0x4CAF50);
    t.warning = QColor(0xF39C12);
    // Lighter than 0xEF5350, which read at 4.1 : 1 on the cards.
    t.error = QColor(0xF27775);
    t.accent = QColor(0x7FB3E0);
    t.focus = QColor(0xE0C068);
    t.neutral = QColor(0xB0BEC5);
    t.olive = QColor(0xC8C850);
    t.surfaceAlt = QColor(0x223344);
    t.headerBg = QColor(0x243447);
    t.frameBorder = QColor(0x3A5068);
    return t;
}

namespace {
// This is the one mutable theme behind current(). As a function-local static, it is built on first
// use and starts as the light theme. Being in an unnamed namespace, it is reachable only from this
// file, where only apply() overwrites it.
AppTheme &courant() {
    static AppTheme theme = AppTheme::light();
    return theme;
}

// Takes the channel-wise midpoint with truncating integer division, and the result is always
// opaque. For example, text 0x1C2B3A and textMuted 0x5F6E83 give 0x3D4C5E.
QColor melange(const QColor &a, const QColor &b) {
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// The drop-down's arrow: the style sheet's rule for the drop-down button leaves the base
// style's arrow out, and without it a list looks like a text field. A style sheet takes an
// image by its path only, so the chevron is drawn once per colour into a folder of this run
// (a second image, twice as large, for high-density screens).
QString flecheListe(const QColor &couleur) {
    // A folder of this run's own (random name, readable by this user only): no other account
    // can put a file of its choosing where the style sheet will look.
    static const QTemporaryDir dossier(
        QDir(QDir::tempPath()).filePath(QStringLiteral("korvanel-XXXXXX")));
    const QString base =
        QDir(dossier.path())
            .filePath(QStringLiteral("fleche-liste-%1").arg(couleur.name(QColor::HexRgb).mid(1)));
    // The 2x image is written before the 1x one. A file already present from an earlier call in
    // this run is kept, so building the sheet again draws nothing new.
    for (const int echelle : {2, 1}) {
        const QString chemin =
            base + (echelle == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
        if (QFileInfo::exists(chemin))
            continue;
        // The image is 12 by 12 logical pixels, scaled by echelle, so the 2x image is 24 by 24
        // with the same geometry. The transparent fill lets the field's own background show around
        // the stroke.
        QImage image(12 * echelle, 12 * echelle, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(echelle, echelle);
        p.setPen(QPen(couleur, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Draws a downward V from (2.5, 4.5) through (6, 8) to (9.5, 4.5), centred across the
        // 12-pixel width.
        p.drawPolyline(QPolygonF({QPointF(2.5, 4.5), QPointF(6, 8), QPointF(9.5, 4.5)}));
        p.end();
        image.save(chemin);
    }
    // Only the 1x path is handed to the sheet's url(). Native separators are turned into forward
    // slashes first.
    return QDir::fromNativeSeparators(base + QStringLiteral(".png"));
}

// Writes a style-sheet rgba() whose alpha is an integer out of 255, not a fraction. For example,
// error 0xC62828 at 24 gives rgba(198,40,40,24), a faint red wash.
QString rgba(const QColor &c, int alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}
} // namespace

// Colours in the template are @tokens, filled in below on every call, so the chevron lookup also
// runs each time. A widget whose property changes after it was polished keeps its old look until
// it is polished again, because Qt style sheets do not watch properties.
QString AppTheme::styleSheet() const {
    // Widgets opt into a look through properties: card, variant, role, tone, chip.
    QString s = QStringLiteral(R"(
QWidget[page="true"], QDialog, QMainWindow { background: @background; }
QDialog[cadre="true"] { background: @surface; border: 1px solid @frameBorder; border-radius: 12px; }
QWidget[barreTitre="true"] { background: @titleBar; border-bottom: 1px solid @border; border-top-left-radius: 12px; border-top-right-radius: 12px; }
QFrame[card="true"] { background: @surface; border: 1px solid @border; border-radius: 12px; }
QFrame[divider="true"] { background: @border; max-height: 1px; min-height: 1px; border: none; }
QFrame[dividerV="true"] { background: @border; border: none; }
QLabel { background: transparent; }
QLabel[role="display"] { font-size: 20pt; font-weight: 700; }
QLabel[role="title"] { font-size: 16pt; font-weight: 600; }
QLabel[role="dialogTitle"] { font-size: 13pt; font-weight: 600; }
QLabel[role="cardTitle"] { background: @titleBar; color: @titleBarText; font-size: 12pt; font-weight: 600; padding: 12px 18px; border-bottom: 1px solid @border; border-top-left-radius: 12px; border-top-right-radius: 12px; }
QLabel[role="subtitle"], QLabel[role="muted"] { color: @muted; }
QLabel[role="fieldLabel"] { color: @muted; font-weight: 600; }
QLabel[role="fieldError"] { color: @error; font-size: 9pt; }
QLabel[role="brand"] { color: @accent; font-size: 13pt; font-weight: 700; letter-spacing: 2px; }
QLabel[role="emptyState"] { color: @muted; font-size: 11pt; }
QLabel[role="warningTitle"] { color: @warning; font-size: 13pt; font-weight: 700; }
QFrame[role="filetOr"] { background: @secondary; border-radius: 1px; }
QToolButton[etatServeur] { border-radius: 10px; padding: 0; }
QToolButton[etatServeur="connecte"] { background: @successBg; border: 1px solid @successBorder; }
QToolButton[etatServeur="connecte"]:hover { background: @successHover; }
QToolButton[etatServeur="deconnecte"] { background: @warningBg; border: 1px solid @warningBorder; }
QToolButton[etatServeur="deconnecte"]:hover { background: @warningHover; }
QLabel[role="noticeTitle"] { color: @mutedStrong; font-size: 18pt; font-weight: bold; }
QLabel[role="noticeText"] { color: @muted; font-size: 13pt; }
QLabel[role="amountBox"] { border: 1px solid @border; border-radius: 8px; padding: 7px 10px; font-weight: 600; }
QLabel[role="totalLoss"] { color: @error; font-weight: 700; font-size: 12pt; }
QLabel[role="bubble"] { background: @surface; color: @error; border: 1px solid @error; border-radius: 6px; padding: 3px 8px; font-size: 9pt; }
QFrame[tone="error"] { background: @errorBg; border: 1px solid @errorBorder; border-radius: 8px; }
QFrame[role="bandeauServeur"] { background: @errorBg; border: none; border-bottom: 1px solid @errorBorder; }
QFrame[tone="error"] QLabel { color: @error; }
QFrame[tone="warning"] { background: @warningBg; border: 1px solid @warningBorder; border-radius: 12px; }
QFrame[tone="success"] { background: @successBg; border: 1px solid @successBorder; border-radius: 8px; }
QFrame[tone="success"] QLabel { color: @success; }
QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QPlainTextEdit, QTextEdit {
    background: @surface; border: 1px solid @border; border-radius: 8px; padding: 7px 10px;
    selection-background-color: @primary; selection-color: @onPrimary; }
QLineEdit:focus, QComboBox:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid @accent; padding: 6px 9px; }
QLineEdit[invalid="true"], QComboBox[invalid="true"] { border: 2px solid @error; padding: 6px 9px; }
QLineEdit[dense="true"] { padding: 2px 8px; }
QLineEdit[dense="true"]:focus, QLineEdit[dense="true"][invalid="true"] { padding: 1px 7px; }
QComboBox::drop-down { border: none; width: 24px; }
QComboBox::down-arrow { image: url(@flecheListe); width: 12px; height: 12px; }
QComboBox[iconeInterne="true"] { padding-left: 38px; }
QComboBox[iconeInterne="true"]:focus, QComboBox[iconeInterne="true"][invalid="true"] { padding-left: 37px; }
QComboBox QAbstractItemView { background: @surface; border: 1px solid @frameBorder; selection-background-color: @primarySoft; selection-color: @text; outline: none; padding: 4px 0; }
QComboBox QAbstractItemView::item { min-height: 30px; padding: 0 10px; }
QPushButton { background: @primary; color: @onPrimary; border: none; border-radius: 8px; padding: 9px 18px; font-weight: 600; outline: none; }
QPushButton:hover { background: @primaryHover; }
QPushButton[focusClavier="true"]:focus { border: 2px solid @focus; padding: 7px 16px; }
QPushButton:disabled { background: @disabledBg; color: @disabledText; }
QPushButton[variant="outlined"] { background: transparent; color: @accent; border: 1px solid @accent; }
QPushButton[variant="outlined"]:hover { background: @primarySoft; }
QPushButton[variant="outlined"][focusClavier="true"]:focus { border: 2px solid @focus; padding: 8px 17px; }
QPushButton[variant="outlined"]:disabled { color: @disabledText; border-color: @border; background: transparent; }
QPushButton[variant="text"] { background: transparent; color: @accent; padding: 4px 8px; font-weight: 500; }
QPushButton[variant="text"]:hover { background: @primarySoft; }
QPushButton[variant="text"][focusClavier="true"]:focus { border: 2px solid @focus; padding: 2px 6px; }
QPushButton[variant="text"]:disabled { color: @disabledText; background: transparent; }
QPushButton[variant="danger"] { background: @dangerBg; color: white; }
QPushButton[petit="true"] { font-size: 9pt; }
QPushButton[variant="outlinedDanger"] { background: transparent; color: @error; border: 1px solid @error; }
QPushButton[variant="outlinedDanger"]:hover { background: @errorBg; }
QPushButton[variant="outlinedDanger"][focusClavier="true"]:focus { border: 2px solid @focus; padding: 8px 17px; }
QPushButton[chip="true"] { background: @chipBg; color: @text; border: 1px solid @chipBorder; border-radius: 15px; padding: 5px 12px; font-weight: 600; }
QPushButton[chip="true"]:hover { border-color: @accent; }
QPushButton[chip="true"]:checked { background: @primary; color: @onPrimary; border-color: @primary; }
QPushButton[enBarre="true"] { padding: 0 12px; }
QPushButton[enBarre="true"][focusClavier="true"]:focus { padding: 0 10px; }
QPushButton[chip="true"] { padding: 0 10px; }
QPushButton[chip="true"][focusClavier="true"]:focus { border: 2px solid @focus; padding: 0 9px; }
QToolButton { background: transparent; border: none; border-radius: 6px; padding: 4px; }
QToolButton:hover { background: @primarySoft; }
QToolButton[focusClavier="true"]:focus { border: 2px solid @focus; padding: 2px; }
QCheckBox { spacing: 8px; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QToolTip { background: @surface; color: @text; border: 1px solid @frameBorder; padding: 4px; }
QMenu { background: @surface; border: 1px solid @frameBorder; padding: 4px 0; }
QMenu::item { padding: 8px 24px 8px 12px; }
QMenu::item:selected { background: @primarySoft; color: @text; }
QMenu::separator { height: 1px; background: @border; margin: 4px 0; }
QTableView { background: @surface; alternate-background-color: @surfaceAlt; gridline-color: @border; border: 1px solid @border; border-radius: 8px; }
QTableView[separateurs="true"] { gridline-color: transparent; }
QTableView[separateurs="true"]::item { border-bottom: 1px solid @border; padding: 0 6px; }
QHeaderView { background: transparent; }
QHeaderView::section { background: @headerBg; color: @text; border: none; border-bottom: 1px solid @border; padding: 4px 6px; font-weight: 600; font-size: 9pt; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle { background: @scrollHandle; border-radius: 3px; }
QScrollBar::handle:hover { background: @muted; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QTabBar::tab { padding: 8px 16px; color: @muted; background: transparent; border: none; border-bottom: 2px solid transparent; }
QTabBar::tab:hover { color: @text; }
QTabBar::tab:selected { color: @accent; border-bottom: 2px solid @secondary; }
QTabBar::tab:focus { color: @text; }
QTabBar[dense="true"]::tab { padding: 8px 9px; }
QTabBar QToolButton { background: @surface; border: 1px solid @border; border-radius: 4px; }
QAbstractScrollArea::corner { background: transparent; border: none; }
QCalendarWidget QWidget#qt_calendar_navigationbar { background: @primary; }
QCalendarWidget QToolButton { color: @onPrimary; font-weight: 600; padding: 4px 8px; }
QCalendarWidget QToolButton:hover { background: @onPrimarySoft; }
QCalendarWidget QMenu { color: @text; }
QCalendarWidget QSpinBox { background: @surface; color: @text; }
QCalendarWidget QAbstractItemView { background: @surface; color: @text; selection-background-color: @primary; selection-color: @onPrimary; border: none; border-radius: 0; }
QCalendarWidget QAbstractItemView:disabled { color: @disabledText; }
QProgressBar { background: @primarySoft; border: none; border-radius: 3px; max-height: 6px; }
QProgressBar::chunk { background: @accent; border-radius: 3px; }
)");
    // Order matters because replacement works by plain, case-sensitive substring. A token that
    // begins with another token must come first: @primaryHover and @primarySoft before @primary,
    // @surfaceAlt before @surface, @titleBarText before @titleBar, @mutedStrong before @muted, and
    // @errorBg before @error. Otherwise the shorter token would eat the front of the longer one
    // and leave a stray suffix. The translucent washes mostly take a higher alpha on the dark
    // theme, for example @primarySoft at 70 against 28 and @chipBg at 40 against 24.
    const QList<QPair<QString, QString>> valeurs{
        {QStringLiteral("@primaryHover"), primary.lighter(isDark ? 115 : 130).name()},
        {QStringLiteral("@primarySoft"), rgba(primary, isDark ? 70 : 28)},
        {QStringLiteral("@onPrimarySoft"), rgba(onPrimary, 40)},
        {QStringLiteral("@primary"), primary.name()},
        {QStringLiteral("@secondary"), secondary.name()},
        {QStringLiteral("@flecheListe"), flecheListe(textMuted)},
        {QStringLiteral("@surfaceAlt"), surfaceAlt.name()},
        {QStringLiteral("@surface"), surface.name()},
        {QStringLiteral("@background"), background.name()},
        {QStringLiteral("@frameBorder"), frameBorder.name()},
        {QStringLiteral("@border"), border.name()},
        {QStringLiteral("@titleBarText"), titleBarText.name()},
        {QStringLiteral("@titleBar"), titleBar.name()},
        {QStringLiteral("@headerBg"), headerBg.name()},
        {QStringLiteral("@text"), text.name()},
        // Between the text and the secondary text: a title over secondary text, both readable.
        {QStringLiteral("@mutedStrong"), melange(text, textMuted).name()},
        // White text reads on a deep red only: the dark theme's error red is light.
        {QStringLiteral("@dangerBg"), (isDark ? QColor(0xC62828) : error).name()},
        {QStringLiteral("@scrollHandle"), rgba(textMuted, 110)},
        {QStringLiteral("@muted"), textMuted.name()},
        {QStringLiteral("@accent"), accent.name()},
        {QStringLiteral("@focus"), focus.name()},
        {QStringLiteral("@chipBg"), rgba(accent, isDark ? 40 : 24)},
        {QStringLiteral("@chipBorder"), rgba(accent, isDark ? 90 : 60)},
        {QStringLiteral("@onPrimary"), onPrimary.name()},
        {QStringLiteral("@errorBg"), rgba(error, 24)},
        {QStringLiteral("@errorBorder"), rgba(error, 90)},
        {QStringLiteral("@error"), error.name()},
        {QStringLiteral("@warningHover"), rgba(warning, isDark ? 80 : 50)},
        {QStringLiteral("@successHover"), rgba(success, isDark ? 80 : 50)},
        {QStringLiteral("@warningBg"), rgba(warning, 26)},
        {QStringLiteral("@warningBorder"), rgba(warning, 110)},
        {QStringLiteral("@successBg"), rgba(success, 24)},
        {QStringLiteral("@successBorder"), rgba(success, 90)},
        {QStringLiteral("@success"), success.name()},
        {QStringLiteral("@disabledBg"), rgba(textMuted, 60)},
        {QStringLiteral("@disabledText"), textMuted.name()},
    };
    // Each pair replaces every occurrence of its token across the whole sheet before the next pair
    // runs, in list order.
    for (const auto &[cle, valeur] : valeurs)
        s.replace(cle, valeur);
    return s;
}

// The palette is built first, and the theme is recorded as current before anything is installed.
// Then the style, palette, font size and sheet are installed in that order.
// ClavierApplication::installer() and SuiviTheme's appliquer() are called last, once all of these
// are in place.
void AppTheme::apply() const {
    QPalette p;
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, surface);
    // AlternateBase takes the page colour here, while tables styled by the sheet use surfaceAlt
    // for their striped rows.
    p.setColor(QPalette::AlternateBase, background);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, onPrimary);
    p.setColor(QPalette::PlaceholderText, textMuted);
    p.setColor(QPalette::ToolTipBase, surface);
    p.setColor(QPalette::ToolTipText, text);
    // The bevel shades derive from surface and border. lighter(110) multiplies brightness by 1.1,
    // while darker(115) and darker(140) divide it by 1.15 and 1.4, so the style's edges stay in
    // the theme's hues.
    p.setColor(QPalette::Light, surface.lighter(110));
    p.setColor(QPalette::Midlight, border);
    p.setColor(QPalette::Mid, border.darker(115));
    p.setColor(QPalette::Dark, border.darker(140));
    p.setColor(QPalette::Link, accent);
    // The two-argument calls above set a role in all colour groups at once. These three-argument
    // calls override only the Disabled group, so disabled text takes the secondary text colour
    // while every other role matches the active one.
    p.setColor(QPalette::Disabled, QPalette::Text, textMuted);
    p.setColor(QPalette::Disabled, QPalette::WindowText, textMuted);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, textMuted);
    // Set first: widgets drawn while the style sheet is polished read the new colours.
    courant() = *this;
    // The custom style is created only when the application is not already running it, so a theme
    // switch keeps the same style object. setStyle hands ownership of that object to the
    // application.
    if (!qobject_cast<StyleKorvanel *>(qApp->style()))
        qApp->setStyle(new StyleKorvanel);
    qApp->setPalette(p);
    // The text size goes through the application's font, not a rule for every widget: such
    // a rule costs each widget a font of its own, computed at every polish.
    QFont police = QApplication::font();
    // setFont runs only when the size differs from kTaillePolice, so applying a theme again leaves
    // the application font untouched.
    if (police.pointSizeF() != kTaillePolice) {
        police.setPointSizeF(kTaillePolice);
        QApplication::setFont(police);
    }
    qApp->setStyleSheet(styleSheet());
    ClavierApplication::installer();
    SuiviTheme::instance().appliquer();
}

// Returns a reference to the shared static. It stays valid for the program's whole run, but its
// contents change on the next apply(), so a caller that needs the old colours must copy them.
const AppTheme &AppTheme::current() {
    return courant();
}
