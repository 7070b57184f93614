/*
 * Table model of the sales list: seven fixed columns followed by one column per packaging name
 * found among the loaded sales. setVentes replaces the rows and rebuilds those packaging columns;
 * setSelection records the id of the highlighted sale, 0 meaning none, and repaints only the rows
 * concerned. data formats each cell and takes its colours from the current theme, marking
 * cancelled rows, the selected row, the payment mode and the status.
 */
#include "historique_ventes_model.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/utils/formatters.h"
#include "screens/historique_ventes/historique_ventes_pdf.h"

#include <QColor>
#include <QFont>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// A cancelled sale's row: greyed, its text still readable.
QColor fondAnnule(const AppTheme &t) {
    return t.isDark ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xEE, 0xEE, 0xEE);
}
} // namespace

HistoriqueVentesModel::HistoriqueVentesModel(QObject *parent) : QAbstractTableModel(parent) {}

// The set merges names shared by several sales, and sorting keeps the column order the same
// whatever order the sales came in; the selection is reset since the rows are replaced.
void HistoriqueVentesModel::setVentes(const QList<LigneHistorique> &ventes) {
    beginResetModel();
    _ventes = ventes;
    QSet<QString> noms;
    for (const LigneHistorique &v : _ventes)
        for (auto it = v.emballages.cbegin(); it != v.emballages.cend(); ++it)
            noms.insert(it.key());
    _colonnesEmb = QStringList(noms.cbegin(), noms.cend());
    std::sort(_colonnesEmb.begin(), _colonnesEmb.end());
    _selection = 0;
    endResetModel();
}

// Repaints the previously selected row and the new one; a row of -1 (no selection, or id not in
// the list) is skipped.
void HistoriqueVentesModel::setSelection(int venteId) {
    const int avant = ligneDe(_selection);
    _selection = venteId;
    const int apres = ligneDe(venteId);
    for (int r : {avant, apres})
        if (r >= 0)
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

// Linear search by id; 0 is reserved for "no selection".
int HistoriqueVentesModel::ligneDe(int venteId) const {
    if (venteId == 0)
        return -1;
    for (int i = 0; i < _ventes.size(); ++i)
        if (_ventes[i].id == venteId)
            return i;
    return -1;
}

// Strips a leading word "emballage" in any case, then trims: "Emballage Casier" gives "Casier",
// while "Emballages X" is kept whole since no word boundary follows "emballage".
QString HistoriqueVentesModel::enteteEmb(const QString &nom) {
    static const QRegularExpression mot(u"^\\s*emballage\\b"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    return QString(nom).remove(mot).trimmed();
}

// "cash" and "especes" share one colour; unknown modes get a neutral one.
QColor HistoriqueVentesModel::couleurMode(const QString &mode) {
    if (mode == u"cash"_s || mode == u"especes"_s)
        return QColor(0x2E, 0x7D, 0x32);
    if (mode == u"mobile"_s)
        return QColor(0x15, 0x65, 0xC0);
    if (mode == u"carte"_s)
        return QColor(0x6A, 0x1B, 0x9A);
    if (mode == u"virement"_s)
        return QColor(0x00, 0x79, 0x6B);
    if (mode == u"credit"_s)
        return QColor(0xEF, 0x6C, 0x00);
    return QColor(0x75, 0x75, 0x75);
}

// Any status other than cancelled or closed gets the colour that data labels "Crédit".
QColor HistoriqueVentesModel::couleurStatut(const QString &statut) {
    if (statut == u"annule"_s)
        return QColor(0xC6, 0x28, 0x28);
    if (statut == u"ferme"_s || statut == u"fermé"_s)
        return QColor(0x2E, 0x7D, 0x32);
    return QColor(0xEF, 0x6C, 0x00);
}

int HistoriqueVentesModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_ventes.size());
}

int HistoriqueVentesModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : kFixes + static_cast<int>(_colonnesEmb.size());
}

// Rows past the list's end return an empty value.
QVariant HistoriqueVentesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _ventes.size())
        return {};
    const LigneHistorique &v = _ventes[index.row()];
    const int c = index.column();
    const AppTheme &t = AppTheme::current();
    switch (role) {
    case Qt::DisplayRole:
        switch (c) {
        case Numero:
            return v.id;
        case Date:
            return v.createdAt.toString(u"dd/MM/yyyy"_s);
        case Heure:
            return v.heure;
        case Client:
            return v.clientNom;
        case Montant:
            return Formatters::nombre(v.montantTotal);
        case Mode:
            return LibellesVente::mode(v.modePaiement);
        case Statut:
            return v.statut == u"annule"_s                              ? u"Annulé"_s
                   : (v.statut == u"ferme"_s || v.statut == u"fermé"_s) ? u"Réglé"_s
                                                                        : u"Crédit"_s;
        // Packaging column: a name missing from this sale, or a column past the list, gives 0 and
        // is shown as "-".
        default: {
            const double q = v.emballages.value(_colonnesEmb.value(c - kFixes));
            return q > 0 ? Formatters::quantite(q) : u"-"_s;
        }
        }
    case Qt::TextAlignmentRole:
        if (c == Montant)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (c == Date || c == Heure || c == Client)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        // On a cancelled row, every column but Statut uses muted ink made readable on the grey
        // background; this comes before the selection's accent.
        if (v.estAnnule() && c != Statut)
            return Contraste::encreSur(t.textMuted, fondAnnule(t));
        if (c == Numero && v.id == _selection)
            return t.accent;
        if (c == Mode)
            return couleurMode(v.modePaiement);
        if (c == Statut)
            return couleurStatut(v.statut);
        return {};
    case Qt::BackgroundRole:
        // The selection tint is drawn even over a cancelled row.
        if (v.id == _selection) {
            QColor a = t.primary;
            a.setAlpha(40);
            return a;
        }
        if (v.estAnnule())
            return fondAnnule(t);
        return {};
    case Qt::FontRole:
        // The number is bold only on the selected row; amount, mode and status are always
        // demibold.
        if (c == Montant || (c == Numero && v.id == _selection) || c == Mode || c == Statut) {
            QFont f;
            f.setWeight(c == Numero ? QFont::Bold : QFont::DemiBold);
            return f;
        }
        return {};
    case Qt::ToolTipRole:
        return c == Client ? QVariant(v.clientNom) : QVariant();
    default:
        return {};
    }
}

QVariant HistoriqueVentesModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((section == Montant ? Qt::AlignRight
                    : (section == Date || section == Heure || section == Client)
                        ? Qt::AlignLeft
                        : Qt::AlignHCenter) |
                   Qt::AlignVCenter);
    // A packaging header's tooltip gives the name as read, before enteteEmb shortens it.
    if (role == Qt::ToolTipRole && section >= kFixes)
        return _colonnesEmb.value(section - kFixes);
    if (role != Qt::DisplayRole)
        return {};
    static const QStringList fixes{u"N°"_s,      u"Date"_s, u"Heure"_s, u"Client"_s,
                                   u"Montant"_s, u"Mode"_s, u"Statut"_s};
    if (section < kFixes)
        return fixes[section];
    // Whole: the screen widens the column to it, and the header elides it when it cannot.
    return enteteEmb(_colonnesEmb.value(section - kFixes));
}
