/*
 * Paints group titles across the upper half of a horizontal header, on top of the sections the
 * base header has drawn. A group spans `nombre` sections from `premiere`. Its band width is the
 * sum of their current sizes, so it follows column resizing. setGroupes refreshes geometry because
 * sizeHint asks for two text lines plus 14 px.
 */
#include "entete_groupes.h"

#include "core/theme/app_theme.h"

#include <QPainter>

EnteteGroupes::EnteteGroupes(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
}

void EnteteGroupes::setGroupes(const QList<Groupe> &groupes) {
    _groupes = groupes;
    updateGeometries();
    viewport()->update();
}

QSize EnteteGroupes::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(fontMetrics().height() * 2 + 14);
    return s;
}

void EnteteGroupes::paintEvent(QPaintEvent *event) {
    QHeaderView::paintEvent(event);
    const AppTheme &t = AppTheme::current();
    QPainter p(viewport());
    const int haut = height() / 2;
    QFont gras = font();
    gras.setBold(true);
    p.setFont(gras);
    for (const Groupe &g : std::as_const(_groupes)) {
        // A group with no section (nombre zero or negative) draws nothing.
        if (g.nombre <= 0)
            continue;
        const int x = sectionViewportPosition(g.premiere);
        int largeur = 0;
        for (int i = 0; i < g.nombre; ++i)
            largeur += sectionSize(g.premiere + i);
        const QRect bande(x, 0, largeur, haut);
        p.fillRect(bande, t.headerBg);
        p.setPen(t.border);
        p.drawLine(bande.bottomLeft(), bande.bottomRight());
        // The band's left edge runs down the full height, marking where the group begins.
        p.drawLine(bande.topLeft(), QPoint(bande.left(), height()));
        p.setPen(t.text);
        p.drawText(bande.adjusted(4, 0, -4, 0), Qt::AlignCenter,
                   fontMetrics().elidedText(g.titre, Qt::ElideRight, largeur - 8));
    }
}
