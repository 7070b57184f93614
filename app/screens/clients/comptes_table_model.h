#pragma once

#include "models/stock/emballage.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

struct Client;
struct ClientAffinite;

// One account as the account lists show it, for either kind of account.
struct LigneCompteEcran {
    int id = 0;
    QString nom;
    QString initiales;
    QString adresse;
    QString telephone;
    QString type; // price type key; empty for a partner
    double solde = 0.0;
    double consigne = 0.0;
    bool actif = true;
    QHash<int, double> detenus; // first holding row of each packaging type
    QString nomRecherche;       // lower-cased, for the filter
    QString adresseRecherche;

    static LigneCompteEcran depuis(const Client &client);
    static LigneCompteEcran depuis(const ClientAffinite &compte);
};

// The account list: the accounts that pass the filter, then a totals row. The filter runs
// over the loaded list in memory, and the totals follow it.
class ComptesTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { RoleInitiales = Qt::UserRole + 1, RoleTotaux, RoleTypeCle };

    explicit ComptesTableModel(bool avecType, QObject *parent = nullptr);

    void setDonnees(QList<LigneCompteEcran> lignes, QList<Emballage> emballages);
    // `type` "tous" keeps every price type.
    void setFiltre(const QString &recherche, const QString &type = QStringLiteral("tous"));

    int nbCharges() const { return int(_lignes.size()); }
    int nbFiltres() const { return int(_filtres.size()); }
    // The filtered account of a row; null for the totals row.
    const LigneCompteEcran *ligne(int row) const;
    const QList<Emballage> &emballages() const { return _emballages; }

    int colonneCreance() const { return 3; }
    int colonneEmballage(int i) const { return 4 + i; }
    int colonneConsigne() const { return 4 + int(_emballages.size()); }
    int colonneType() const { return _avecType ? colonneConsigne() + 1 : -1; }
    // The natural widths of the columns; the last one takes the closing blank. `mot`
    // measures a word of a packaging heading with its padding (none: 52 each).
    QList<int> largeursNaturelles(const std::function<int(const QString &)> &mot = {}) const;
    static int largeurNaturelle(int nbEmballages, bool avecType);
    // The width the table is drawn at: the available width, kept between the natural
    // width and 1600 (the natural width when that is wider).
    static int largeurDessinee(int disponible, int naturelle);
    // A column head: the name without a leading word "Emballage" and its blanks, unless
    // nothing would remain.
    static QString enteteEmballage(const QString &nom);
    static QString labelType(const QString &cle);
    static QColor couleurType(const QString &cle);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant donneeLigne(const LigneCompteEcran &l, int col, int role, int row) const;
    QVariant donneeTotaux(int col, int role) const;

    bool _avecType;
    QList<LigneCompteEcran> _lignes;
    QList<Emballage> _emballages;
    QList<int> _filtres;
    double _totalSolde = 0;
    double _totalConsigne = 0;
    QList<double> _totauxEmballages;
    QString _recherche;
    QString _type = QStringLiteral("tous");
};
