/*
 * Feeds a Qt table view from the flux report. setDonnees flattens the categories into product
 * lines and category blocks, picks the columns from the options, and builds a row-to-block index
 * so that data() can find each row's block without a search. Block columns carry text only on a
 * block's first row; the other rows stay empty for the view to span. Total columns get bold accent
 * text and an accent tint through FondRole, and FinBlocRole tells the painter which cells draw a
 * block's closing edge.
 */
#include "flux_boissons_table_model.h"

#include "core/theme/app_theme.h"

#include <QFont>

namespace {

// The heading of each column; the return after the switch covers a value outside the enumeration.
QString titre(ColonneFlux c) {
    switch (c) {
    case ColonneFlux::Categorie:
        return QStringLiteral("Catégorie");
    case ColonneFlux::Produit:
        return QStringLiteral("Produit");
    case ColonneFlux::PrixAchat:
        return QStringLiteral("Prix Achat");
    case ColonneFlux::QteEntree:
        return QStringLiteral("Qté Entrée");
    case ColonneFlux::MontantEntree:
        return QStringLiteral("Montant Entrée");
    case ColonneFlux::TotalAchat:
        return QStringLiteral("Montant Entrée/Catégorie");
    case ColonneFlux::PrixVente:
        return QStringLiteral("Prix Vente");
    case ColonneFlux::QteVendue:
        return QStringLiteral("Qté Vendue");
    case ColonneFlux::MontantVendu:
        return QStringLiteral("Montant Vendu");
    case ColonneFlux::TotalVendu:
        return QStringLiteral("Montant Vendu/Catégorie");
    case ColonneFlux::QteDefect:
        return QStringLiteral("Qté Defect.");
    case ColonneFlux::MontantDefect:
        return QStringLiteral("Montant Defect.");
    case ColonneFlux::TotalDefect:
        return QStringLiteral("Montant Defect/Catégorie");
    case ColonneFlux::QteTransferee:
        return QStringLiteral("Qté Transférée");
    case ColonneFlux::QteRecue:
        return QStringLiteral("Qté Reçue");
    }
    return {};
}

// A total column is any block column other than the category name, i.e. the per-category amounts.
bool estTotal(ColonneFlux c) {
    return colonneDeBloc(c) && c != ColonneFlux::Categorie;
}

} // namespace

FluxBoissonsTableModel::FluxBoissonsTableModel(QObject *parent) : QAbstractTableModel(parent) {}

// Starting widths in pixels: the product name is widest, then the category, then the per-category
// totals, then the line amounts; prices and quantities take 65.
int FluxBoissonsTableModel::largeur(ColonneFlux c) {
    switch (c) {
    case ColonneFlux::Categorie:
        return 140;
    case ColonneFlux::Produit:
        return 300;
    case ColonneFlux::MontantEntree:
    case ColonneFlux::MontantVendu:
    case ColonneFlux::MontantDefect:
        return 75;
    case ColonneFlux::TotalAchat:
    case ColonneFlux::TotalVendu:
    case ColonneFlux::TotalDefect:
        return 95;
    default:
        return 65;
    }
}

void FluxBoissonsTableModel::setDonnees(const QList<ProduitSortiCategorie> &categories,
                                        const OptionsFlux &options) {
    // A full reset, because both the rows and the columns can change with new data or options.
    beginResetModel();
    _flux = aplatirFlux(categories);
    _colonnes = colonnesFlux(options);
    // Every row starts on group 0, then each group's half-open range [debut, fin) is stamped with
    // its index: groups [0,3) and [3,5) give 0,0,0,1,1. A row covered by no group stays on group
    // 0.
    _groupeDeLigne = QList<int>(_flux.lignes.size(), 0);
    for (int g = 0; g < _flux.groupes.size(); ++g)
        for (int i = _flux.groupes[g].debut; i < _flux.groupes[g].fin; ++i)
            _groupeDeLigne[i] = g;
    endResetModel();
}

int FluxBoissonsTableModel::rowCount(const QModelIndex &parent) const {
    // A flat table: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : int(_flux.lignes.size());
}

int FluxBoissonsTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_colonnes.size());
}

// Does no bounds check; callers pass a row already checked against rowCount().
const GroupeFlux &FluxBoissonsTableModel::groupeDe(int ligne) const {
    return _flux.groupes[_groupeDeLigne[ligne]];
}

QVariant FluxBoissonsTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const ColonneFlux c = _colonnes[index.column()];
    const LigneFlux &l = _flux.lignes[index.row()];
    const GroupeFlux &g = groupeDe(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // For a block spanning rows 3 to 5, only row 3 carries the category text or total, and
        // rows 4 and 5 return an empty string, so the spanned cell shows it once.
        if (colonneDeBloc(c))
            return index.row() == g.debut ? texteGroupeFlux(g, c) : QString();
        return texteLigneFlux(l, c);
    case Qt::ToolTipRole:
        if (c == ColonneFlux::Produit)
            return l.produitNom;
        if (c == ColonneFlux::Categorie)
            return g.categorie;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignementFlux(c));
    case Qt::FontRole:
        if (c == ColonneFlux::Categorie || c == ColonneFlux::Produit || estTotal(c)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    // The theme in force when drawn: a switch of theme repaints in the new colours.
    case Qt::ForegroundRole:
        return estTotal(c) ? QVariant(AppTheme::current().accent) : QVariant();
    // The accent at alpha 40 of 255 on a dark theme and 24 on a light one, a faint tint behind the
    // totals.
    case FondRole: {
        if (!estTotal(c))
            return {};
        QColor fond = AppTheme::current().accent;
        fond.setAlpha(AppTheme::current().isDark ? 40 : 24);
        return fond;
    }
    case FinBlocRole: {
        // The last block is closed by the table's frame.
        if (&g == &_flux.groupes.last())
            return false;
        // A block column is spanned over the whole block, so its cell's bottom is the block's
        // bottom on every row; other columns close only on the block's last row, fin - 1, because
        // fin is exclusive.
        return colonneDeBloc(c) || index.row() == g.fin - 1;
    }
    default:
        return {};
    }
}

QVariant FluxBoissonsTableModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    // Only horizontal headers are given; row headers and out-of-range sections return nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= _colonnes.size())
        return {};
    if (role == Qt::DisplayRole)
        return titre(_colonnes[section]);
    return {};
}
