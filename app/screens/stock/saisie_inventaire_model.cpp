/*
 * Shows the inventory lines for count entry, keeping each row's typed text apart from the line's
 * saved stockReel. A typed but unsaved count already shows its gap but not the counted background.
 * The gap is worked out at each data call: the text read by LectureNombre minus the line's
 * stockDeReference. A save runs as setSaving(true), which locks the row's count cell and swaps the
 * check icon for an hourglass, then marquerCompte, then setSaving(false). Each of these repaints
 * the whole row.
 */
#include "screens/stock/saisie_inventaire_model.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/lecture_nombre.h"
#include "screens/stock/format_quantite.h"

#include <QColor>
#include <QFont>

namespace {
// Gap colours: green when exact, orange on a surplus; a shortfall takes the theme's error colour.
const QColor vert(0x27, 0xAE, 0x60);
const QColor orange(0xF3, 0x9C, 0x12);
} // namespace

SaisieInventaireModel::SaisieInventaireModel(const QList<StockInventaireLigne> &lignes,
                                             QObject *parent)
    : QAbstractTableModel(parent), _lignes(lignes) {
    // Each row starts from its saved count, formatted, or from empty text when not yet counted,
    // which shows the gap as "—".
    _textes.reserve(_lignes.size());
    for (const StockInventaireLigne &l : _lignes)
        _textes << (l.stockReel ? FormatQuantite::texte(*l.stockReel) : QString());
}

int SaisieInventaireModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_lignes.size());
}

int SaisieInventaireModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : NbColonnes;
}

QString SaisieInventaireModel::ecart(int rangee) const {
    // QList::value gives empty text for a row out of range, so the gap is "—" before the line is
    // read.
    const std::optional<double> compte = LectureNombre::lire(_textes.value(rangee));
    if (!compte)
        return QStringLiteral("—");
    // Count "12" against a reference of 10 gives +2. Zero also gets a "+", and negatives carry
    // their own minus sign.
    const double d = *compte - _lignes[rangee].stockDeReference();
    return (d >= 0 ? QStringLiteral("+") : QString()) + FormatQuantite::texte(d);
}

QVariant SaisieInventaireModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _lignes.size())
        return {};
    const int r = index.row();
    const StockInventaireLigne &l = _lignes[r];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case Produit:
            return l.produitNom;
        case StockSysteme:
            return FormatQuantite::texte(l.stockTheorique);
        case Compte:
            // EditRole returns the raw text too, so the editor opens on exactly what was typed.
            return _textes[r];
        case Ecart:
            return ecart(r);
        default:
            return {};
        }
    case Qt::TextAlignmentRole:
        if (index.column() == Produit)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int((index.column() == Ecart ? Qt::AlignRight : Qt::AlignHCenter) |
                   Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (index.column() == Ecart) {
            // Same derivation as ecart(): grey while the text is no number, then orange above,
            // green equal, error colour below.
            const std::optional<double> compte = LectureNombre::lire(_textes[r]);
            if (!compte)
                return QColor(Qt::gray);
            const double d = *compte - l.stockDeReference();
            return d > 0 ? orange : d == 0 ? vert : AppTheme::current().error;
        }
        return {};
    case Qt::FontRole:
        if (index.column() == Ecart) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::BackgroundRole:
        // Every cell of a row with a saved count is tinted, whatever text is typed since.
        return l.stockReel ? QVariant(QColor(39, 174, 96, 34)) : QVariant();
    case Qt::DecorationRole:
        // The check icon is grey and an hourglass while the row's save runs.
        if (index.column() == Saisir)
            return MaterialIcons::icone(_saving.contains(r) ? QStringLiteral("hourglass_top")
                                                            : QStringLiteral("check_circle"),
                                        _saving.contains(r) ? QColor(Qt::gray) : vert, 22);
        return {};
    case Qt::ToolTipRole:
        if (index.column() == Saisir)
            return QStringLiteral("Enregistrer le comptage");
        if (index.column() == Produit)
            return l.produitNom;
        // The stock the saved count was measured against, when it moved since the opening.
        if (index.column() == Ecart && l.stockAuComptage && *l.stockAuComptage != l.stockTheorique)
            return QStringLiteral("Stock au moment du comptage : %1")
                .arg(FormatQuantite::texte(*l.stockAuComptage));
        return {};
    default:
        return {};
    }
}

QVariant SaisieInventaireModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((section == Produit ? Qt::AlignLeft
                    : section == Ecart ? Qt::AlignRight
                                       : Qt::AlignHCenter) |
                   Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Produit:
        return QStringLiteral("Produit");
    case StockSysteme:
        return QStringLiteral("Stock sys.");
    case Compte:
        return QStringLiteral("Qté comptée");
    case Ecart:
        return QStringLiteral("Écart");
    default:
        return {};
    }
}

Qt::ItemFlags SaisieInventaireModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    // Only the count cell is editable, and not while its own row is saving.
    if (index.column() == Compte && !_saving.contains(index.row()))
        f |= Qt::ItemIsEditable | Qt::ItemIsSelectable;
    return f;
}

bool SaisieInventaireModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // Any text is stored, number or not; whether it reads as a number is judged at display time.
    if (role != Qt::EditRole || index.column() != Compte || index.row() >= _lignes.size())
        return false;
    _textes[index.row()] = value.toString();
    rafraichir(index.row());
    return true;
}

// Linear scan by line id; a repeated id gives its first row.
int SaisieInventaireModel::rangee(int ligneId) const {
    for (int i = 0; i < _lignes.size(); ++i)
        if (_lignes[i].id == ligneId)
            return i;
    return -1;
}

void SaisieInventaireModel::setSaving(int rangee, bool saving) {
    if (saving)
        _saving.insert(rangee);
    else
        _saving.remove(rangee);
    rafraichir(rangee);
}

void SaisieInventaireModel::marquerCompte(int rangee, double stockReel, double ecart) {
    _lignes[rangee].stockReel = stockReel;
    // The stock the count was measured against: a count of 12 saved with gap 2 records 10, which
    // the gap column's tooltip shows when it differs from the system stock.
    _lignes[rangee].stockAuComptage = stockReel - ecart;
    rafraichir(rangee);
}

void SaisieInventaireModel::rafraichir(int rangee) {
    emit dataChanged(index(rangee, 0), index(rangee, NbColonnes - 1));
}
