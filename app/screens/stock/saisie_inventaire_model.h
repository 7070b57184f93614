#pragma once

#include "models/stock/stock_inventaire_ligne.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QString>

// The rows of the count entry: one per inventory line, with the count typed in its cell
// (kept as typed until saved) and the gap that count gives against the stock the line was
// last counted against (the system stock until a count is saved).
class SaisieInventaireModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonne { Produit, StockSysteme, Compte, Saisir, Ecart, NbColonnes };

    explicit SaisieInventaireModel(const QList<StockInventaireLigne> &lignes,
                                   QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    const QList<StockInventaireLigne> &lignes() const { return _lignes; }
    int rangee(int ligneId) const; // -1 when not there
    // The cell's text as typed.
    QString texte(int rangee) const { return _textes.value(rangee); }
    // "—" while the text is not a number, else the signed gap ("+0", "+2.5", "-3").
    QString ecart(int rangee) const;

    // A save of this row is running: its cell and check are off meanwhile.
    void setSaving(int rangee, bool saving);
    bool isSaving(int rangee) const { return _saving.contains(rangee); }
    // The count was saved with this gap: the row shows as counted, measured against the
    // stock the save found.
    void marquerCompte(int rangee, double stockReel, double ecart);

private:
    void rafraichir(int rangee);

    QList<StockInventaireLigne> _lignes;
    QList<QString> _textes;
    QSet<int> _saving;
};
