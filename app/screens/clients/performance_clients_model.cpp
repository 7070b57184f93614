/*
 * Supplies the customer ranking table from a list of PerformanceClient rows that setLignes
 * replaces in full. Colours, fonts, alignment and a trophy icon are returned through the model's
 * roles, and the displayed text is built only for DisplayRole. The static helpers largeurs and
 * alignement are also used by the screen to size and align the footer cells, so that the footer
 * lines up with the columns.
 */
#include "performance_clients_model.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"

#include <QFont>

using namespace Qt::StringLiterals;

namespace {
// The trophy colours for ranks 1, 2 and 3, followed by the ink colours for the paid, unpaid and
// balance columns.
const QColor kOr(0xFF, 0xC1, 0x07);
const QColor kArgent(0x9E, 0x9E, 0x9E);
const QColor kBronze(0xCD, 0x7F, 0x32);
const QColor kVert(0x2E, 0x7D, 0x32);
const QColor kOrange(0xEF, 0x6C, 0x00);
const QColor kRouge(0xD3, 0x2F, 0x2F);
} // namespace

// A full reset, because the whole list is replaced.
void PerformanceClientsModel::setLignes(QList<PerformanceClient> lignes) {
    beginResetModel();
    _lignes = std::move(lignes);
    endResetModel();
}

QList<int> PerformanceClientsModel::largeurs(int disponible) {
    // The base widths add up to 1165. The scale factor k is never below 1. With an available width
    // of 1189, k is 1 and the base widths are used as they are; with 2354, k is (2354 - 24) / 1165
    // = 2 and every width doubles. A narrower window keeps the base widths.
    static const QList<int> base{45, 300, 110, 80, 140, 130, 120, 120, 120};
    const double k = std::max(1.0, (disponible - 24) / 1165.0);
    QList<int> out;
    for (int w : base)
        out << int(w * k);
    return out;
}

int PerformanceClientsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_lignes.size());
}

int PerformanceClientsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : NbColonnes;
}

Qt::Alignment PerformanceClientsModel::alignement(int c) {
    // Rank and number of sales are centred. Every column from Total onward in the enum (Total,
    // Paye, Reste, Solde, Panier) is right-aligned, and the rest are left-aligned.
    if (c == Rang || c == NbVentes)
        return Qt::AlignCenter;
    if (c >= Total)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QVariant PerformanceClientsModel::headerData(int section, Qt::Orientation o, int role) const {
    static const QStringList titres{u"Rang"_s,          u"Client"_s,       u"Tel."_s,
                                    u"Nb ventes"_s,     u"Total achats"_s, u"Paye"_s,
                                    u"Reste periode"_s, u"Solde actuel"_s, u"Panier moyen"_s};
    if (o != Qt::Horizontal)
        return {};
    // value() returns an empty string for a section outside the nine titles.
    if (role == Qt::DisplayRole)
        return titres.value(section);
    if (role == Qt::TextAlignmentRole)
        return int(alignement(section));
    return {};
}

QVariant PerformanceClientsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const PerformanceClient &p = _lignes[index.row()];
    const int c = index.column();
    const AppTheme &theme = AppTheme::current();
    switch (role) {
    case Qt::DecorationRole:
        // A trophy is drawn only for ranks up to 3, in gold, silver or bronze by rank.
        if (c == Rang && p.rang <= 3)
            return MaterialIcons::icone(u"emoji_events"_s,
                                        p.rang == 1   ? kOr
                                        : p.rang == 2 ? kArgent
                                                      : kBronze,
                                        22);
        return {};
    case Qt::TextAlignmentRole:
        return int(alignement(c));
    case Qt::BackgroundRole:
        // Odd rows get a faint stripe: a light overlay on a dark theme, a dark overlay on a light
        // one.
        if (index.row() % 2 == 1)
            return theme.isDark ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 8);
        return {};
    case Qt::FontRole:
        if (c == Total) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (c == Paye)
            return Contraste::encre(theme, kVert);
        if (c == Reste)
            return Contraste::encre(theme, p.reste() > 0 ? kOrange : theme.textMuted);
        if (c == Solde)
            return Contraste::encre(theme, p.solde > 0 ? kRouge : theme.textMuted);
        return {};
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    // Only DisplayRole reaches this point; every other role has already returned in the switch
    // above.
    switch (c) {
    case Rang:
        // The top three show only their trophy, with no number.
        return p.rang <= 3 ? QVariant() : QVariant(QString::number(p.rang));
    case Client:
        return p.nom;
    case Tel:
        return p.telephone;
    case NbVentes:
        return QString::number(p.nbVentes);
    case Total:
        return Formatters::montant(p.montantTotal);
    case Paye:
        return Formatters::montant(p.montantPaye);
    case Reste:
        return Formatters::montant(p.reste());
    case Solde:
        return Formatters::montant(p.solde);
    case Panier:
        return Formatters::montant(p.panierMoyen);
    }
    return {};
}
