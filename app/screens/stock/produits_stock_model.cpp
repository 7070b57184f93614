/*
 * Holds the loaded products together with three indexes rebuilt at each load: lower-cased names
 * for the search, row by id, and packaging names by id. Every cell is derived in data from one
 * StockProduit. The selection is a list owned elsewhere and read through a pointer on each data
 * call, so its owner calls selectionModifiee after changing it. Box clicks change nothing here:
 * basculerCase emits a request carrying the opposite value.
 */
#include "produits_stock_model.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"
#include "screens/stock/categories_produit.h"
#include "screens/stock/format_quantite.h"

#include <QFont>

using namespace Qt::StringLiterals;

namespace {

// Also the selection shading's colour, at 12% opacity.
const QColor kVert(0x27AE60);

// Zero or negative prices show a dash instead of an amount.
QString prix(double v) {
    return v > 0 ? Formatters::montant(v) : u"—"_s;
}

} // namespace

ProduitsStockModel::ProduitsStockModel(QObject *parent) : QAbstractTableModel(parent) {}

void ProduitsStockModel::setDonnees(const QList<StockProduit> &produits,
                                    const QList<Emballage> &emballages) {
    // One reset for the whole load. The name list and the id map are filled in the same loop, so
    // their row numbers match _produits; if an id occurs twice, the later row wins in _lignes.
    beginResetModel();
    _produits = produits;
    _nomsMinuscules.clear();
    _nomsMinuscules.reserve(produits.size());
    _lignes.clear();
    for (int i = 0; i < _produits.size(); ++i) {
        _nomsMinuscules.append(_produits.at(i).nom.toLower());
        _lignes.insert(_produits.at(i).id, i);
    }
    _emballages.clear();
    for (const Emballage &e : emballages)
        _emballages.insert(e.id, e.nom);
    endResetModel();
}

QString ProduitsStockModel::labelEmballage(const StockProduit &p) const {
    // An id missing from the loaded types gives an empty string, QHash::value's default.
    if (!p.emballageId)
        return u"Jetable"_s;
    return _emballages.value(*p.emballageId);
}

void ProduitsStockModel::selectionModifiee() {
    // Repaints every cell for just the check and background roles; skipped when empty, where the
    // last row index would be -1.
    if (!_produits.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, NbColonnes - 1),
                         {Qt::CheckStateRole, Qt::BackgroundRole});
}

int ProduitsStockModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_produits.size());
}

int ProduitsStockModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : NbColonnes;
}

QVariant ProduitsStockModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    // A valid index is taken to name an existing row.
    const StockProduit &p = _produits.at(index.row());
    const bool alerte = enAlerte(p);
    const int col = index.column();
    switch (role) {
    case IdRole:
        return p.id;
    case Qt::DisplayRole:
        switch (col) {
        case Nom:
            return p.nom;
        case Emballage_:
            return labelEmballage(p);
        case Categorie:
            return CategoriesProduit::libelle(p.categorie);
        case Stock:
            return FormatQuantite::texte(p.stockActuel);
        case PrixStandard:
            return prix(p.pvStandard);
        case Special1:
            return prix(p.pvSpecial1);
        case Special2:
            return prix(p.pvSpecial2);
        case Special3:
            return prix(p.pvSpecial3);
        default:
            return {};
        }
    case Qt::CheckStateRole:
        if (col == Decouvert)
            return p.venteADecouvert ? Qt::Checked : Qt::Unchecked;
        if (col == Selection)
            return _selection && _selection->contains(p.id) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::FontRole:
        if (col == Nom || col == Stock) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        // Red when in alert; otherwise green passed through Contraste::encre with the current
        // theme.
        if (col == Stock)
            return alerte ? AppTheme::current().error
                          : Contraste::encre(AppTheme::current(), kVert);
        return {};
    case Qt::DecorationRole:
        if (col == Nom && alerte)
            return MaterialIcons::icone(u"warning"_s, AppTheme::current().error, 18);
        return {};
    case Qt::TextAlignmentRole:
        if (col >= PrixStandard && col <= Special3)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (col == Nom)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        // Every other column, the stock one included, is centred.
        return Qt::AlignCenter;
    case Qt::BackgroundRole:
        // Shades every column of a selected row; the delegate fills this colour because the
        // table's style sheet does not.
        if (_selection && _selection->contains(p.id)) {
            QColor c = kVert;
            c.setAlphaF(0.12);
            return c;
        }
        return {};
    case Qt::ToolTipRole:
        if (col == Nom)
            return p.nom;
        return {};
    default:
        return {};
    }
}

QVariant ProduitsStockModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        // Titles follow the Colonne order; value() yields an empty variant for any section beyond
        // the list.
        static const QStringList titres{u""_s,          u"Désignation"_s,
                                        u"Emballage"_s, u"Catégorie"_s,
                                        u"Stock"_s,     u"Prix V."_s,
                                        u"Sp. 1"_s,     u"Sp. 2"_s,
                                        u"Sp. 3"_s,     u"Vente à\ndécouverte"_s,
                                        u""_s};
        return titres.value(section);
    }
    if (role == Qt::TextAlignmentRole) {
        if (section == Nom)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        if (section == Decouvert)
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignTop);
        if (section >= PrixStandard && section <= Special3)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return Qt::AlignCenter;
    }
    if (role == Qt::ToolTipRole && section == Decouvert)
        return u"Cocher / décocher tout"_s;
    return {};
}

void ProduitsStockModel::basculerCase(const QModelIndex &index) {
    if (!index.isValid())
        return;
    const StockProduit &p = _produits.at(index.row());
    if (index.column() == Decouvert)
        emit decouvertDemande(p.id, !p.venteADecouvert);
    else if (index.column() == Selection)
        emit selectionDemandee(p.id, !(_selection && _selection->contains(p.id)));
}
