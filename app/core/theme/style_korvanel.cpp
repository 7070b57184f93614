/*
 * A proxy over the Fusion style that adjusts each widget as it is polished and repaints a few
 * elements in the colours of AppTheme::current(), which is read again at every paint. polish gives
 * buttons tab-only focus and gives combo boxes a QStyledItemDelegate. styleHint switches off the
 * menu-like combo pop-up. drawPrimitive paints the radio and check indicators itself and forwards
 * every other element. drawControl forwards each item-view cell unchanged unless the cell is
 * unselected and its text fails Contraste::kTexte on its computed ground; such a cell is drawn
 * from a copy of its option whose text colour is replaced.
 */
#include "style_korvanel.h"

#include "app_theme.h"
#include "contraste.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyledItemDelegate>

namespace {

// The base style outlines the circle in a shade of the window colour, which all but vanishes
// on the dark theme's page: the ring takes the secondary text's colour, as the check boxes do.
void dessinerRadio(const QStyleOption *option, QPainter *painter) {
    const AppTheme &t = AppTheme::current();
    const bool coche = option->state & QStyle::State_On;
    // The ring marks focus only when the focus came from the keyboard, so a radio focused by a
    // click is drawn like an unfocused one.
    const bool focus = (option->state & QStyle::State_HasFocus) &&
                       (option->state & QStyle::State_KeyboardFocusChange);
    // Keyboard focus wins over checked, and checked wins over plain: a checked radio with keyboard
    // focus takes t.focus, not t.accent.
    QColor bord = focus ? t.focus : coche ? t.accent : t.textMuted;
    QColor point = t.accent;
    // A disabled radio keeps its hues at half opacity, so a checked one still shows its dot.
    if (!(option->state & QStyle::State_Enabled)) {
        bord.setAlphaF(0.5);
        point.setAlphaF(0.5);
    }
    // The circle fits the smaller side, and the 1-point inset keeps the 1.5 or 2 point pen inside
    // the rect: a 16×14 rect gives a side of 14 and a radius of 6.
    const qreal cote = qMin(option->rect.width(), option->rect.height());
    const QPointF centre = QRectF(option->rect).center();
    const qreal rayon = cote / 2.0 - 1;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(bord, focus ? 2 : 1.5));
    painter->setBrush(t.surface);
    painter->drawEllipse(centre, rayon, rayon);
    if (coche) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(point);
        // The dot is half the ring's radius: a radius of 6 gives a dot of radius 3.
        painter->drawEllipse(centre, rayon * 0.5, rayon * 0.5);
    }
    painter->restore();
}

} // namespace

StyleKorvanel::StyleKorvanel() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void StyleKorvanel::polish(QWidget *widget) {
    QProxyStyle::polish(widget);
    // Only buttons still at StrongFocus are changed, so a button set to NoFocus or ClickFocus
    // keeps that policy.
    if (auto *b = qobject_cast<QAbstractButton *>(widget); b && b->focusPolicy() == Qt::StrongFocus)
        b->setFocusPolicy(Qt::TabFocus);
    // The list's own delegate ignores the style sheet's item rules.
    if (auto *c = qobject_cast<QComboBox *>(widget);
        c && !qobject_cast<QStyledItemDelegate *>(c->itemDelegate()))
        c->setItemDelegate(new QStyledItemDelegate(c));
}

int StyleKorvanel::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                             QStyleHintReturn *returnData) const {
    // The base style's menu-like pop-up lays the list over the field at the current item and
    // ignores the visible count: a long list opens cramped and away from its field.
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void StyleKorvanel::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const {
    if (element == PE_IndicatorRadioButton) {
        dessinerRadio(option, painter);
        return;
    }
    // Only the two check indicators, for widgets and for item views, are drawn below; any other
    // element goes to Fusion.
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorItemViewItemCheck) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const AppTheme &t = AppTheme::current();
    const bool coche = option->state & State_On;
    const bool actif = option->state & State_Enabled;
    const int cote = qMin(option->rect.width(), option->rect.height());
    // A square of the smaller side, centred on the rect and inset by 1 for the pen: a 16×16 rect
    // gives a 14×14 box at (1,1).
    QRectF r(0, 0, cote, cote);
    r.moveCenter(QRectF(option->rect).center());
    r.adjust(1, 1, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor bord = coche ? t.accent : t.textMuted;
    if (!actif)
        bord.setAlphaF(0.5);
    painter->setPen(QPen(bord, 1.5));
    // A checked box is filled with its own border colour, so it reads as a solid accent square, at
    // half opacity when disabled.
    painter->setBrush(coche ? bord : t.surface);
    painter->drawRoundedRect(r, 3, 3);
    if (coche) {
        QPainterPath trait;
        // The tick's points are fractions of the box, so it scales with the indicator: on a
        // 14-point box at x = 1 it starts at about x = 4.1.
        trait.moveTo(r.left() + r.width() * 0.22, r.top() + r.height() * 0.52);
        trait.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.72);
        trait.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.30);
        // The tick takes the surface colour on the dark theme and white on the light one, to stand
        // out from the accent fill.
        painter->setPen(QPen(t.isDark ? t.surface : QColor(Qt::white), 2, Qt::SolidLine,
                             Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(trait);
    }
    painter->restore();
}

void StyleKorvanel::drawControl(ControlElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const {
    // Only item-view cells reach the contrast check below. Selected cells are painted on the
    // highlight, not on the ground computed here, so they are left to the base style.
    const auto *cellule = element == CE_ItemViewItem
                              ? qstyleoption_cast<const QStyleOptionViewItem *>(option)
                              : nullptr;
    if (!cellule || (cellule->state & State_Selected)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The colour group follows the cell's state (disabled, then active, then inactive), so the
    // text measured is the text that will be painted.
    const QPalette::ColorGroup groupe = !(cellule->state & State_Enabled) ? QPalette::Disabled
                                        : (cellule->state & State_Active) ? QPalette::Active
                                                                          : QPalette::Inactive;
    // The row's ground: its own brush over the view's (plain or alternate) base, over the
    // theme's surface where the view is transparent.
    const bool alterne = cellule->features & QStyleOptionViewItem::Alternate;
    // Each layer is passed to Contraste::opaque together with what lies under it: the view's base
    // over the theme surface, then the row's brush over that result.
    QColor fond = Contraste::opaque(
        cellule->palette.color(groupe, alterne ? QPalette::AlternateBase : QPalette::Base),
        AppTheme::current().surface);
    // Only a solid brush counts as the row's ground; a gradient or pattern brush is left out of
    // it.
    if (cellule->backgroundBrush.style() == Qt::SolidPattern)
        fond = Contraste::opaque(cellule->backgroundBrush.color(), fond);
    const QColor texte = Contraste::opaque(cellule->palette.color(groupe, QPalette::Text), fond);
    // Text that already reads is painted as is, without copying the option.
    if (Contraste::rapport(texte, fond) >= Contraste::kTexte) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // A copy, so neither the caller's option nor the view's palette changes; only Text in this one
    // colour group is replaced.
    QStyleOptionViewItem lisible(*cellule);
    lisible.palette.setColor(groupe, QPalette::Text, Contraste::encreSur(texte, fond));
    QProxyStyle::drawControl(element, &lisible, painter, widget);
}
