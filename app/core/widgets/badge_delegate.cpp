/*
 * Paints a cell as a tinted rounded pill carrying the cell's text in its foreground colour, over
 * the row's usual background and selection. fond and texte pick fill and ink by whether the
 * current theme is dark. paint and sizeHint share policeBadge and the padding constants, so the
 * measured size fits what is drawn.
 */
#include "core/widgets/badge_delegate.h"

#include "core/theme/app_theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr int kPaddingX = 8;
constexpr int kHauteur = 20;
constexpr qreal kRayon = 4;

QFont policeBadge(const QFont &base) {
    QFont f = base;
    // One point under the view's font, never below 7.5: a 9 pt font gives 8 pt, an 8 pt font gives
    // 7.5 pt.
    f.setPointSizeF(std::max<qreal>(7.5, base.pointSizeF() - 1));
    f.setWeight(QFont::Medium);
    return f;
}

} // namespace

QColor BadgeDelegate::fond(const QColor &couleur, bool sombre) {
    QColor c = couleur;
    // A faint wash of the badge colour: 10% opacity on a light page, 28% on a dark one.
    c.setAlphaF(sombre ? 0.28 : 0.10);
    return c;
}

QColor BadgeDelegate::texte(const QColor &couleur, bool sombre) {
    return sombre ? couleur.lighter(165) : couleur;
}

void BadgeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QString libelle = o.text;
    // The text is cleared so the style draws the row's background, selection and focus without the
    // label, which the pill then draws itself.
    o.text.clear();
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    if (libelle.isEmpty())
        return;

    const QVariant v = index.data(Qt::ForegroundRole);
    // Without a foreground colour in the model, the palette's text colour is used.
    const QColor couleur =
        v.canConvert<QColor>() ? v.value<QColor>() : option.palette.color(QPalette::Text);
    const bool sombre = AppTheme::current().isDark;
    const QFont police = policeBadge(option.font);
    const QFontMetrics fm(police);
    // The text plus 8 px on each side, capped at the cell width minus 4. For example, text 40 px
    // wide gives 56 in a 100 px cell, but 46 in a 50 px cell, where it is then elided.
    const int largeur =
        std::min(fm.horizontalAdvance(libelle) + 2 * kPaddingX, option.rect.width() - 4);
    // Centred in the cell, shifted one pixel right and down.
    const QRect pill(option.rect.center().x() - largeur / 2 + 1,
                     option.rect.center().y() - kHauteur / 2 + 1, largeur, kHauteur);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath chemin;
    chemin.addRoundedRect(QRectF(pill), kRayon, kRayon);
    painter->fillPath(chemin, fond(couleur, sombre));
    painter->setFont(police);
    painter->setPen(texte(couleur, sombre));
    // The text is laid out inside 4 px insets and elided to the pill width minus 8.
    painter->drawText(pill.adjusted(kPaddingX / 2, 0, -kPaddingX / 2, 0), Qt::AlignCenter,
                      fm.elidedText(libelle, Qt::ElideRight, pill.width() - kPaddingX));
    painter->restore();
}

QSize BadgeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const QFontMetrics fm(policeBadge(option.font));
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // Never smaller than the default hint: at least the text, its padding and a 4 px margin, and
    // 24 px tall.
    return {
        std::max(base.width(), fm.horizontalAdvance(index.data().toString()) + 2 * kPaddingX + 4),
        std::max(base.height(), kHauteur + 4)};
}
