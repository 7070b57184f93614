#pragma once

#include "models/comptes/versement_historique.h"
#include "models/stock/emballage.h"

#include <QAbstractTableModel>
#include <QList>

// The payments of the history, one row each: day, account, amount, deposit refunded, then
// per packaging type what came back whole, as bare crates and paid.
class HistoriqueVersementsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFixes = 4;

    explicit HistoriqueVersementsModel(QObject *parent = nullptr);

    void setDonnees(const QList<Emballage> &types, const QList<VersementHistorique> &versements);
    const QList<Emballage> &types() const { return _types; }
    const VersementHistorique &versement(int row) const { return _versements.at(row); }
    // The row of a payment, -1 when it is not listed.
    int ligneDe(int id, bool affinite) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "Emballage" and "emballage" shortened to "Emb.".
    static QString abregeEmb(const QString &nom);
    // "-" when not above 0, else French grouping with at most two decimals.
    static QString qte(double valeur);

private:
    QList<Emballage> _types;
    QList<VersementHistorique> _versements;
};
