/*
 * Filters the stock model's rows against the current criteria without sorting. Dynamic filtering
 * is off, so rows are re-filtered when setCriteres invalidates the filter or the source resets,
 * not on each dataChanged.
 */
#include "produits_stock_filtre.h"

#include "produits_stock_model.h"

ProduitsStockFiltre::ProduitsStockFiltre(ProduitsStockModel *source, QObject *parent)
    : QSortFilterProxyModel(parent), _source(source) {
    setDynamicSortFilter(false);
    setSourceModel(source);
}

void ProduitsStockFiltre::setCriteres(const Criteres &criteres) {
    _criteres = criteres;
    // Lowered once here, so each row's test compares against the model's stored lower-case names.
    _rechercheMinuscule = criteres.recherche.toLower();
    invalidateFilter();
}

QList<int> ProduitsStockFiltre::lignesFiltrees() const {
    QList<int> lignes;
    lignes.reserve(rowCount());
    for (int i = 0; i < rowCount(); ++i)
        lignes.append(mapToSource(index(i, 0)).row());
    return lignes;
}

bool ProduitsStockFiltre::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    const StockProduit &p = _source->produit(sourceRow);
    const bool alerte = ProduitsStockModel::enAlerte(p);
    if (_criteres.alerte && !alerte)
        return false;
    if (_criteres.rupture && !ProduitsStockModel::enRupture(p))
        return false;
    // "In stock" means not in alert, stock above its minimum; with the alert chip also on, no row
    // passes.
    if (_criteres.enStock && alerte)
        return false;
    if (_criteres.categorie && p.categorie != *_criteres.categorie)
        return false;
    if (!_rechercheMinuscule.isEmpty() &&
        !_source->nomMinuscule(sourceRow).contains(_rechercheMinuscule))
        return false;
    return true;
}
