/*
 * Presents the cart's lines as a seven-column table that reads the PanierVente it was given on
 * every call, without keeping a copy of the lines. Each call to data looks up the current line by
 * its row number. The cart sends the model no signal when it changes, so the screen must call
 * actualiser after each change. A typed quantity is never written into the cart here: setData
 * passes it to the quantiteSaisie callback, and the screen applies it.
 */
#include "screens/vente/panier_vente_model.h"

#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture_nombre.h"
#include "screens/vente/panier_vente.h"

#include <QFont>

PanierVenteModel::PanierVenteModel(const PanierVente &panier, QObject *parent)
    : QAbstractTableModel(parent), _panier(panier) {}

// A full reset is used in place of row inserts or removals. Whatever the change was (a line added,
// merged, removed, or the cart emptied), views then read the row count and every row again.
void PanierVenteModel::actualiser() {
    beginResetModel();
    endResetModel();
}

int PanierVenteModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_panier.lignes().size());
}

int PanierVenteModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : NbColonnes;
}

QVariant PanierVenteModel::data(const QModelIndex &index, int role) const {
    // Guards against a view asking for a row that a cart change removed before actualiser ran.
    if (!index.isValid() || index.row() >= _panier.lignes().size())
        return {};
    const LigneVente &l = _panier.lignes().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Nom:
            return l.produit.nom;
        case PrixU:
            return Formatters::montant(l.prixUnitaire);
        case Moins:
            return QStringLiteral("−");
        case Quantite:
            return Formatters::quantite(l.quantite);
        case Plus:
            return QStringLiteral("+");
        case Montant:
            return Formatters::montant(l.montant());
        // Supprimer is the only column left for the default case, because columnCount answers
        // NbColonnes and so NbColonnes is never itself a column.
        default:
            return QStringLiteral("⊖");
        }
    case Qt::EditRole:
        // Only the quantity cell gives an edit value, the same text as it shows, so the editor
        // opens on the current quantity.
        return index.column() == Quantite ? Formatters::quantite(l.quantite) : QVariant();
    case Qt::FontRole:
        if (index.column() == Montant || index.column() == Quantite || index.column() == Moins ||
            index.column() == Plus || index.column() == Supprimer) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (index.column() == Supprimer)
            return AppTheme::current().error;
        if (index.column() == Moins || index.column() == Plus)
            return AppTheme::current().primary;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == PrixU || index.column() == Montant)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == Nom)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    case Qt::ToolTipRole:
        if (index.column() == Supprimer)
            return QStringLiteral("Retirer la ligne");
        return index.column() == Nom ? l.produit.nom : QVariant();
    default:
        return {};
    }
}

bool PanierVenteModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || index.column() != Quantite)
        return false;
    // An unreadable text becomes 0, so the test below treats it the same as a typed 0.
    const double q = LectureNombre::lire(value.toString()).value_or(0.0);
    // Empty, 0 or unreadable: the line keeps its quantity, shown again.
    if (q > 0 && quantiteSaisie)
        quantiteSaisie(index.row(), q);
    // Emitted even when nothing was applied, so the view reads the cell again and shows the
    // quantity the line kept.
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags PanierVenteModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the quantity cell is editable; the "−", "+" and delete cells stay enabled and
    // selectable for display only.
    if (index.column() == Quantite)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant PanierVenteModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
        case Nom:
            return QStringLiteral("Désignation");
        case PrixU:
            return QStringLiteral("Prix U.");
        case Quantite:
            return QStringLiteral("Quantité");
        case Montant:
            return QStringLiteral("Montant");
        default:
            return QString();
        }
    }
    // Headers are aligned like their cells; the "−", "+" and delete columns have an empty title
    // and are centred.
    if (role == Qt::TextAlignmentRole)
        return int(section == PrixU || section == Montant ? Qt::AlignRight | Qt::AlignVCenter
                   : section == Nom                       ? Qt::AlignLeft | Qt::AlignVCenter
                                                          : Qt::AlignCenter);
    return {};
}
