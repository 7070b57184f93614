/*
 * Table model of the payment history, with one row per payment and fixed columns for date, client,
 * amount and returned deposit, followed by three columns for each packaging type: full, bare crate
 * and paid. setDonnees replaces the packaging types and the payments in one reset, and the column
 * count follows the type count. data and headerData both map a column past the fixed ones to a
 * type and a kind with the same division by three.
 */
#include "screens/versements/historique_versements_model.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"

using namespace Qt::StringLiterals;

HistoriqueVersementsModel::HistoriqueVersementsModel(QObject *parent)
    : QAbstractTableModel(parent) {}

// The reset brackets both assignments so attached views drop their old rows and re-read the column
// count, which changes with the number of types.
void HistoriqueVersementsModel::setDonnees(const QList<Emballage> &types,
                                           const QList<VersementHistorique> &versements) {
    beginResetModel();
    _types = types;
    _versements = versements;
    endResetModel();
}

// The id alone is not enough, because a customer payment and an affinity payment can share one; -1
// when no row matches.
int HistoriqueVersementsModel::ligneDe(int id, bool affinite) const {
    for (int i = 0; i < _versements.size(); ++i)
        if (_versements[i].id == id && _versements[i].estAffinite == affinite)
            return i;
    return -1;
}

int HistoriqueVersementsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_versements.size());
}

int HistoriqueVersementsModel::columnCount(const QModelIndex &parent) const {
    // With two packaging types this gives kFixes + 6 columns.
    return parent.isValid() ? 0 : kFixes + 3 * static_cast<int>(_types.size());
}

QString HistoriqueVersementsModel::abregeEmb(const QString &nom) {
    QString n = nom;
    return n.replace(u"Emballage"_s, u"Emb."_s).replace(u"emballage"_s, u"Emb."_s);
}

// Zero and negative quantities both show as "-".
QString HistoriqueVersementsModel::qte(double valeur) {
    return valeur > 0 ? Formatters::quantite(valeur) : u"-"_s;
}

QVariant HistoriqueVersementsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _versements.size())
        return {};
    const VersementHistorique &v = _versements.at(index.row());
    const int col = index.column();
    const AppTheme &t = AppTheme::current();
    if (role == Qt::DisplayRole) {
        switch (col) {
        case 0:
            return v.createdAt.toString(u"dd/MM/yyyy"_s);
        case 1:
            return v.clientNom;
        case 2:
            return Formatters::nombre(v.montant);
        case 3:
            return Formatters::nombre(v.consigneRendue);
        default: {
            // For col = kFixes + 4, type = 1 and sorte = 1, which gives the bare-crate quantity of
            // the second type. A type missing from the payment reads as a default split.
            const int type = (col - kFixes) / 3;
            const RepartitionEmballage r = v.emballages.value(_types.at(type).id);
            const int sorte = (col - kFixes) % 3;
            return qte(sorte == 0 ? r.complet : (sorte == 1 ? r.plastique : r.paye));
        }
        }
    }
    if (role == Qt::TextAlignmentRole)
        return col == 1 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                        : QVariant(col >= 2 && col < kFixes ? Qt::AlignRight | Qt::AlignVCenter
                                                            : Qt::AlignCenter);
    // The amount shows in green when zero or positive and in red when negative.
    if (role == Qt::ForegroundRole && col == 2)
        return v.montant >= 0 ? t.success : t.error;
    if (role == Qt::DecorationRole && col == 1 && v.estAffinite)
        return MaterialIcons::icone(u"groups"_s, MaterialIcons::Teinte::Accent, 16);
    if (role == Qt::ToolTipRole && col == 1)
        return v.estAffinite ? v.clientNom + u" (affinité)"_s : v.clientNom;
    return {};
}

QVariant HistoriqueVersementsModel::headerData(int section, Qt::Orientation orientation,
                                               int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    // Each fixed heading stands where its values stand.
    if (role == Qt::TextAlignmentRole)
        return section == 1                       ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
               : section >= 2 && section < kFixes ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
               : section < kFixes                 ? QVariant(Qt::AlignCenter)
                                                  : QVariant(Qt::AlignHCenter | Qt::AlignBottom);
    if (role != Qt::DisplayRole)
        return {};
    static const QStringList fixes{u"Date et heure"_s, u"Client"_s, u"Mt versé"_s, u"Déconsig."_s};
    static const QStringList sortes{u"Rdu"_s, u"Plast."_s, u"Payé"_s};
    if (section < kFixes)
        return fixes.at(section);
    // Packaging headings name only the kind, repeating every three columns.
    return sortes.at((section - kFixes) % 3);
}
