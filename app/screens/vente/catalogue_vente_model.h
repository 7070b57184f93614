#pragma once

#include "models/stock/stock_produit.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <functional>

class QTableView;

// The sale screens' catalogue: the products matching the search, with the price proposed to
// the selected customer and the stock. Names are lower-cased once per load, so a keystroke
// only scans strings.
class CatalogueVenteModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonne { Nom, Prix, Stock, NbColonnes };

    explicit CatalogueVenteModel(QObject *parent = nullptr);

    void setProduits(const QList<StockProduit> &produits);
    void setPrix(std::function<double(const StockProduit &)> prix);
    // Keeps the products whose name contains the text (lower-cased, trimmed); all when blank.
    void filtrer(const QString &recherche);
    // The product in the quick entry, shown highlighted; 0 for none.
    void setSelectionne(int produitId);
    // Prices follow the customer.
    void prixModifies();

    // The table the catalogue is shown in, as every counter screen lays it out.
    QTableView *creerVue();

    const StockProduit &produit(int row) const { return _produits.at(_visibles.at(row)); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<StockProduit> _produits;
    QList<QString> _noms;
    QList<int> _visibles;
    std::function<double(const StockProduit &)> _prix;
    int _selectionne = 0;
};
