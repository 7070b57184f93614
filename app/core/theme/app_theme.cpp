#include "app_theme.h"

#include <QApplication>
#include <QPalette>

AppTheme AppTheme::light() {
    AppTheme t;
    t.isDark = false;
    t.primary = QColor(0x1A3A5C);
    t.secondary = QColor(0xC9A84C);
    t.surface = QColor(Qt::white);
    t.background = QColor(0xF0F4F8);
    t.border = QColor(0xDDE3EC);
    t.text = QColor(0x1C2B3A);
    t.textMuted = QColor(0x6B7C93);
    t.titleBar = QColor(Qt::white);
    t.titleBarText = QColor(0x1C2B3A);
    t.onPrimary = QColor(Qt::white);
    t.success = QColor(0x2E7D32);
    t.warning = QColor(0xE67E22);
    t.error = QColor(0xC62828);
    return t;
}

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
    t.error = QColor(0xEF5350);
    return t;
}

namespace {
AppTheme &courant() {
    static AppTheme theme = AppTheme::light();
    return theme;
}

QString rgba(const QColor &c, int alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}
} // namespace

QString AppTheme::styleSheet() const {
    // Widgets opt into a look through properties: card, variant, role, tone.
    QString s = QStringLiteral(R"(
QWidget { color: @text; font-size: 10pt; }
QWidget[page="true"], QDialog, QMainWindow { background: @background; }
QFrame[card="true"] { background: @surface; border: 1px solid @border; border-radius: 12px; }
QFrame[divider="true"] { background: @border; max-height: 1px; min-height: 1px; border: none; }
QLabel { background: transparent; }
QLabel[role="display"] { font-size: 20pt; font-weight: 700; }
QLabel[role="title"] { font-size: 16pt; font-weight: 600; }
QLabel[role="subtitle"], QLabel[role="muted"] { color: @muted; }
QLabel[role="fieldLabel"] { color: @muted; font-weight: 600; }
QLabel[role="fieldError"] { color: @error; font-size: 9pt; }
QLabel[role="brand"] { color: @primary; font-size: 13pt; font-weight: 700; letter-spacing: 2px; }
QFrame[tone="error"] { background: @errorBg; border: 1px solid @errorBorder; border-radius: 8px; }
QFrame[tone="error"] QLabel { color: @error; }
QFrame[tone="warning"] { background: @warningBg; border: 1px solid @warningBorder; border-radius: 12px; }
QFrame[tone="success"] { background: @successBg; border: 1px solid @successBorder; border-radius: 8px; }
QFrame[tone="success"] QLabel { color: @success; }
QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QPlainTextEdit, QTextEdit {
    background: @surface; border: 1px solid @border; border-radius: 8px; padding: 7px 10px;
    selection-background-color: @primary; selection-color: @onPrimary; }
QLineEdit:focus, QComboBox:focus, QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid @primary; padding: 6px 9px; }
QLineEdit[invalid="true"], QComboBox[invalid="true"] { border: 2px solid @error; padding: 6px 9px; }
QComboBox::drop-down { border: none; width: 24px; }
QComboBox QAbstractItemView { background: @surface; border: 1px solid @border; selection-background-color: @primarySoft; selection-color: @text; outline: none; }
QPushButton { background: @primary; color: @onPrimary; border: none; border-radius: 8px; padding: 9px 18px; font-weight: 600; }
QPushButton:hover { background: @primaryHover; }
QPushButton:disabled { background: @disabledBg; color: @disabledText; }
QPushButton[variant="outlined"] { background: transparent; color: @primaryText; border: 1px solid @primaryText; }
QPushButton[variant="outlined"]:hover { background: @primarySoft; }
QPushButton[variant="outlined"]:disabled { color: @disabledText; border-color: @border; background: transparent; }
QPushButton[variant="text"] { background: transparent; color: @primaryText; padding: 4px 8px; font-weight: 500; }
QPushButton[variant="text"]:hover { background: @primarySoft; }
QPushButton[variant="danger"] { background: @error; color: white; }
QToolButton { background: transparent; border: none; border-radius: 6px; padding: 4px; }
QToolButton:hover { background: @primarySoft; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QToolTip { background: @surface; color: @text; border: 1px solid @border; padding: 4px; }
QMenu { background: @surface; border: 1px solid @border; }
QMenu::item:selected { background: @primarySoft; }
QTabBar::tab { padding: 8px 16px; color: @muted; background: transparent; border: none; border-bottom: 2px solid transparent; }
QTabBar::tab:hover { color: @text; }
QTabBar::tab:selected { color: @primaryText; border-bottom: 2px solid @secondary; }
)");
    const QColor primaryText = isDark ? primary.lighter(130) : primary;
    const QList<QPair<QString, QString>> valeurs{
        {QStringLiteral("@primaryHover"), primary.lighter(isDark ? 115 : 130).name()},
        {QStringLiteral("@primarySoft"), rgba(primary, isDark ? 70 : 28)},
        {QStringLiteral("@primaryText"), primaryText.name()},
        {QStringLiteral("@primary"), primary.name()},
        {QStringLiteral("@secondary"), secondary.name()},
        {QStringLiteral("@surface"), surface.name()},
        {QStringLiteral("@background"), background.name()},
        {QStringLiteral("@border"), border.name()},
        {QStringLiteral("@text"), text.name()},
        {QStringLiteral("@muted"), textMuted.name()},
        {QStringLiteral("@onPrimary"), onPrimary.name()},
        {QStringLiteral("@errorBg"), rgba(error, 24)},
        {QStringLiteral("@errorBorder"), rgba(error, 90)},
        {QStringLiteral("@error"), error.name()},
        {QStringLiteral("@warningBg"), rgba(warning, 26)},
        {QStringLiteral("@warningBorder"), rgba(warning, 110)},
        {QStringLiteral("@successBg"), rgba(success, 24)},
        {QStringLiteral("@successBorder"), rgba(success, 90)},
        {QStringLiteral("@success"), success.name()},
        {QStringLiteral("@disabledBg"), rgba(textMuted, 60)},
        {QStringLiteral("@disabledText"), textMuted.name()},
    };
    for (const auto &[cle, valeur] : valeurs)
        s.replace(cle, valeur);
    return s;
}

void AppTheme::apply() const {
    QPalette p;
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, background);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, onPrimary);
    p.setColor(QPalette::PlaceholderText, textMuted);
    p.setColor(QPalette::ToolTipBase, surface);
    p.setColor(QPalette::ToolTipText, text);
    qApp->setPalette(p);
    qApp->setStyleSheet(styleSheet());
    courant() = *this;
}

const AppTheme &AppTheme::current() {
    return courant();
}
