#include "tableau_bordure.h"

#include "core/theme/app_theme.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/label_elide.h"

#include <QFontMetrics>
#include <QGridLayout>

using namespace Qt::StringLiterals;

TableauBordure::TableauBordure(const QList<Qt::Alignment> &alignements, const QStringList &entetes,
                               const QList<QStringList> &lignes, const QStringList &total,
                               const QList<int> &flexes, QWidget *parent)
    : QFrame(parent) {
    setObjectName(u"tableauBordure"_s);
    SuiviTheme::feuille(this, [=](const AppTheme &t) {
        return u"QFrame#tableauBordure { border: 1px solid %1; border-radius: 4px; }"_s.arg(
            t.border.name());
    });
    auto *g = new QGridLayout(this);
    g->setContentsMargins(1, 1, 1, 1);
    g->setSpacing(0);
    _cellules.append(entetes);
    _cellules.append(lignes);
    if (!total.isEmpty())
        _cellules.append(total);
    const int dernier = int(_cellules.size()) - 1;
    for (int l = 0; l < _cellules.size(); ++l) {
        const bool ombre = l == 0 || (!total.isEmpty() && l == dernier);
        for (int c = 0; c < entetes.size(); ++c) {
            auto *cell = new LabelElide;
            cell->setComplet(_cellules[l].value(c));
            cell->setAlignment(alignements.value(c, Qt::AlignLeft) | Qt::AlignVCenter);
            cell->setContentsMargins(8, 6, 8, 6);
            const bool droite = c < entetes.size() - 1;
            SuiviTheme::feuille(cell, [droite, ombre, l](const AppTheme &t) {
                QString style =
                    u"border: none; border-bottom: 1px solid %1;"_s.arg(t.border.name());
                if (droite)
                    style += u" border-right: 1px solid %1;"_s.arg(t.border.name());
                if (ombre)
                    style += u" background: %1; font-weight: 600;"_s.arg(t.headerBg.name());
                if (l == 0)
                    style += u" font-size: 9pt;"_s;
                return style;
            });
            g->addWidget(cell, l, c);
        }
    }
    // Figures (every column not aligned left) are never cut: their column is at least as wide
    // as its widest text, semi-bold in the heading and total rows. The weights share the rest;
    // only names may end with an ellipsis.
    QFont gras = font();
    gras.setWeight(QFont::DemiBold);
    const QFontMetrics normal(font());
    const QFontMetrics fort(gras);
    for (int c = 0; c < entetes.size(); ++c) {
        const bool nom = alignements.value(c, Qt::AlignLeft) & Qt::AlignLeft;
        // Without weights given, a column of names takes twice a figure's share of the room
        // left: names are what gets cut first.
        g->setColumnStretch(c, flexes.value(c, nom ? 2 : 1));
        if (nom)
            continue;
        int besoin = 0;
        for (int l = 0; l < _cellules.size(); ++l) {
            const bool ombre = l == 0 || (!total.isEmpty() && l == dernier);
            const QString texte = _cellules[l].value(c);
            besoin = qMax(besoin, (ombre ? fort : normal).horizontalAdvance(texte));
        }
        g->setColumnMinimumWidth(c, besoin + 2 * 8 + 10);
    }
}

QString TableauBordure::texte(int ligne, int colonne) const {
    return _cellules.value(ligne).value(colonne);
}
