#pragma once

#include "models/stock/emballage.h"
#include "models/stock/stock_produit.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>

// The current stock as a table: one row per active product, in the order loaded.
class ProduitsStockModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonne {
        Selection,
        Nom,
        Emballage_,
        Categorie,
        Stock,
        PrixStandard,
        Special1,
        Special2,
        Special3,
        Decouvert,
        Actions,
        NbColonnes
    };
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit ProduitsStockModel(QObject *parent = nullptr);

    void setDonnees(const QList<StockProduit> &produits, const QList<Emballage> &emballages);
    const QList<StockProduit> &produits() const { return _produits; }
    const StockProduit &produit(int row) const { return _produits.at(row); }
    // Lower-cased names, kept for the search.
    const QString &nomMinuscule(int row) const { return _nomsMinuscules.at(row); }
    int ligneDe(int id) const { return _lignes.value(id, -1); }
    // "Jetable" without packaging, the type's name, or empty when the type is not listed.
    QString labelEmballage(const StockProduit &p) const;

    // The selected ids; the table shades their rows and ticks their boxes.
    void setSelection(const QList<int> *selection) { _selection = selection; }
    void selectionModifiee();

    static bool enAlerte(const StockProduit &p) { return p.stockActuel <= p.stockMinimum; }
    static bool enRupture(const StockProduit &p) { return p.stockActuel <= 0; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Called by the table's delegate when a box is clicked: asks for the other value.
    void basculerCase(const QModelIndex &index);

signals:
    void decouvertDemande(int id, bool valeur);
    void selectionDemandee(int id, bool valeur);

private:
    QList<StockProduit> _produits;
    QList<QString> _nomsMinuscules;
    QHash<int, int> _lignes;
    QHash<int, QString> _emballages;
    const QList<int> *_selection = nullptr;
};
