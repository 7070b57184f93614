/*
 * Serves the sale screens' product catalogue as a three-column table: name, proposed price and
 * stock. setProduits loads the products and lower-cases each name once. filtrer then rebuilds
 * _visibles, a list of indices into _produits, so each table row points at one loaded product.
 * setPrix, setSelectionne and prixModifies only change how rows are painted, never which rows are
 * shown. creerVue builds the table view the screens display it in.
 */
#include "screens/vente/catalogue_vente_model.h"

#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"

#include <QFont>
#include <QHeaderView>
#include <QTableView>

CatalogueVenteModel::CatalogueVenteModel(QObject *parent) : QAbstractTableModel(parent) {}

// Reloading shows every product again, so a search typed before the reload is dropped until
// filtrer is called again.
void CatalogueVenteModel::setProduits(const QList<StockProduit> &produits) {
    beginResetModel();
    _produits = produits;
    _noms.clear();
    _noms.reserve(produits.size());
    _visibles.clear();
    for (int i = 0; i < produits.size(); ++i) {
        // _noms stays index-aligned with _produits; filtrer relies on this to map a matching name
        // back to its product.
        _noms.append(produits.at(i).nom.toLower());
        _visibles.append(i);
    }
    endResetModel();
}

void CatalogueVenteModel::setPrix(std::function<double(const StockProduit &)> prix) {
    _prix = std::move(prix);
}

// A blank or all-space search keeps every row; otherwise "  VIN " becomes "vin" and matches any
// name containing it, such as "Vin rouge".
void CatalogueVenteModel::filtrer(const QString &recherche) {
    const QString q = recherche.trimmed().toLower();
    beginResetModel();
    _visibles.clear();
    for (int i = 0; i < _noms.size(); ++i)
        if (q.isEmpty() || _noms.at(i).contains(q))
            _visibles.append(i);
    endResetModel();
}

void CatalogueVenteModel::setSelectionne(int produitId) {
    _selectionne = produitId;
    // The whole table is repainted because the highlight is a background on every column plus a
    // bold name; with no rows, index(-1, …) would be invalid, hence the guard.
    if (!_visibles.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, NbColonnes - 1));
}

void CatalogueVenteModel::prixModifies() {
    // Only the price column is refreshed; data() recomputes each price through _prix.
    if (!_visibles.isEmpty())
        emit dataChanged(index(0, Prix), index(rowCount() - 1, Prix));
}

int CatalogueVenteModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_visibles.size());
}

int CatalogueVenteModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : NbColonnes;
}

QVariant CatalogueVenteModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const StockProduit &p = produit(index.row());
    const AppTheme &t = AppTheme::current();
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == Nom)
            return p.nom;
        if (index.column() == Prix)
            return Formatters::quantite(_prix ? _prix(p) : p.pvStandard);
        return Formatters::quantite(p.stockActuel);
    case Qt::ForegroundRole:
        if (index.column() == Stock)
            return p.stockActuel < 0 ? t.error : p.stockActuel == 0 ? t.warning : t.success;
        return {};
    case Qt::FontRole:
        if (p.id == _selectionne && index.column() == Nom) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::BackgroundRole:
        if (p.id == _selectionne) {
            QColor c = t.secondary;
            c.setAlpha(60);
            return c;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == Prix)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == Stock)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        return p.nom;
    default:
        return {};
    }
}

QVariant CatalogueVenteModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const char *titres[] = {"Désignation", "Prix", "Stock"};
        // section indexes the titles directly, so their order must follow the Colonne enum.
        return QString::fromUtf8(titres[section]);
    }
    if (role == Qt::TextAlignmentRole)
        return int(section == Prix    ? Qt::AlignRight | Qt::AlignVCenter
                   : section == Stock ? Qt::AlignCenter
                                      : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QTableView *CatalogueVenteModel::creerVue() {
    // The view has no parent, so whoever calls this must place it in a layout or own it; the model
    // is not owned by the view.
    auto *vue = new QTableView;
    vue->setModel(this);
    vue->setSelectionMode(QAbstractItemView::NoSelection);
    vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vue->setAlternatingRowColors(true);
    vue->verticalHeader()->hide();
    vue->verticalHeader()->setDefaultSectionSize(34);
    vue->setShowGrid(false);
    vue->setWordWrap(false);
    vue->setTextElideMode(Qt::ElideRight);
    auto *entete = vue->horizontalHeader();
    // The name takes all the width the two fixed columns, 80 and 60 px, leave free.
    entete->setSectionResizeMode(Nom, QHeaderView::Stretch);
    entete->setSectionResizeMode(Prix, QHeaderView::Fixed);
    entete->setSectionResizeMode(Stock, QHeaderView::Fixed);
    entete->resizeSection(Prix, 80);
    entete->resizeSection(Stock, 60);
    return vue;
}
