#pragma once

#include <QAbstractTableModel>
#include <functional>

class PanierVente;

// The cart as a table: one row per line, with the "−" and "+" cells, the quantity typed in
// place and the delete cell. Changes go through the screen, which owns the cart.
class PanierVenteModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonne { Nom, PrixU, Moins, Quantite, Plus, Montant, Supprimer, NbColonnes };

    explicit PanierVenteModel(const PanierVente &panier, QObject *parent = nullptr);

    // The screen's answer to a typed quantity (applied when above 0).
    std::function<void(int ligne, double quantite)> quantiteSaisie;

    // The cart changed: every row is read again.
    void actualiser();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const PanierVente &_panier;
};
