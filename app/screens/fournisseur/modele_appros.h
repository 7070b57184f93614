#pragma once

#include "models/fournisseurs/stock_appro.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <optional>

// The rows of the order history: number, date, supplier, line count, amount, state, then one
// column per packaging type delivered with the listed orders.
class ModeleAppros : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonne { ColNumero, ColDate, ColFournisseur, ColArticles, ColMontant, ColEtat, NbFixes };

    explicit ModeleAppros(QObject *parent = nullptr);

    void setCommandes(const QList<StockAppro> &commandes, const QStringList &colonnesEmb);
    void setSelection(std::optional<int> approId);
    const QList<StockAppro> &commandes() const { return _commandes; }

    // A state's badge text and colour.
    static QString texteEtat(const QString &statut);
    static QColor couleurEtat(const QString &statut);
    // A packaging name without a leading whole word "emballage" (any case), trimmed.
    static QString abregeNomEmb(const QString &nom);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QList<StockAppro> _commandes;
    QStringList _colonnesEmb;
    std::optional<int> _selection;
};
