/*
 * Table model for the supplier order history. setCommandes replaces the rows and the packaging
 * column names in one reset. setSelection only marks one order by id and repaints. data() derives
 * text, alignment, font, colours and background per role from the row's StockAppro, with six fixed
 * columns followed by one column per packaging name. Qt::UserRole returns the order id, so a view
 * can map a row back to its order.
 */
#include "screens/fournisseur/modele_appros.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/utils/bon_commande_pdf.h"
#include "core/utils/formatters.h"

#include <QDate>
#include <QFont>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

ModeleAppros::ModeleAppros(QObject *parent) : QAbstractTableModel(parent) {}

void ModeleAppros::setCommandes(const QList<StockAppro> &commandes,
                                const QStringList &colonnesEmb) {
    // The reset covers both assignments because the packaging columns, and so the column count,
    // may change along with the rows.
    beginResetModel();
    _commandes = commandes;
    _colonnesEmb = colonnesEmb;
    endResetModel();
}

// The selection is held as an order id, not a row, so it still applies after setCommandes. Since
// the previously marked row is not stored, every cell is signalled. On an empty list the signal is
// skipped, because rowCount() - 1 would be -1.
void ModeleAppros::setSelection(std::optional<int> approId) {
    _selection = approId;
    if (!_commandes.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QString ModeleAppros::texteEtat(const QString &statut) {
    if (statut == u"recu"_s)
        return u"Reçu"_s;
    if (statut == u"partiel"_s)
        return u"Partiel"_s;
    if (statut == u"annule"_s)
        return u"Annulé"_s;
    return u"Commandé"_s;
}

// Unknown states share the "Commandé" colour, just as they share its label.
QColor ModeleAppros::couleurEtat(const QString &statut) {
    if (statut == u"recu"_s)
        return QColor(0x38, 0x8E, 0x3C);
    if (statut == u"partiel"_s)
        return QColor(0xF5, 0x7C, 0x00);
    if (statut == u"annule"_s)
        return QColor(0xD3, 0x2F, 0x2F);
    return QColor(0x54, 0x6E, 0x7A);
}

// The regular expression is static, so it is compiled once. \b requires a word boundary:
// "Emballage carton" becomes "carton", while "Emballages" stays unchanged.
QString ModeleAppros::abregeNomEmb(const QString &nom) {
    static const QRegularExpression debut(u"^emballage\\b"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    return QString(nom).remove(debut).trimmed();
}

int ModeleAppros::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_commandes.size());
}

int ModeleAppros::columnCount(const QModelIndex &parent) const {
    // Six fixed columns (NbFixes) plus one per packaging name; with two names that gives eight.
    return parent.isValid() ? 0 : NbFixes + static_cast<int>(_colonnesEmb.size());
}

QVariant ModeleAppros::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const QStringList titres{u"N° BC"_s, u"Date"_s,    u"Fournisseur"_s,
                                        u"Art."_s,  u"Montant"_s, u"État"_s};
        // Example with two packaging names: section 7 shows the abbreviated _colonnesEmb[1].
        // value() returns an empty string for a section out of range.
        return section < NbFixes ? titres.at(section)
                                 : abregeNomEmb(_colonnesEmb.value(section - NbFixes));
    }
    // The tooltip shows the full name that the heading shortens.
    if (role == Qt::ToolTipRole && section >= NbFixes)
        return _colonnesEmb.value(section - NbFixes);
    if (role == Qt::TextAlignmentRole)
        return section == ColFournisseur ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                         : int(Qt::AlignCenter);
    return {};
}

QVariant ModeleAppros::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= _commandes.size())
        return {};
    const StockAppro &a = _commandes.at(index.row());
    const int col = index.column();
    // The selection is matched on the order id, so the same order stays marked wherever it sits.
    const bool choisi = _selection && *_selection == a.id;
    switch (role) {
    case Qt::DisplayRole:
        switch (col) {
        case ColNumero:
            return BonCommandePdf::numero(a.id);
        case ColDate:
            return QDate::fromString(a.dateCommande.left(10), Qt::ISODate)
                .toString(u"dd/MM/yyyy"_s);
        case ColFournisseur:
            return a.fournisseurNom.isEmpty() ? u"Sans fournisseur"_s : a.fournisseurNom;
        case ColArticles:
            return QString::number(a.lignes.size());
        case ColMontant:
            return Formatters::nombre(a.montantTotal);
        case ColEtat:
            return texteEtat(a.statut);
        default: {
            // The first packaging entry whose full name matches the column is used. A zero sent
            // quantity, or no entry at all, shows "-".
            const QString nom = _colonnesEmb.value(col - NbFixes);
            for (const ApproEmballageLigne &e : a.emballages)
                if (e.nom == nom)
                    return e.qteEnvoyees > 0 ? Formatters::quantite(e.qteEnvoyees) : u"-"_s;
            return u"-"_s;
        }
        }
    // Cells follow the header alignment except Montant, which is right-aligned here but centred in
    // the header.
    case Qt::TextAlignmentRole:
        if (col == ColFournisseur)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        if (col == ColMontant)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    case Qt::FontRole: {
        QFont f;
        // Montant and État are always demi-bold. N° BC becomes bold only on the selected row;
        // every other cell keeps the default font.
        if (col == ColMontant || col == ColEtat || (col == ColNumero && choisi))
            f.setWeight(choisi && col == ColNumero ? QFont::Bold : QFont::DemiBold);
        return f;
    }
    case Qt::ForegroundRole: {
        // The État text always takes its state colour through Contraste::encre, even on a
        // cancelled or selected row; the grey below applies only to the other columns.
        if (col == ColEtat)
            return Contraste::encre(AppTheme::current(), couleurEtat(a.statut));
        if (!choisi && a.estAnnule())
            return QColor(0xBD, 0xBD, 0xBD);
        if (choisi && col == ColNumero)
            return AppTheme::current().isDark ? QColor(0x90, 0xCA, 0xF9) : QColor(0x1A, 0x3A, 0x5C);
        return {};
    }
    case Qt::BackgroundRole: {
        // The selected tint wins over the cancelled grey.
        if (choisi)
            return QColor(0x1A, 0x3A, 0x5C, 31);
        if (a.estAnnule())
            return AppTheme::current().isDark ? QColor(0x30, 0x30, 0x30) : QColor(0xF5, 0xF5, 0xF5);
        // Odd rows get the alternate surface only when they are neither selected nor cancelled.
        if (index.row() % 2)
            return AppTheme::current().surfaceAlt;
        return {};
    }
    case Qt::UserRole:
        return a.id;
    default:
        return {};
    }
}
