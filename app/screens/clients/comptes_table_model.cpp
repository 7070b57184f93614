/*
 * Turns the loaded accounts and packaging types into the table that the account screens show. Each
 * account becomes a LigneCompteEcran that carries lower-cased copies of its name and address for
 * searching. setFiltre keeps the indexes of the matching rows in _filtres and, in the same pass,
 * sums their balances, deposits and packaging quantities. The table shows the filtered rows
 * followed by one totals row, in the columns client, address, contact, credit, one per packaging
 * type, deposit and, with avecType, type. The model hands the natural column widths to the screen,
 * which scales them to its own width.
 */
#include "comptes_table_model.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/utils/formatters.h"
#include "models/comptes/client.h"
#include "models/comptes/client_affinite.h"

#include <QFont>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QColor kVert(0x2E, 0x7D, 0x32);
const QColor kRouge(0xD3, 0x2F, 0x2F);
const QColor kMarine(0x1A, 0x3A, 0x5C);
const QColor kGris(0x9E, 0x9E, 0x9E);

// Keeps the first quantity seen for each packaging id and ignores later rows with the same id, so
// the order of the input decides which quantity counts.
template <typename Detention> QHash<int, double> premiers(const QList<Detention> &rows) {
    QHash<int, double> out;
    for (const Detention &d : rows)
        if (!out.contains(d.emballageId))
            out.insert(d.emballageId, d.quantite);
    return out;
}

// Negative is red, positive is green, and zero takes the given colour.
QColor couleurSolde(double v, const QColor &zero) {
    return v < 0 ? kRouge : v > 0 ? kVert : zero;
}

// Positive is navy, or light blue on a dark theme; negative is red; zero takes the given colour,
// which is grey in the rows and the text colour in the totals.
QColor couleurQuantite(double v, const QColor &zero) {
    const bool sombre = AppTheme::current().isDark;
    return v > 0 ? (sombre ? QColor(0x90, 0xCA, 0xF9) : kMarine) : v < 0 ? kRouge : zero;
}

// A default font with only its weight set; the view resolves the rest against its own font.
QFont gras(int poids = QFont::Bold) {
    QFont f;
    f.setWeight(QFont::Weight(poids));
    return f;
}

} // namespace

namespace {

// What both kinds of account show alike.
template <typename Compte> LigneCompteEcran commun(const Compte &c) {
    // The search fields are lower-cased once here, so setFiltre does not lower-case each account
    // on every keystroke.
    LigneCompteEcran l;
    l.id = c.id;
    l.nom = c.nomComplet();
    l.initiales = c.initiales();
    l.adresse = c.adresse;
    l.telephone = c.telephone;
    l.solde = c.solde;
    l.consigne = c.consigne;
    l.detenus = premiers(c.emballages);
    l.nomRecherche = l.nom.toLower();
    l.adresseRecherche = c.adresse.toLower();
    return l;
}

} // namespace

// A customer adds its price type key, which the type filter and the type column use, and its
// active flag, which tints the row when false.
LigneCompteEcran LigneCompteEcran::depuis(const Client &c) {
    LigneCompteEcran l = commun(c);
    l.type = c.typeClient;
    l.actif = c.actif;
    return l;
}

// A partner keeps the line's defaults for type and actif; its empty type passes only the all-types
// filter.
LigneCompteEcran LigneCompteEcran::depuis(const ClientAffinite &c) {
    return commun(c);
}

ComptesTableModel::ComptesTableModel(bool avecType, QObject *parent)
    : QAbstractTableModel(parent), _avecType(avecType) {}

void ComptesTableModel::setDonnees(QList<LigneCompteEcran> lignes, QList<Emballage> emballages) {
    _lignes = std::move(lignes);
    _emballages = std::move(emballages);
    // Reapplies the stored search and type to the new data, which also resets the view and
    // recomputes the totals.
    setFiltre(_recherche, _type);
}

void ComptesTableModel::setFiltre(const QString &recherche, const QString &type) {
    _recherche = recherche;
    _type = type;
    // The search is lower-cased and trimmed; names and addresses are compared in lower case, the
    // phone number as stored.
    const QString texte = recherche.toLower().trimmed();
    const bool tousTypes = type == u"tous"_s || type.isEmpty();
    beginResetModel();
    _filtres.clear();
    _totalSolde = _totalConsigne = 0;
    // One total per packaging type, in the order of _emballages, which is also the order of the
    // packaging columns.
    _totauxEmballages = QList<double>(_emballages.size(), 0.0);
    for (int i = 0; i < _lignes.size(); ++i) {
        const LigneCompteEcran &l = _lignes[i];
        if (!tousTypes && l.type != type)
            continue;
        if (!texte.isEmpty() && !l.nomRecherche.contains(texte) && !l.telephone.contains(texte) &&
            !l.adresseRecherche.contains(texte))
            continue;
        _filtres << i;
        _totalSolde += l.solde;
        _totalConsigne += l.consigne;
        for (int e = 0; e < _emballages.size(); ++e)
            _totauxEmballages[e] += l.detenus.value(_emballages[e].id);
    }
    endResetModel();
}

const LigneCompteEcran *ComptesTableModel::ligne(int row) const {
    // The totals row, at index _filtres.size(), gives nullptr like any row out of range.
    return row >= 0 && row < _filtres.size() ? &_lignes[_filtres[row]] : nullptr;
}

int ComptesTableModel::largeurNaturelle(int nbEmballages, bool avecType) {
    // The same sum as largeursNaturelles without measuring headings: 710 for client, address,
    // contact and credit, 120 for the deposit, 110 for the type and 14 on the last column. With
    // two packagings and a type column this gives 104 + 710 + 120 + 110 + 14 = 1058.
    return 52 * nbEmballages + 710 + 120 + (avecType ? 110 : 0) + 12 + 2;
}

QList<int>
ComptesTableModel::largeursNaturelles(const std::function<int(const QString &)> &mot) const {
    QList<int> w{300, 170, 130, 110};
    for (const Emballage &e : _emballages) {
        // 52, or what the longest word of the heading needs: the heading wraps between
        // words but a word is never cut.
        int largeur = 52;
        if (mot)
            for (const QString &m : enteteEmballage(e.nom).split(u' ', Qt::SkipEmptyParts))
                largeur = std::max(largeur, mot(m));
        w << largeur;
    }
    w << 120;
    if (_avecType)
        w << 110;
    // The last column, type or deposit, gets 14 px more.
    w.last() += 12 + 2;
    return w;
}

int ComptesTableModel::largeurDessinee(int disponible, int naturelle) {
    // Never below the natural width; above it, the table fills the available width up to 1600.
    return std::max(naturelle, std::min(disponible, 1600));
}

QString ComptesTableModel::enteteEmballage(const QString &nom) {
    // Drops a leading "emballage" and the spaces after it, in any case, so "Emballage Casier"
    // gives "Casier". A name made only of that prefix and spaces keeps its full form, and
    // "Emballage" alone, with no space after it, is not matched.
    static const QRegularExpression mot(u"^emballage\\s+"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    QString reste = nom;
    reste.remove(mot);
    return reste.isEmpty() ? nom : reste;
}

QString ComptesTableModel::labelType(const QString &cle) {
    // The label comes from Client's own labelType, read from a blank Client that has only the key
    // set.
    Client c;
    c.typeClient = cle;
    return c.labelType();
}

QColor ComptesTableModel::couleurType(const QString &cle) {
    // Each known key has its own colour; any other key, the empty one included, gets the last
    // colour.
    if (cle == u"ps1"_s)
        return QColor(0xFF1976D2);
    if (cle == u"ps2"_s)
        return QColor(0xFF7B1FA2);
    if (cle == u"ps3"_s)
        return QColor(0xFFE64A19);
    if (cle == u"affinite"_s)
        return QColor(0xFF388E3C);
    return QColor(0xFF607D8B);
}

int ComptesTableModel::rowCount(const QModelIndex &parent) const {
    // Without filtered rows there is no totals row either, so the table is then fully empty.
    return parent.isValid() || _filtres.isEmpty() ? 0 : int(_filtres.size()) + 1;
}

int ComptesTableModel::columnCount(const QModelIndex &parent) const {
    // Five fixed columns (client, address, contact, credit, deposit), one per packaging type, and
    // the type column when asked for.
    return parent.isValid() ? 0 : 5 + int(_emballages.size()) + (_avecType ? 1 : 0);
}

QVariant ComptesTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole) {
        // A packaging name of several words goes onto two lines in its narrow column.
        const bool emballage = section >= colonneEmballage(0) && section < colonneConsigne();
        return int((section < colonneCreance() ? Qt::AlignLeft : Qt::AlignHCenter) |
                   Qt::AlignVCenter | (emballage ? Qt::TextWordWrap : 0));
    }
    if (role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return u"Client"_s;
    if (section == 1)
        return u"Adresse"_s;
    if (section == 2)
        return u"Contact"_s;
    if (section == colonneCreance())
        return u"Créance"_s;
    if (section == colonneConsigne())
        return u"Consigné"_s;
    if (section == colonneType())
        return u"Type"_s;
    // Any other section is a packaging column; value() gives a default packaging for an index out
    // of range.
    return enteteEmballage(_emballages.value(section - 4).nom);
}

QVariant ComptesTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    // The row just after the last filtered row is the totals row.
    if (index.row() == _filtres.size())
        return donneeTotaux(index.column(), role);
    return donneeLigne(_lignes[_filtres[index.row()]], index.column(), role, index.row());
}

QVariant ComptesTableModel::donneeLigne(const LigneCompteEcran &l, int col, int role,
                                        int row) const {
    const AppTheme &theme = AppTheme::current();
    switch (role) {
    case RoleInitiales:
        return l.initiales;
    case RoleTypeCle:
        return l.type;
    case Qt::BackgroundRole: {
        // Inactive accounts are tinted on every column; otherwise odd rows get a faint stripe and
        // even rows keep the view's background.
        if (!l.actif)
            return QColor(theme.isDark ? 0x4A2A2A : 0xFFEBEE);
        if (row % 2 == 1)
            return theme.isDark ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 8);
        return {};
    }
    case Qt::TextAlignmentRole:
        return int((col < colonneCreance() ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    case Qt::FontRole:
        if (col == 0 || col == colonneCreance())
            return gras();
        if (col == colonneConsigne())
            return gras(QFont::DemiBold);
        return {};
    case Qt::ForegroundRole:
        if (col == colonneCreance())
            return Contraste::encre(theme, couleurSolde(l.solde, theme.text));
        if (col >= 4 && col < colonneConsigne())
            return Contraste::encre(
                theme, couleurQuantite(l.detenus.value(_emballages[col - 4].id), kGris));
        return {};
    // Display and tooltip give the same text, so an elided cell can still be read in full.
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        break;
    default:
        return {};
    }
    if (col == 0)
        return l.nom;
    if (col == 1)
        return l.adresse.isEmpty() ? u"—"_s : l.adresse;
    if (col == 2)
        return l.telephone.isEmpty() ? u"—"_s : l.telephone;
    if (col == colonneCreance())
        return Formatters::nombre(l.solde);
    if (col == colonneConsigne())
        return Formatters::nombre(l.consigne);
    if (col == colonneType())
        return labelType(l.type);
    // A packaging column shows "-" for a zero or missing quantity.
    const double q = l.detenus.value(_emballages[col - 4].id);
    return q == 0 ? u"-"_s : Formatters::quantite(q);
}

QVariant ComptesTableModel::donneeTotaux(int col, int role) const {
    const AppTheme &theme = AppTheme::current();
    // The tint is translucent, so surFond flattens it onto the theme's surface for the text
    // contrast to be checked against.
    const QColor fond = theme.isDark ? QColor(0x55, 0x5B, 0x2F, 90) : QColor(0x80, 0x80, 0x00, 20);
    // The figures read on the row's own tint, which the whole row now shows.
    const QColor surFond = Contraste::opaque(fond, theme.surface);
    switch (role) {
    case RoleTotaux:
        // Marks the totals row; account rows return nothing for this role.
        return true;
    case Qt::BackgroundRole:
        return fond;
    case Qt::FontRole:
        return gras();
    case Qt::TextAlignmentRole:
        return int((col < colonneCreance() ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (col == colonneCreance())
            return Contraste::encreSur(couleurSolde(_totalSolde, theme.text), surFond);
        if (col >= 4 && col < colonneConsigne())
            return Contraste::encreSur(
                couleurQuantite(_totauxEmballages.value(col - 4), theme.text), surFond);
        return {};
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    if (col == 0)
        return u"TOTAUX"_s;
    // The count sits in the contact column, and the sums use montant rather than nombre; this is
    // the text that the screen measures for these columns.
    if (col == 2)
        return QString::number(_filtres.size()) + u" clients"_s;
    if (col == colonneCreance())
        return Formatters::montant(_totalSolde);
    if (col == colonneConsigne())
        return Formatters::montant(_totalConsigne);
    if (col >= 4 && col < colonneConsigne())
        return Formatters::quantite(_totauxEmballages.value(col - 4));
    // The address and type columns of the totals row stay blank.
    return {};
}
