#pragma once

#include "flux_boissons_lignes.h"

#include <QAbstractTableModel>

// The report as table lines: one line per printed line of a product; the category and
// its totals are written on the block's first line and spanned over the block by the
// view (see blocs()).
class FluxBoissonsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // True on the cells whose bottom edge closes a category block.
    static constexpr int FinBlocRole = Qt::UserRole + 1;
    // The fill of the whole cell, padding included (the background role would be drawn
    // inside the padding only).
    static constexpr int FondRole = Qt::UserRole + 2;

    explicit FluxBoissonsTableModel(QObject *parent = nullptr);

    void setDonnees(const QList<ProduitSortiCategorie> &categories, const OptionsFlux &options);

    const QList<ColonneFlux> &colonnes() const { return _colonnes; }
    const QList<GroupeFlux> &blocs() const { return _flux.groupes; }
    static int largeur(ColonneFlux colonne);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const GroupeFlux &groupeDe(int ligne) const;

    FluxAplati _flux;
    QList<ColonneFlux> _colonnes;
    QList<int> _groupeDeLigne;
};
