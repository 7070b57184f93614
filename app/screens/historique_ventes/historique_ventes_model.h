#pragma once

#include "models/ventes/ligne_historique.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The sales of the history list, one row each: seven fixed columns, then one per packaging
// name found in the listed sales (units delivered). No row limit: the view draws only
// what it shows.
class HistoriqueVentesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFixes = 7;
    enum Colonne { Numero, Date, Heure, Client, Montant, Mode, Statut };

    explicit HistoriqueVentesModel(QObject *parent = nullptr);

    void setVentes(const QList<LigneHistorique> &ventes);
    const QList<LigneHistorique> &ventes() const { return _ventes; }
    const QStringList &colonnesEmb() const { return _colonnesEmb; }
    void setSelection(int venteId);
    int ligneDe(int venteId) const;

    // The packaging name without a leading word "emballage".
    static QString enteteEmb(const QString &nom);
    // The colour of a payment mode's label, and of a status.
    static QColor couleurMode(const QString &mode);
    static QColor couleurStatut(const QString &statut);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<LigneHistorique> _ventes;
    QStringList _colonnesEmb;
    int _selection = 0;
};
