/*
 * Paints the cells of the account tables. Column 0 gets a tinted circle with the initials and the
 * bold, elided name beside it, and the type column gets a rounded pill in that type's colour. Any
 * other cell, and every cell of the totals row, goes to the default painting over the row's
 * background colour. initStyleOption clears the style's background brush, so the row shade is
 * filled only in paint and is never laid twice.
 */
#include "comptes_delegate.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "screens/clients/comptes_table_model.h"

#include <QPainter>
#include <QPainterPath>

void ComptesDelegate::initStyleOption(QStyleOptionViewItem *option,
                                      const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Painted by paint() for every cell, never twice over a translucent shade.
    option->backgroundBrush = Qt::NoBrush;
}

void ComptesDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
    const bool totaux = index.data(ComptesTableModel::RoleTotaux).toBool();
    // The totals row never gets an avatar or a pill; its cells are drawn as plain text.
    const bool avatar = index.column() == 0 && !totaux;
    // _colonneType comes from the constructor or setColonneType; a value matching no column means
    // no pill is drawn.
    const bool badge = index.column() == _colonneType && !totaux;
    if (!avatar && !badge) {
        // The row's shade is painted here for every cell: the table's item rule leaves the
        // style drawing no background of its own, so the row would read in pieces.
        if (const QVariant fond = index.data(Qt::BackgroundRole); fond.canConvert<QColor>())
            p->fillRect(option.rect, fond.value<QColor>());
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    // The copy is filled through initStyleOption so o.text and o.font hold the cell's display text
    // and font.
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QVariant fond = index.data(Qt::BackgroundRole);
    // Saved and restored so the pen, brush, font and antialiasing set below do not leak into the
    // next cell.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (fond.canConvert<QColor>())
        p->fillRect(option.rect, fond.value<QColor>());
    const AppTheme &theme = AppTheme::current();
    // Content is inset by 8 pixels on the left and right.
    const QRect r = option.rect.adjusted(8, 0, -8, 0);
    if (avatar) {
        // A 32-pixel circle at the inset's left edge, centred vertically on the row.
        const QRect cercle(r.left(), r.center().y() - 16, 32, 32);
        QColor teinte = theme.primary;
        teinte.setAlphaF(0.15);
        p->setPen(Qt::NoPen);
        p->setBrush(teinte);
        p->drawEllipse(cercle);
        QFont petite = o.font;
        petite.setBold(true);
        petite.setPointSizeF(o.font.pointSizeF() * 0.85);
        p->setFont(petite);
        // The dark theme draws the initials in the text colour, the light theme in the primary
        // colour.
        p->setPen(theme.isDark ? theme.text : theme.primary);
        p->drawText(cercle, Qt::AlignCenter,
                    index.data(ComptesTableModel::RoleInitiales).toString());
        QFont nom = o.font;
        nom.setBold(true);
        p->setFont(nom);
        p->setPen(theme.text);
        // The name starts 42 pixels in, the 32-pixel circle plus a 10-pixel gap, and is elided to
        // the space that remains.
        const QRect texte = r.adjusted(42, 0, 0, 0);
        p->drawText(texte, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(nom).elidedText(o.text, Qt::ElideRight, texte.width()));
    } else {
        const QString cle = index.data(ComptesTableModel::RoleTypeCle).toString();
        const QColor c = ComptesTableModel::couleurType(cle);
        QFont f = o.font;
        f.setPointSizeF(o.font.pointSizeF() * 0.85);
        f.setWeight(QFont::DemiBold);
        const QFontMetrics fm(f);
        // The pill is the text width plus 10 pixels on each side, capped by the inset width. For
        // example, 40-pixel text in a 150-pixel cell gives a 60-pixel pill.
        const int w = std::min(fm.horizontalAdvance(o.text) + 20, r.width());
        // A height of 24 with a radius of 12 gives fully round ends.
        const QRectF pill(r.center().x() - w / 2.0, r.center().y() - 12, w, 24);
        QColor bg = c, bord = c;
        bg.setAlphaF(0.12);
        bord.setAlphaF(0.30);
        p->setPen(QPen(bord, 1));
        p->setBrush(bg);
        p->drawRoundedRect(pill, 12, 12);
        p->setFont(f);
        // The hue's shade that reads on the pill and on the row around it.
        const QColor rangee = fond.canConvert<QColor>()
                                  ? Contraste::opaque(fond.value<QColor>(), theme.surface)
                                  : theme.surface;
        // The pill's 12% fill is first made opaque over the row colour, since that is the colour
        // actually seen. The hue is adjusted against it, and the result is adjusted again against
        // the row.
        p->setPen(
            Contraste::encreSur(Contraste::encreSur(c, Contraste::opaque(bg, rangee)), rangee));
        // The text is elided to 4 pixels inside each end of the pill.
        p->drawText(pill, Qt::AlignCenter, fm.elidedText(o.text, Qt::ElideRight, w - 8));
    }
    p->restore();
}
