/*
 * Builds the drop-down card of a menu from one custom button per entry, stacked with no spacing,
 * on a rounded and outlined frame with a shadow. Each row paints its own icon, label and hover
 * tint from its copy of the theme, while the frame paints only the card behind them. A click on
 * row i becomes choisi(i). The receiver maps that index back to its entry and runs the action; the
 * card never calls SousItem::action itself.
 */
#include "menu_deroulant.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Row geometry shared by sizeHint and paintEvent. The label starts at kMargeGauche + kTailleIcone
// + kEcartIcone = 44 pixels, so changing one constant moves both the measured width and the drawn
// text.
constexpr int kHauteurLigne = 36;
constexpr int kTailleIcone = 18;
constexpr int kMargeGauche = 14;
constexpr int kEcartIcone = 12;
constexpr int kMargeDroite = 20;
constexpr int kRayon = 8;

QFont policeEntree(const QFont &base) {
    QFont f = base;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(13);
    return f;
}

// A row of the list; its background takes a tint of the primary blue under the pointer.
class ElementDeroulant : public QAbstractButton {
public:
    // The icon is rendered once, here, at 18 pixels: a lightened muted color in the dark theme,
    // the primary color in the light one.
    ElementDeroulant(const SousItem &item, const AppTheme &theme, QWidget *parent)
        : QAbstractButton(parent), _theme(theme) {
        setText(item.label);
        setObjectName(QStringLiteral("entreeMenu"));
        _icone = MaterialIcons::pixmap(
            item.icone, _theme.isDark ? _theme.textMuted.lighter(130) : _theme.primary,
            kTailleIcone);
        setCursor(Qt::PointingHandCursor);
        // NoFocus keeps a click on a row from taking the keyboard focus. WA_Hover, with the enter
        // and leave handlers below, drives the tint.
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }

    bool survole() const { return _survole; }

    // The width is the margins, the icon, the gap and the full label. Example: a label 80 pixels
    // wide gives 14 + 18 + 12 + 80 + 20 = 144. The widest row then sets the card's fixed width.
    QSize sizeHint() const override {
        const QFontMetrics fm(policeEntree(font()));
        return {kMargeGauche + kTailleIcone + kEcartIcone + fm.horizontalAdvance(text()) +
                    kMargeDroite,
                kHauteurLigne};
    }

protected:
    void enterEvent(QEnterEvent *event) override {
        QAbstractButton::enterEvent(event);
        _survole = true;
        update();
    }
    void leaveEvent(QEvent *event) override {
        QAbstractButton::leaveEvent(event);
        _survole = false;
        update();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        if (_survole) {
            QColor teinte = _theme.primary;
            // The tint is the primary color at alpha 80 of 255 on the dark theme and 26 on the
            // light one.
            teinte.setAlpha(_theme.isDark ? 80 : 26);
            p.fillRect(rect(), teinte);
        }
        p.drawPixmap(kMargeGauche, (height() - kTailleIcone) / 2, _icone);
        p.setFont(policeEntree(font()));
        p.setPen(_theme.text);
        const int x = kMargeGauche + kTailleIcone + kEcartIcone;
        p.drawText(QRect(x, 0, width() - x - 8, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   text());
    }

private:
    AppTheme _theme;
    QPixmap _icone;
    bool _survole = false;
};

} // namespace

MenuDeroulant::MenuDeroulant(const QList<SousItem> &entrees, bool isDark, QWidget *parent)
    : QFrame(parent), _isDark(isDark) {
    setObjectName(QStringLiteral("menuDeroulant"));
    const AppTheme theme = AppTheme::of(isDark);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 6, 0, 6);
    colonne->setSpacing(0);
    for (int i = 0; i < entrees.size(); ++i) {
        auto *element = new ElementDeroulant(entrees[i], theme, this);
        colonne->addWidget(element);
        // i is captured by value, so each row reports its own position in entrees.
        connect(element, &QAbstractButton::clicked, this, [this, i] { emit choisi(i); });
    }
    // As wide as the widest entry.
    setFixedSize(sizeHint());

    // The shadow is a graphics effect on the whole frame, so it follows the rounded card painted
    // in paintEvent.
    auto *ombre = new QGraphicsDropShadowEffect(this);
    ombre->setBlurRadius(18);
    ombre->setOffset(0, 4);
    ombre->setColor(QColor(0, 0, 0, isDark ? 150 : 70));
    setGraphicsEffect(ombre);
}

void MenuDeroulant::paintEvent(QPaintEvent *) {
    // The theme is rebuilt from the flag stored at construction rather than from the current
    // theme, so the card keeps the variant it was built with.
    const AppTheme theme = AppTheme::of(_isDark);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    // The half-pixel inset puts the antialiased one-pixel border on whole pixels, so the widget's
    // edge does not clip it.
    forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRayon, kRayon);
    p.fillPath(forme, theme.surface);
    p.setPen(QPen(theme.border, 1));
    p.drawPath(forme);
}
