#pragma once

#include "models/stock/stock_produit.h"

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QTableWidget;

// The product catalogue of a direct order: a search on the name, and one row per product
// with its purchase price and its stock (red below 0, orange at 0, green above). A click
// on a row picks the product.
class CatalogueCommande : public QWidget {
    Q_OBJECT
public:
    // `echec`: the failure of the products' read, empty when it answered.
    CatalogueCommande(const QList<StockProduit> &produits, const QString &echec,
                      QWidget *parent = nullptr);

    // The products whose name holds the search text, ignoring case, in the given order.
    QList<StockProduit> _produitsFiltres() const;
    // Another read of the products, the search kept.
    void setProduits(const QList<StockProduit> &produits, const QString &echec);
    void setSelection(std::optional<int> produitId);

    QLineEdit *recherche() const { return _recherche; }
    QTableWidget *table() const { return _table; }
    QLabel *vide() const { return _vide; }

signals:
    void produitChoisi(const StockProduit &produit);

private:
    void remplir();

    QList<StockProduit> _produits;
    QString _echec;
    std::optional<int> _selection;
    QLineEdit *_recherche;
    QTableWidget *_table;
    QLabel *_vide;
};
