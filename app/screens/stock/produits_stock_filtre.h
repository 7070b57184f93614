#pragma once

#include <QSortFilterProxyModel>
#include <optional>

class ProduitsStockModel;

// The current stock's filters: alert, out of stock, in stock, one category and a search in
// the names. They combine; the rows keep the model's order.
class ProduitsStockFiltre : public QSortFilterProxyModel {
    Q_OBJECT
public:
    struct Criteres {
        bool alerte = false;
        bool rupture = false;
        bool enStock = false;
        std::optional<QString> categorie;
        // Not trimmed: a leading blank is searched for as typed.
        QString recherche;
    };

    explicit ProduitsStockFiltre(ProduitsStockModel *source, QObject *parent = nullptr);

    const Criteres &criteres() const { return _criteres; }
    void setCriteres(const Criteres &criteres);
    // The source rows that pass, in order.
    QList<int> lignesFiltrees() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    ProduitsStockModel *_source;
    Criteres _criteres;
    QString _rechercheMinuscule;
};
