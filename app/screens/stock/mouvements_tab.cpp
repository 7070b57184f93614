/*
 * A tab widget that lists the stock journal in a three-column table, filters it by date range,
 * product and movement type, and counts the main kinds of movement in a footer. Each filter entry
 * point (setPeriode, setProduit, toucherType, _pickDate, _resetFiltres) stores its value in a
 * member and then calls _charger. _charger builds a FiltreMouvements from those members, reads
 * synchronously through the service, and refreshes the filter widgets (majFiltres) and then the
 * table (majListe). The first read waits for showEvent. Printing and export copy the rows and
 * filters into MouvementsPdfArgs, so the built document does not depend on the tab.
 */
#include "mouvements_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/theme/texte_riche.h"
#include "core/utils/config_impression.h"
#include "core/widgets/action_document.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/filtre_chip.h"
#include "screens/stock/format_quantite.h"
#include "screens/stock/mouvements_pdf.h"
#include "services/parametres/parametres_service.h"
#include "services/stock/stock_service.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One filter chip: the label it shows and the stored type it matches; without a key the chip
// filters on no type.
struct TypeMouvement {
    QString libelle;
    std::optional<QString> cle;
};

const QList<TypeMouvement> &typesMouvement() {
    // The order here is the order of the chips: majFiltres checks chip k against entry k, so
    // reordering this list without rebuilding the chips would check the wrong chip. "Transferts"
    // matches transfert_sortie and "Réceptions" matches transfert_entree.
    static const QList<TypeMouvement> t{{u"Tout"_s, std::nullopt},
                                        {u"Entrées"_s, u"entree"_s},
                                        {u"Sorties"_s, u"sortie"_s},
                                        {u"Défectueux"_s, u"defectueux"_s},
                                        {u"Inventaires"_s, u"inventaire"_s},
                                        {u"Ajustements"_s, u"ajustement"_s},
                                        {u"Transferts"_s, u"transfert_sortie"_s},
                                        {u"Réceptions"_s, u"transfert_entree"_s}};
    return t;
}

struct Apparence {
    QString icone;
    QColor couleur;
};

// Any type missing from the table, such as "ajustement", falls to the grey "list" default on the
// return line, for both the table icon and the chip colour.
Apparence apparence(const QString &type) {
    // Names of the icon font's pictures (symbols outside it would show as empty boxes).
    static const QHash<QString, Apparence> a{
        {u"entree"_s, {u"add_circle_outline"_s, QColor(0x27AE60)}},
        {u"sortie"_s, {u"remove_circle_outline"_s, QColor(0x2E6DA4)}},
        {u"defectueux"_s, {u"warning"_s, QColor(0xE67E22)}},
        {u"inventaire"_s, {u"assignment"_s, QColor(0x2E86AB)}},
        {u"transfert_sortie"_s, {u"local_shipping"_s, QColor(0x8E44AD)}},
        {u"transfert_entree"_s, {u"move_to_inbox"_s, QColor(0x16A085)}}};
    return a.value(type, {u"list"_s, QColor(0x7F8C8D)});
}

// Only n >= 2 takes the "s", so 0 and 1 stay singular: pluriel(0, "mouvement") gives "0 mouvement"
// and pluriel(3, "entrée") gives "3 entrées".
QString pluriel(int n, const QString &mot) {
    return QString::number(n) + u' ' + mot + (n >= 2 ? u"s"_s : QString());
}

// Tries ISO 8601 first, then the space-separated form. An invalid result lets the caller show the
// raw text instead.
QDateTime lireDate(const QString &texte) {
    QDateTime d = QDateTime::fromString(texte, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(texte, u"yyyy-MM-dd HH:mm:ss"_s);
    return d;
}

// The shop's page format unless `format` is given.
QByteArray pdfMouvements(const MouvementsPdfArgs &args, const QString &format, bool paysage) {
    // An explicit format always wins. Otherwise only a shop format of exactly "A5" gives A5, and
    // every other value, empty included, gives A4.
    const QString f = !format.isEmpty()                      ? format
                      : args.config.formatFacture == u"A5"_s ? u"A5"_s
                                                             : u"A4"_s;
    return MouvementsPdf::construire(args, f, paysage);
}

// The journal's printout as the print, the preview and the saved file share it. It is built
// from `args` alone, a copy taken on the UI thread, so it may be built on any thread, after
// the tab has read again or gone.
DocumentImprimable documentMouvements(const MouvementsPdfArgs &args) {
    DocumentImprimable d;
    // The name is stamped to the minute when the document is described, not when it is saved, so
    // two exports in the same minute share a name.
    d.nomFichier =
        u"mouvements_stock_"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmm"_s);
    d.format = args.config.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
    // Laid out in landscape; the print job follows its pages.
    d.paysage = true;
    // The lambda owns its copy of args. The format and orientation chosen in the preview reach
    // pdfMouvements, where an empty format falls back to the shop's.
    d.construire = [args](const QString &format, bool paysage) {
        return pdfMouvements(args, format, paysage);
    };
    return d;
}

} // namespace

MouvementsTab::MouvementsTab(StockService &service, ParametresService &parametres,
                             const QList<StockProduit> &produits, QWidget *parent)
    : QWidget(parent), _service(service), _parametres(parametres), _produits(produits),
      _document(new ActionDocument(this)) {
    // choisirDate defaults to the real date dialog with a fixed earliest date; tests replace it to
    // avoid the dialog.
    setObjectName(u"mouvementsTab"_s);
    choisirDate = [this](const QDate &courante, const QDate &max) {
        return DialogChoixDate::demander(this, courante, QDate(2020, 1, 1), max);
    };
    // construire must run first because majFiltres and majListe write into the widgets it creates.
    // No journal is read here, so the table starts empty until showEvent.
    construire();
    majFiltres();
    majListe();
}

void MouvementsTab::construire() {
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(16, 12, 16, 12);
    auto *ligne1 = new QHBoxLayout;
    _chipDu = new QPushButton;
    _chipDu->setIcon(MaterialIcons::icone(u"calendar_today"_s, QColor(Qt::white), 16));
    _chipDu->setObjectName(u"du"_s);
    _chipAu = new QPushButton;
    _chipAu->setIcon(MaterialIcons::icone(u"calendar_today"_s, QColor(Qt::white), 16));
    _chipAu->setObjectName(u"au"_s);
    // Both date chips share _pickDate; the flag says whether the start or the end bound is edited.
    connect(_chipDu, &QPushButton::clicked, this, [this] { _pickDate(true); });
    connect(_chipAu, &QPushButton::clicked, this, [this] { _pickDate(false); });
    ligne1->addWidget(_chipDu);
    ligne1->addWidget(_chipAu);
    _produit = new QComboBox;
    _produit->setObjectName(u"produit"_s);
    // activated fires only on a user choice, not when majFiltres calls setCurrentIndex, so
    // refilling the box never triggers a reload. "Tous les produits" carries no data, and its
    // invalid QVariant maps to no product filter.
    connect(_produit, &QComboBox::activated, this, [this](int i) {
        const QVariant id = _produit->itemData(i);
        setProduit(id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt);
    });
    ligne1->addWidget(_produit, 1);
    _reset = new QPushButton(u"✕"_s);
    _reset->setObjectName(u"reset"_s);
    _reset->setToolTip(u"Réinitialiser les filtres"_s);
    _reset->setStyleSheet(u"color: #C0392B; background: #FDECEA; border-radius: 12px; "
                          "min-width: 24px; min-height: 24px;"_s);
    connect(_reset, &QPushButton::clicked, this, &MouvementsTab::_resetFiltres);
    ligne1->addWidget(_reset);
    _exporter = new QPushButton(u"Exporter"_s);
    _exporter->setObjectName(u"exporter"_s);
    connect(_exporter, &QPushButton::clicked, this, &MouvementsTab::_exporterPdf);
    _imprimer = new QPushButton(u"Imprimer"_s);
    _imprimer->setObjectName(u"imprimer"_s);
    connect(_imprimer, &QPushButton::clicked, this, &MouvementsTab::_imprimerListe);
    ligne1->addWidget(_exporter);
    ligne1->addWidget(_imprimer);
    racine->addLayout(ligne1);

    auto *defile = new QScrollArea;
    defile->setFrameShape(QFrame::NoFrame);
    defile->setWidgetResizable(true);
    // Fixed to one chip row; the chips scroll sideways when they do not fit.
    defile->setFixedHeight(44);
    defile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *chips = new QWidget;
    auto *ligne2 = new QHBoxLayout(chips);
    ligne2->setContentsMargins(0, 0, 0, 0);
    for (const TypeMouvement &t : typesMouvement()) {
        // "Tout" has no key and takes a fixed navy colour. The other chips reuse their type's
        // colour, and "Ajustements" gets the grey default.
        const QColor couleur = t.cle ? apparence(*t.cle).couleur : QColor(0x1A3A5C);
        auto *c = new FiltreChip([couleur] { return couleur; });
        c->setText(t.libelle);
        c->setCheckable(true);
        // Gives names such as "type_tout" and "type_entree", built from the key.
        c->setObjectName(u"type_"_s + t.cle.value_or(u"tout"_s));
        // Each chip captures its own key; toucherType decides whether that key turns the filter on
        // or off.
        connect(c, &QPushButton::clicked, this, [this, cle = t.cle] { toucherType(cle); });
        _chips << c;
        ligne2->addWidget(c);
    }
    ligne2->addStretch();
    defile->setWidget(chips);
    racine->addWidget(defile);

    // Page 0 is the empty-state label and page 1 is the table; majListe chooses between them by
    // index.
    _corps = new QStackedWidget;
    _vide = new QLabel(u"Aucun mouvement"_s);
    _vide->setObjectName(u"vide"_s);
    _vide->setAlignment(Qt::AlignCenter);
    _corps->addWidget(_vide);
    // Columns: type icon, descriptive text (stretched) and the right-aligned quantity block.
    _liste = new QTableWidget(0, 3);
    _liste->setObjectName(u"listeMouvements"_s);
    _liste->horizontalHeader()->hide();
    _liste->verticalHeader()->hide();
    _liste->setShowGrid(false);
    _liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _liste->setSelectionMode(QAbstractItemView::NoSelection);
    _liste->setAlternatingRowColors(true);
    _liste->setColumnWidth(0, 44);
    _liste->setIconSize(QSize(26, 26));
    _liste->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    _liste->setColumnWidth(2, 220);
    _corps->addWidget(_liste);
    racine->addWidget(_corps, 1);
    _pied = new QLabel;
    _pied->setObjectName(u"pied"_s);
    _pied->setTextFormat(Qt::RichText);
    racine->addWidget(_pied);
}

// Refreshes only the product box; the journal is not read again.
void MouvementsTab::setProduits(const QList<StockProduit> &produits) {
    _produits = produits;
    majFiltres();
}

void MouvementsTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Loaded when first shown, not with the stock screen.
    if (!_charge) {
        _charge = true;
        _charger();
    }
}

void MouvementsTab::_charger() {
    // Also set here, so a filter changed before the first show counts as a read and relire works
    // afterwards.
    _charge = true;
    FiltreMouvements f;
    if (_du)
        f.debut = _du->toString(u"yyyy-MM-dd"_s);
    if (_au)
        f.fin = _au->toString(u"yyyy-MM-dd"_s);
    f.type = _type;
    f.produitId = _produitId;
    // If the tab is destroyed during the read, moi turns null and the method returns before
    // touching any member.
    QPointer<MouvementsTab> moi(this);
    const auto lus = _service.getMouvements(f);
    if (!moi)
        return;
    // _echec keeps the read's message, which majListe hands to the empty state; majFiltres runs
    // first so the export buttons follow the new rows.
    _mouvements = lus.ouVide();
    _echec = lus.message;
    majFiltres();
    majListe();
}

void MouvementsTab::relire() {
    if (_charge)
        _charger();
}

void MouvementsTab::majFiltres() {
    _chipDu->setText((_du ? _du->toString(u"dd/MM/yyyy"_s) : u"Du"_s));
    _chipAu->setText((_au ? _au->toString(u"dd/MM/yyyy"_s) : u"Au"_s));
    _chipDu->setProperty("actif", _du.has_value());
    _chipAu->setProperty("actif", _au.has_value());
    // The box is rebuilt from _produits on every call, so its items always mirror the latest
    // product list.
    _produit->clear();
    _produit->addItem(u"Tous les produits"_s);
    for (const StockProduit &p : std::as_const(_produits))
        _produit->addItem(p.nom, p.id);
    // Index 0 is "Tous les produits" when no product is chosen; findData gives -1 when the chosen
    // id is absent.
    int i = _produitId ? _produit->findData(*_produitId) : 0;
    if (i < 0) {
        // The products could not be read again (or no longer hold it): the chosen one keeps
        // its name, so the box never says "all products" while the list holds one.
        _produit->addItem(_produitNom, *_produitId);
        // For example, a filter on id 7 after a failed product read: the box holds only "Tous les
        // produits", findData returns -1, and an item with the saved name and id 7 is appended at
        // index 1 and selected.
        i = _produit->count() - 1;
    }
    _produit->setCurrentIndex(i);
    // Records the shown name so that a later failed read can reuse it.
    if (_produitId)
        _produitNom = _produit->itemText(i);
    // Only dates and product show the reset button; a type filter alone does not, although
    // _resetFiltres clears it too.
    _reset->setVisible(_du || _au || _produitId);
    for (int k = 0; k < _chips.size(); ++k)
        _chips[k]->setChecked(typesMouvement()[k].cle == _type);
    // Both buttons stay disabled on an empty list, so an empty journal is never printed or saved.
    _exporter->setEnabled(!_mouvements.isEmpty());
    _imprimer->setEnabled(!_mouvements.isEmpty());
}

void MouvementsTab::majListe() {
    _liste->setRowCount(static_cast<int>(_mouvements.size()));
    for (int i = 0; i < _mouvements.size(); ++i) {
        const StockMouvement &m = _mouvements[i];
        const Apparence a = apparence(m.type);
        auto *icone = new QTableWidgetItem;
        icone->setIcon(MaterialIcons::icone(a.icone, a.couleur, 26));
        // Middle cell, one line each: product name, then motif and reference joined by " · " when
        // either is present, then the stock before and after.
        QStringList milieu{m.produitNom};
        QStringList details;
        for (const QString &d : {m.motif, m.reference})
            if (!d.isEmpty())
                details << d;
        if (!details.isEmpty())
            milieu << details.join(u" · "_s);
        // The stock line is skipped only when both values are 0 or below; "0 → 12" still shows.
        if (m.stockAvant > 0 || m.stockApres > 0)
            milieu << u"%1 → %2 %3"_s.arg(FormatQuantite::groupe(m.stockAvant),
                                          FormatQuantite::groupe(m.stockApres), m.produitUnite);
        auto *centre = new QTableWidgetItem(milieu.join(u'\n'));
        // The sign comes from estEntree, not from the quantity, and the colour comes from the
        // type.
        QStringList droite{(m.estEntree() ? u"+"_s : u"-"_s) + FormatQuantite::groupe(m.quantite) +
                           u' ' + m.produitUnite};
        const QDateTime d = lireDate(m.createdAt);
        // An unparsable createdAt is shown as stored rather than dropped.
        droite << (d.isValid() ? d.toString(u"dd/MM/yyyy HH:mm"_s) : m.createdAt);
        if (!m.userNom.trimmed().isEmpty())
            droite << m.userNom;
        auto *qte = new QTableWidgetItem(droite.join(u'\n'));
        qte->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        qte->setForeground(a.couleur);
        QFont gras = qte->font();
        gras.setBold(true);
        qte->setFont(gras);
        _liste->setItem(i, 0, icone);
        _liste->setItem(i, 1, centre);
        _liste->setItem(i, 2, qte);
        // 24 pixels plus 16 per line of the taller cell: a three-line cell gives 72.
        _liste->setRowHeight(i, 24 + 16 * static_cast<int>(std::max(milieu.size(), droite.size())));
    }
    _corps->setCurrentIndex(_mouvements.isEmpty() ? 0 : 1);
    // _echec goes along with the empty text, so a failed read is told apart from a journal with no
    // rows.
    EtatVide::afficher(_vide, u"Aucun mouvement"_s, _echec);
    _pied->setVisible(!_mouvements.isEmpty());
    // The footer is given as a function of the theme rather than as fixed text, so the colours
    // follow the theme.
    SuiviTheme::texte(_pied, [this](const AppTheme &t) { return textePied(t); });
}

QString MouvementsTab::textePied(const AppTheme &theme) const {
    // Total first, then a coloured badge for each of the four counted types, skipping zero counts.
    // For example, 2 entries and 1 exit give "3 mouvements   2 entrées   1 sortie". "défectueux"
    // is not pluralised.
    QStringList t{pluriel(static_cast<int>(_mouvements.size()), u"mouvement"_s)};
    auto badge = [&](int n, const QString &texte, const QString &type) {
        if (n > 0)
            t << TexteRiche::encre(theme, apparence(type).couleur, texte, u"font-weight:bold"_s);
    };
    badge(_nbEntrees(), pluriel(_nbEntrees(), u"entrée"_s), u"entree"_s);
    badge(_nbSorties(), pluriel(_nbSorties(), u"sortie"_s), u"sortie"_s);
    badge(_nbDefectueux(), QString::number(_nbDefectueux()) + u" défectueux"_s, u"defectueux"_s);
    badge(_nbInventaires(), pluriel(_nbInventaires(), u"inventaire"_s), u"inventaire"_s);
    return t.join(u"   "_s);
}

int MouvementsTab::compter(const QString &type) const {
    // Exact match on the stored type: transfers and adjustments appear only in the total.
    return static_cast<int>(std::count_if(_mouvements.cbegin(), _mouvements.cend(),
                                          [&](const StockMouvement &m) { return m.type == type; }));
}
int MouvementsTab::_nbEntrees() const {
    return compter(u"entree"_s);
}
int MouvementsTab::_nbSorties() const {
    return compter(u"sortie"_s);
}
int MouvementsTab::_nbDefectueux() const {
    return compter(u"defectueux"_s);
}
int MouvementsTab::_nbInventaires() const {
    return compter(u"inventaire"_s);
}

// Clears all four filters, the type included, and reads the journal again.
void MouvementsTab::_resetFiltres() {
    _du.reset();
    _au.reset();
    _produitId.reset();
    _type.reset();
    _charger();
}

void MouvementsTab::setPeriode(std::optional<QDate> du, std::optional<QDate> au) {
    _du = du;
    _au = au;
    _charger();
}

void MouvementsTab::setProduit(std::optional<int> produitId) {
    _produitId = produitId;
    _produitNom.clear();
    if (produitId)
        for (const StockProduit &p : std::as_const(_produits))
            if (p.id == *produitId)
                _produitNom = p.nom;
    _charger();
}

void MouvementsTab::toucherType(const std::optional<QString> &type) {
    // Tapping the selected chip clears the filter. "Tout" passes nullopt, which leaves no filter
    // in either branch.
    _type = (_type == type) ? std::nullopt : type;
    _charger();
}

void MouvementsTab::_pickDate(bool debut) {
    const QDate aujourdhui = QDate::currentDate();
    // The start bound defaults to 30 days back and the end bound to today; the latest pickable day
    // is tomorrow (now plus 86400 s).
    const QDate courante = debut ? _du.value_or(aujourdhui.addDays(-30)) : _au.value_or(aujourdhui);
    QPointer<MouvementsTab> moi(this);
    const std::optional<QDate> jour =
        choisirDate(courante, QDateTime::currentDateTime().addSecs(86400).date());
    // A cancelled dialog gives nullopt and leaves the filters and the list untouched.
    if (!moi || !jour)
        return;
    (debut ? _du : _au) = *jour;
    _charger();
}

MouvementsPdfArgs MouvementsTab::_argsPdf(const ConfigCave &cave) const {
    MouvementsPdfArgs a;
    a.config = cave;
    a.mouvements = _mouvements;
    a.du = _du;
    a.au = _au;
    // The product and type labels are filled only while their filters are set; otherwise they stay
    // empty, which the printout reads as no filter.
    if (_produitId)
        a.produit = _produitNom;
    if (_type) {
        a.filtreType = true;
        for (const TypeMouvement &t : typesMouvement())
            if (t.cle == _type)
                a.libelleType = t.libelle;
    }
    return a;
}

QByteArray MouvementsTab::_genererPdf(const ConfigCave &cave, const QString &format,
                                      bool paysage) const {
    return pdfMouvements(_argsPdf(cave), format, paysage);
}

void MouvementsTab::_imprimerListe() {
    // The rows listed when the user asked: a reload while the document is built or
    // previewed changes nothing in it.
    MouvementsPdfArgs args = _argsPdf(ConfigCave());
    QPointer<MouvementsTab> moi(this);
    const QString choix =
        _document->choisir(u"Choisissez une action :"_s, u"Imprimer les mouvements"_s);
    // An empty choice means the dialog was dismissed.
    if (choix.isEmpty() || !moi)
        return;
    const std::optional<ConfigCave> lue = ConfigImpression::lue(this, _parametres.lireConfig());
    // With no print config there is nothing to print, so the action stops silently.
    if (!lue)
        return;
    args.config = *lue;
    DocumentImprimable d = documentMouvements(args);
    d.titre = u"Aperçu — Mouvements de stock"_s;
    d.apercu.copie = OptionsApercu::Copie::Aucune;
    // Only "imprimer" prints; any other non-empty choice opens the preview.
    if (choix == u"imprimer"_s)
        _document->imprimer(d);
    else
        _document->apercu(d);
}

void MouvementsTab::_exporterPdf() {
    // Unlike printing, there is no action dialog, and the rows are copied only once the config has
    // been read.
    const std::optional<ConfigCave> lue = ConfigImpression::lue(this, _parametres.lireConfig());
    if (!lue)
        return;
    const DocumentImprimable d = documentMouvements(_argsPdf(*lue));
    _document->enregistrer(d, d.nomFichier + u".pdf"_s);
}
