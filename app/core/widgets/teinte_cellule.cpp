/*
 * Colours table items from theme-dependent colour functions and keeps each function in the item
 * under a private data role. When the theme changes, recolorer walks every QTableWidget in the
 * application and reapplies each stored foreground and background function for the current theme.
 */
#include "teinte_cellule.h"

#include "core/theme/suivi_theme.h"

#include <QApplication>
#include <QTableWidget>
#include <memory>

// The colour a cell is given, kept in the cell.
using CouleurCellule = std::shared_ptr<const CouleurTheme>;
// Registers the shared pointer type so that it can be held in a QVariant item role.
Q_DECLARE_METATYPE(CouleurCellule)

namespace {

// Where a cell keeps the colours it is given.
constexpr int kRoleTexte = Qt::UserRole + 0x7E01;
constexpr int kRoleFond = Qt::UserRole + 0x7E02;

void recolorer(const AppTheme &t) {
    // Every cell of every table is visited on each change, coloured or not.
    for (QWidget *w : QApplication::allWidgets()) {
        auto *table = qobject_cast<QTableWidget *>(w);
        if (!table)
            continue;
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c) {
                QTableWidgetItem *i = table->item(r, c);
                if (!i)
                    continue;
                if (const CouleurCellule texte = i->data(kRoleTexte).value<CouleurCellule>())
                    i->setForeground((*texte)(t));
                if (const CouleurCellule fond = i->data(kRoleFond).value<CouleurCellule>())
                    i->setBackground((*fond)(t));
            }
    }
}

void retenir(QTableWidgetItem *item, int role, const CouleurTheme &couleur) {
    // Once for all tables, from the first coloured cell on.
    static const bool suivi = [] {
        QObject::connect(&SuiviTheme::instance(), &SuiviTheme::change, qApp,
                         [] { recolorer(AppTheme::current()); });
        return true;
    }();
    Q_UNUSED(suivi);
    item->setData(role, QVariant::fromValue(std::make_shared<const CouleurTheme>(couleur)));
}

} // namespace

void TeinteCellule::texte(QTableWidgetItem *item, const CouleurTheme &couleur) {
    retenir(item, kRoleTexte, couleur);
    item->setForeground(couleur(AppTheme::current()));
}

void TeinteCellule::fond(QTableWidgetItem *item, const CouleurTheme &couleur) {
    retenir(item, kRoleFond, couleur);
    item->setBackground(couleur(AppTheme::current()));
}
