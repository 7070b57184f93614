/*
 * Paints each item as a centred rounded pill. The style first draws the cell with its text
 * removed. A pill tinted with the item's foreground colour goes on top, and its label is written
 * in a shade checked for contrast. fond and texte set the pill and ink colours from the theme's
 * dark flag, and sizeHint reserves room for the pill.
 */
#include "delegue_badge.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"

#include <QApplication>
#include <QBrush>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int kHauteur = 22;
constexpr int kMarge = 10;

QFont police(const QFont &base) {
    QFont f = base;
    // The badge font is 85% of the view font; a font sized in pixels reports a point size of -1,
    // hence the 8 pt fallback.
    f.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.85 : 8.0);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

QColor DelegueBadge::fond(const QColor &couleur) {
    QColor c = couleur;
    // The tint is stronger in the dark theme so that it still shows on a dark row.
    c.setAlphaF(AppTheme::current().isDark ? 0.28 : 0.14);
    return c;
}

QColor DelegueBadge::texte(const QColor &couleur) {
    return AppTheme::current().isDark ? couleur.lighter(165) : couleur.darker(110);
}

void DelegueBadge::paint(QPainter *p, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QString libelle = o.text;
    // The cell without its text: background, selection and focus as the view draws them.
    o.text.clear();
    const QWidget *vue = option.widget;
    QStyle *style = vue ? vue->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, p, vue);
    if (libelle.isEmpty())
        return;

    const QVariant premierPlan = index.data(Qt::ForegroundRole);
    // Models give a colour, item widgets a brush.
    QColor couleur = AppTheme::current().textMuted;
    // An item with no foreground colour keeps the theme's muted text colour.
    if (premierPlan.typeId() == QMetaType::QBrush)
        couleur = premierPlan.value<QBrush>().color();
    else if (premierPlan.typeId() == QMetaType::QColor)
        couleur = premierPlan.value<QColor>();
    const QFont f = police(option.font);
    const QFontMetrics fm(f);
    const QRect zone = option.rect.adjusted(4, 0, -4, 0);
    // The pill is the text width plus 10 pixels on each side, capped at the cell less 4-pixel
    // insets: a 40-pixel label in a 100-pixel cell gives min(60, 92) = 60.
    const int largeur = std::min(fm.horizontalAdvance(libelle) + 2 * kMarge, zone.width());
    const QRectF pilule(zone.center().x() - largeur / 2.0 + 0.5,
                        zone.center().y() - kHauteur / 2.0 + 0.5, largeur, kHauteur);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(fond(couleur));
    p->drawRoundedRect(pilule, kHauteur / 2.0, kHauteur / 2.0);
    p->setFont(f);
    // The badge's shade that reads on its pill and on the row around it.
    const bool alterne = o.features & QStyleOptionViewItem::Alternate;
    // The row colour under the pill is made opaque against the surface, then against the item's
    // solid background brush if it has one, so that the contrast check uses the colour actually on
    // screen.
    QColor rangee =
        Contraste::opaque(option.palette.color(alterne ? QPalette::AlternateBase : QPalette::Base),
                          AppTheme::current().surface);
    if (o.backgroundBrush.style() == Qt::SolidPattern)
        rangee = Contraste::opaque(o.backgroundBrush.color(), rangee);
    const QColor piluleVue = Contraste::opaque(fond(couleur), rangee);
    // The ink is first chosen against the pill as seen on the row, then checked again against the
    // row itself.
    p->setPen(Contraste::encreSur(Contraste::encreSur(texte(couleur), piluleVue), rangee));
    // The label is elided to the pill width minus 8, never below zero.
    p->drawText(pilule, Qt::AlignCenter,
                fm.elidedText(libelle, Qt::ElideRight, std::max(0, largeur - 8)));
    p->restore();
}

QSize DelegueBadge::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const QFontMetrics fm(police(option.font));
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // Width follows paint: text plus 2×10 pixels of margin plus 8 for the 4-pixel insets on each
    // side; height is at least the 22-pixel pill plus 4.
    return {std::max(base.width(), fm.horizontalAdvance(index.data().toString()) + 2 * kMarge + 8),
            std::max(base.height(), kHauteur + 4)};
}
