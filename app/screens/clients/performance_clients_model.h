#pragma once

#include "models/comptes/performance_client.h"

#include <QAbstractTableModel>

// The ranking's table: rank (a trophy for the first three), customer, telephone, number of
// sales, total, paid, left unpaid, balance now and average basket.
class PerformanceClientsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonne { Rang, Client, Tel, NbVentes, Total, Paye, Reste, Solde, Panier, NbColonnes };

    using QAbstractTableModel::QAbstractTableModel;

    void setLignes(QList<PerformanceClient> lignes);
    const QList<PerformanceClient> &lignes() const { return _lignes; }
    // The base widths, widened with the window but never narrowed below them.
    static QList<int> largeurs(int disponible);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    static Qt::Alignment alignement(int colonne);

private:
    QList<PerformanceClient> _lignes;
};
