/*
 * Shows the current stock: a toolbar with search, category and counting chips, a selection bar
 * shown in selection mode, and a table reading a filter proxy over ProduitsStockModel, drawn by
 * ProduitsStockDelegate. Data comes in through setDonnees. Saves, deletions and sell-short toggles
 * go out through the rappels callbacks, and the tab changes no product itself. majVue is the one
 * refresh point for rights, selection texts, chips, header boxes, selection shading and column
 * widths, so each change of selection or mode ends with it. An edit row of index widgets sits over
 * one table row and is put back after each reset, layout change, row insertion or criteria change.
 */
#include "stock_actuel_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/config_impression.h"
#include "core/utils/lecture.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/disposition_barre.h"
#include "core/widgets/entete_cases.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/filtre_chip.h"
#include "dialog_tracabilite.h"
#include "ligne_edition_produit.h"
#include "nouveau_produit_screen.h"
#include "produits_stock_delegate.h"
#include "produits_stock_model.h"
#include "screens/stock/categories_produit.h"
#include "screens/stock/stock_liste_pdf.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/parametres/parametres_service.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The chip and selection bar green, the same value the model uses.
const QColor kVert(0x27AE60);
// Controls of the toolbar, one height.
constexpr int kHauteurControles = 34;
// Base widths of the columns, selection first; the table grows them up to 1600 in all.
// The sell-short column is wider, and the actions' narrower, than the base widths the
// shop's earlier screen used: "découverte" must fit its heading whole.
constexpr int kLargeurs[ProduitsStockModel::NbColonnes] = {40,  230, 145, 105, 80, 110,
                                                           100, 100, 100, 86,  76};
// Upper bound, in pixels, of the table's total column width.
constexpr int kLargeurMax = 1600;

// pluriel(1, "alerte") gives "1 alerte", pluriel(2, "alerte") gives "2 alertes"; zero takes no
// "s".
QString pluriel(int n, const QString &mot) {
    return u"%1 %2%3"_s.arg(n).arg(mot, n >= 2 ? u"s"_s : QString());
}

} // namespace

StockActuelTab::StockActuelTab(AuthService &auth, ParametresService &parametres,
                               RappelsStockActuel rappels, QWidget *parent)
    : QWidget(parent), _auth(auth), _parametres(parametres), _rappels(std::move(rappels)),
      _model(new ProduitsStockModel(this)), _filtre(new ProduitsStockFiltre(_model, this)),
      _delegate(new ProduitsStockDelegate(this)), _entete(new EnteteCases(this)),
      _document(new ActionDocument(this)) {
    // Both dialogs go through replaceable function members, called wherever the tab asks.
    demanderTracabilite = [this] { return DialogTracabilite::demander(this); };
    confirmer = [this](const DialogConfirmation::Question &q) {
        return DialogConfirmation::demander(this, q);
    };
    // The model reads _selection in place, so each change must be followed by majVue, which calls
    // selectionModifiee.
    _model->setSelection(&_selection);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(16, 12, 16, 12);
    racine->setSpacing(10);
    racine->addWidget(construireBarre());
    racine->addWidget(construireBarreSelection());
    construireTable();
    racine->addWidget(_table, 1);

    // The box only asks; its tick follows the data the host loads next.
    connect(_model, &ProduitsStockModel::decouvertDemande, this, [this](int id, bool v) {
        if (_rappels.onToggleDecouvert)
            _rappels.onToggleDecouvert(id, v);
    });
    connect(_model, &ProduitsStockModel::selectionDemandee, this,
            &StockActuelTab::_toggleSelection);
    connect(_delegate, &ProduitsStockDelegate::caseCliquee, this,
            [this](const QModelIndex &i) { _model->basculerCase(_filtre->mapToSource(i)); });
    connect(_delegate, &ProduitsStockDelegate::modifierDemande, this, [this](int id) {
        // Looked up by id rather than row, so filtering changes nothing; an id no longer loaded is
        // ignored.
        const int l = _model->ligneDe(id);
        if (l >= 0)
            _startEditing(_model->produit(l));
    });
    connect(_delegate, &ProduitsStockDelegate::supprimerDemande, this, [this](int id) {
        const int l = _model->ligneDe(id);
        if (l >= 0 && _rappels.onSupprimer)
            _rappels.onSupprimer(_model->produit(l), false);
    });
    connect(_entete, &EnteteCases::caseBasculee, this, [this](int section, bool coche) {
        // The sell-short heading box asks for every product at once, filtered out or not.
        if (section == ProduitsStockModel::Decouvert) {
            if (_rappels.onTousDecouvert)
                _rappels.onTousDecouvert(coche);
            return;
        }
        // The selection heading box adds or removes only the filtered rows and leaves hidden
        // selected rows as they are; removeAll then append keeps each id once.
        for (const StockProduit &p : _filtres()) {
            _selection.removeAll(p.id);
            if (coche)
                _selection.append(p.id);
        }
        majVue();
    });
    majVue();
}

StockActuelTab::~StockActuelTab() = default;

QWidget *StockActuelTab::construireBarre() {
    auto *barre = new QWidget(this);
    auto *l = new DispositionBarre(barre, 8);
    l->setHauteurControles(kHauteurControles);

    _recherche = new QLineEdit(barre);
    _recherche->setObjectName(u"recherche"_s);
    _recherche->setPlaceholderText(u"Rechercher une boisson…"_s);
    _recherche->addAction(MaterialIcons::icone(u"search"_s, MaterialIcons::Teinte::Discret, 20),
                          QLineEdit::LeadingPosition);
    _recherche->setClearButtonEnabled(true);
    // Wide enough for its whole hint; it takes the free room of its line up to its maximum.
    _recherche->setMinimumWidth(
        _recherche->fontMetrics().horizontalAdvance(_recherche->placeholderText()) + 64);
    _recherche->setMaximumWidth(320);
    _recherche->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(_recherche, &QLineEdit::textChanged, this, [this] { appliquerCriteres(); });

    _categorie = new QComboBox(barre);
    _categorie->setObjectName(u"categorie"_s);
    _categorie->setToolTip(u"Catégorie"_s);
    _categorie->addItem(u"Toutes catégories"_s);
    // Index 0 carries no data and means every category; appliquerCriteres treats only an index
    // above 0 as a filter.
    for (const auto &[code, libelle] : CategoriesProduit::liste())
        _categorie->addItem(libelle, code);
    connect(_categorie, &QComboBox::currentIndexChanged, this, [this] { appliquerCriteres(); });

    _chipAlerte = new FiltreChip([] { return AppTheme::current().error; }, barre);
    _chipAlerte->setObjectName(u"chipAlerte"_s);
    _chipRupture = new FiltreChip([] { return AppTheme::current().neutral; }, barre);
    _chipRupture->setObjectName(u"chipRupture"_s);
    _chipEnStock = new FiltreChip([] { return kVert; }, barre);
    _chipEnStock->setObjectName(u"chipEnStock"_s);
    for (FiltreChip *c : {_chipAlerte, _chipRupture, _chipEnStock})
        connect(c, &QPushButton::toggled, this, [this] { appliquerCriteres(); });
    _nbBoissons = new QLabel(barre);
    _nbBoissons->setObjectName(u"nbBoissons"_s);
    _nbBoissons->setProperty("role", "muted");

    _nouveau =
        new QPushButton(MaterialIcons::icone(u"add"_s, MaterialIcons::Teinte::SurPrimaire, 18),
                        u"Nouveau produit"_s, barre);
    _nouveau->setObjectName(u"nouveauProduit"_s);
    connect(_nouveau, &QPushButton::clicked, this, &StockActuelTab::_ouvrirNouveauProduit);
    _imprimer = new QPushButton(MaterialIcons::icone(u"print"_s, MaterialIcons::Teinte::Accent, 18),
                                u"Imprimer"_s, barre);
    _imprimer->setObjectName(u"imprimer"_s);
    _imprimer->setProperty("variant", "outlined");
    connect(_imprimer, &QPushButton::clicked, this, &StockActuelTab::_imprimerListe);
    _boutonSelection = new QPushButton(barre);
    _boutonSelection->setObjectName(u"selection"_s);
    connect(_boutonSelection, &QPushButton::clicked, this, &StockActuelTab::_toggleModeSelection);

    for (QWidget *w : std::initializer_list<QWidget *>{_recherche, _categorie, _chipAlerte,
                                                       _chipRupture, _chipEnStock, _nbBoissons})
        l->ajouterGauche(w);
    for (QWidget *w : std::initializer_list<QWidget *>{_nouveau, _imprimer, _boutonSelection})
        l->ajouterDroite(w);
    return barre;
}

QWidget *StockActuelTab::construireBarreSelection() {
    _barreSelection = new QFrame(this);
    _barreSelection->setObjectName(u"barreSelection"_s);
    QColor teinte = kVert;
    teinte.setAlphaF(0.10);
    // The bar's tint is the green at 10% opacity, written as ARGB hex into the style sheet.
    _barreSelection->setStyleSheet(
        u"QFrame#barreSelection { background: %1; border-radius: 8px; }"_s.arg(
            teinte.name(QColor::HexArgb)));
    auto *l = new QHBoxLayout(_barreSelection);
    l->setContentsMargins(12, 6, 12, 6);
    _nbSelection = new QLabel(_barreSelection);
    _nbSelection->setObjectName(u"nbSelection"_s);
    _toutSelectionner = new QPushButton(_barreSelection);
    _toutSelectionner->setObjectName(u"toutSelectionner"_s);
    _toutSelectionner->setProperty("variant", "text");
    auto *aucun = new QPushButton(u"Désélectionner tout"_s, _barreSelection);
    aucun->setObjectName(u"deselectionner"_s);
    aucun->setProperty("variant", "text");
    _supprimerSelectionBouton = new QPushButton(_barreSelection);
    _supprimerSelectionBouton->setObjectName(u"supprimerSelection"_s);
    _supprimerSelectionBouton->setProperty("variant", "danger");
    l->addWidget(_nbSelection);
    l->addWidget(_toutSelectionner);
    l->addWidget(aucun);
    l->addStretch();
    l->addWidget(_supprimerSelectionBouton);
    // Replaces the whole selection with the filtered rows, dropping ids selected under earlier
    // filters.
    connect(_toutSelectionner, &QPushButton::clicked, this, [this] {
        _selection.clear();
        for (const StockProduit &p : _filtres())
            _selection.append(p.id);
        majVue();
    });
    connect(aucun, &QPushButton::clicked, this, [this] {
        _selection.clear();
        majVue();
    });
    connect(_supprimerSelectionBouton, &QPushButton::clicked, this,
            &StockActuelTab::_confirmerSupprimerSelection);
    return _barreSelection;
}

void StockActuelTab::construireTable() {
    _table = new QTableView(this);
    _table->setObjectName(u"tableStock"_s);
    // The header is an EnteteCases, whose heading boxes in the selection and sell-short columns
    // drive caseBasculee above.
    _table->setHorizontalHeader(_entete);
    _table->setModel(_filtre);
    _table->setItemDelegate(_delegate);
    _table->setAlternatingRowColors(true);
    // No view selection or editors: clicks reach the delegate, and editing uses index widgets
    // placed by placerEdition.
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setShowGrid(false);
    _table->setWordWrap(false);
    _table->setTextElideMode(Qt::ElideRight);
    _table->setIconSize(QSize(18, 18));
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setProperty("separateurs", true);
    _etatVide = EtatVide::installer(_table, u"Aucun produit"_s);
    QHeaderView *v = _table->verticalHeader();
    v->hide();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setDefaultSectionSize(56);
    _entete->setFixedHeight(60);
    _entete->setSectionResizeMode(QHeaderView::Fixed);
    _entete->setHighlightSections(false);
    _entete->setDefaultAlignment(Qt::AlignCenter);
    // Hidden until selection mode; majVue shows or hides it at each refresh.
    _table->setColumnHidden(ProduitsStockModel::Selection, true);
    // Viewport resizes reach eventFilter, which rescales the columns.
    _table->viewport()->installEventFilter(this);
    // The editor's widgets go with a reset of the rows; put them back over the edited row.
    connect(_filtre, &QAbstractItemModel::modelReset, this, &StockActuelTab::placerEdition);
    connect(_filtre, &QAbstractItemModel::layoutChanged, this, &StockActuelTab::placerEdition);
    connect(_filtre, &QAbstractItemModel::rowsInserted, this, &StockActuelTab::placerEdition);
}

void StockActuelTab::setDonnees(const QList<StockProduit> &produits,
                                const QList<Emballage> &emballages, const QString &echec,
                                const QString &echecEmballages) {
    _emballages = emballages;
    _echecEmballages = echecEmballages;
    // Products listed without the packaging types would read as holding none: either read
    // failing, the tab says why in place of its rows.
    _echec = Lecture::premierEchec({echec, echecEmballages});
    _etatVide->setEchec(_echec);
    // An open edit row receives the new packaging list, even when a read failed.
    if (_edition)
        _edition->setEmballages(emballages);
    _model->setDonnees(_echec.isEmpty() ? produits : QList<StockProduit>(), emballages);
    majVue();
}

void StockActuelTab::setCriteres(const ProduitsStockFiltre::Criteres &c) {
    // Blockers keep each of the five setters from filtering the table on its own; one
    // appliquerCriteres runs at the end.
    const QSignalBlocker b1(_recherche), b2(_categorie), b3(_chipAlerte), b4(_chipRupture),
        b5(_chipEnStock);
    _recherche->setText(c.recherche);
    // A category code missing from the list makes findData return -1, which qMax turns into 0,
    // every category.
    _categorie->setCurrentIndex(c.categorie ? qMax(0, _categorie->findData(*c.categorie)) : 0);
    _chipAlerte->setChecked(c.alerte);
    _chipRupture->setChecked(c.rupture);
    _chipEnStock->setChecked(c.enStock);
    appliquerCriteres();
}

void StockActuelTab::appliquerCriteres() {
    ProduitsStockFiltre::Criteres c;
    c.recherche = _recherche->text();
    if (_categorie->currentIndex() > 0)
        c.categorie = _categorie->currentData().toString();
    c.alerte = _chipAlerte->isChecked();
    c.rupture = _chipRupture->isChecked();
    c.enStock = _chipEnStock->isChecked();
    _filtre->setCriteres(c);
    // Changing the criteria moves rows, so the edit row is put back before the refresh.
    placerEdition();
    majVue();
}

// Products in the proxy's row order, which is the model's order.
QList<StockProduit> StockActuelTab::_filtres() const {
    QList<StockProduit> out;
    for (int l : _filtre->lignesFiltrees())
        out.append(_model->produit(l));
    return out;
}

// Over every loaded product, not only the filtered ones; an empty list leaves the heading box
// unticked.
bool StockActuelTab::_tousDecouvert() const {
    const QList<StockProduit> &p = _model->produits();
    return !p.isEmpty() && std::all_of(p.cbegin(), p.cend(),
                                       [](const StockProduit &x) { return x.venteADecouvert; });
}

void StockActuelTab::majChips() {
    // Counts over all loaded products, whatever the filters.
    int alertes = 0, ruptures = 0;
    const QList<StockProduit> &produits = _model->produits();
    for (const StockProduit &p : produits) {
        alertes += ProduitsStockModel::enAlerte(p) ? 1 : 0;
        ruptures += ProduitsStockModel::enRupture(p) ? 1 : 0;
    }
    const int total = static_cast<int>(produits.size());
    // A failed read counts nothing.
    _chipAlerte->setText(pluriel(alertes, u"alerte"_s));
    _chipAlerte->setVisible(alertes > 0 && _echec.isEmpty());
    _chipRupture->setText(pluriel(ruptures, u"rupture"_s));
    _chipRupture->setVisible(ruptures > 0 && _echec.isEmpty());
    // "In stock" is the total less the alerts, the same split the filter's enStock test uses.
    _chipEnStock->setText(Lecture::compte(_echec, u"%1 en stock"_s.arg(total - alertes)));
    _nbBoissons->setText(Lecture::compte(_echec, pluriel(total, u"boisson"_s)));
}

void StockActuelTab::majEntete() {
    const QList<StockProduit> f = _filtres();
    // Ticked only when every shown row is selected; no shown row leaves it unticked.
    const bool tous =
        !f.isEmpty() && std::all_of(f.cbegin(), f.cend(), [this](const StockProduit &p) {
            return _selection.contains(p.id);
        });
    _entete->setCase(ProduitsStockModel::Selection, tous);
    _entete->setCase(ProduitsStockModel::Decouvert, _tousDecouvert());
}

void StockActuelTab::majVue() {
    // The rights are read at each redraw: an administrator may change them meanwhile.
    _nouveau->setVisible(_auth.hasSousAccess(SousDroit::StockNouveauProduit));
    _imprimer->setVisible(_auth.hasSousAccess(SousDroit::StockImprimerListe));
    _boutonSelection->setVisible(_auth.hasSousAccess(SousDroit::StockSelectionMultiple));
    _delegate->setActions(_auth.hasSousAccess(SousDroit::StockModifierProduit),
                          _auth.hasSousAccess(SousDroit::StockSupprimerProduit));
    _imprimer->setEnabled(_filtre->rowCount() > 0);

    const char *variante = _modeSelection ? "outlinedDanger" : "outlined";
    // Style sheets follow a property only at polish time, so the button is re-polished, and only
    // when its variant really changes.
    if (_boutonSelection->property("variant").toString() != QLatin1String(variante)) {
        _boutonSelection->setProperty("variant", variante);
        _boutonSelection->style()->unpolish(_boutonSelection);
        _boutonSelection->style()->polish(_boutonSelection);
    }
    _boutonSelection->setText(_modeSelection ? u"Annuler sélection"_s : u"Sélection"_s);
    _boutonSelection->setIcon(
        _modeSelection ? MaterialIcons::icone(u"close"_s, MaterialIcons::Teinte::Erreur, 18)
                       : MaterialIcons::icone(u"checklist"_s, MaterialIcons::Teinte::Accent, 18));
    _barreSelection->setVisible(_modeSelection);
    const int k = static_cast<int>(_selection.size());
    // The count covers every selected id, filtered out or not.
    _nbSelection->setText(u"%1 sélectionné(s)"_s.arg(k));
    _toutSelectionner->setText(u"Tout sélectionner (%1 filtrés)"_s.arg(_filtre->rowCount()));
    _supprimerSelectionBouton->setText(u"Supprimer la sélection (%1)"_s.arg(k));
    _supprimerSelectionBouton->setVisible(k > 0);
    _table->setColumnHidden(ProduitsStockModel::Selection, !_modeSelection);
    majChips();
    majEntete();
    _model->selectionModifiee();
    // Widths come last, because the selection column's visibility may have changed just above.
    majLargeurs();
}

void StockActuelTab::majLargeurs() {
    int base = 0;
    // Only visible columns count: all but the selection column sum to 1132.
    for (int c = 0; c < ProduitsStockModel::NbColonnes; ++c)
        if (!_table->isColumnHidden(c))
            base += kLargeurs[c];
    const int dispo = _table->viewport()->width();
    // The total is clamped between the base sum and kLargeurMax. A 1400 px viewport scales by
    // 1400/1132, so the name column grows from 230 to 284; a 900 px one keeps scale 1 and the
    // table scrolls sideways; anything past 1600 scales by 1600/1132.
    const double echelle = static_cast<double>(qBound(base, dispo, kLargeurMax)) / base;
    for (int c = 0; c < ProduitsStockModel::NbColonnes; ++c)
        _table->setColumnWidth(c, qRound(kLargeurs[c] * echelle));
}

bool StockActuelTab::eventFilter(QObject *watched, QEvent *event) {
    // The columns follow the room the table really has, once its scroll bars are placed.
    if (watched == _table->viewport() && event->type() == QEvent::Resize)
        majLargeurs();
    return QWidget::eventFilter(watched, event);
}

void StockActuelTab::_toggleSelection(int id, bool selectionne) {
    _selection.removeAll(id);
    // removeAll before append keeps each id at most once.
    if (selectionne)
        _selection.append(id);
    majVue();
}

void StockActuelTab::_toggleModeSelection() {
    _modeSelection = !_modeSelection;
    // Entering or leaving selection mode empties the selection; entering also closes any edit row.
    _selection.clear();
    if (_modeSelection)
        _cancelEditing();
    majVue();
}

void StockActuelTab::_confirmerSupprimerSelection() {
    const int k = static_cast<int>(_selection.size());
    const QString s = k >= 2 ? u"s"_s : QString();
    DialogConfirmation::Question q;
    q.titre = u"Confirmer la suppression"_s;
    q.texte =
        u"Supprimer %1 boisson%2 sélectionnée%2 ?\nCette action est irréversible."_s.arg(k).arg(s);
    q.oui = u"Supprimer"_s;
    q.ton = DialogConfirmation::Ton::Danger;
    if (confirmer(q))
        _supprimerSelection();
}

void StockActuelTab::_supprimerSelection() {
    // The ids are copied first, since each deletion may reload the screen. moi turns null if a
    // callback destroyed the tab, and then nothing more touches it.
    const QList<int> ids = _selection;
    QPointer<StockActuelTab> moi(this);
    for (int id : ids) {
        // The screen reloads after each deletion: look the product up in the fresh list.
        const int l = _model->ligneDe(id);
        // Ids no longer loaded are skipped, as is every id when no delete callback is set.
        if (l < 0 || !_rappels.onSupprimer)
            continue;
        _rappels.onSupprimer(_model->produit(l), true);
        if (!moi)
            return;
    }
    // Emptied only after the loop, once every id has been tried.
    _selection.clear();
    majVue();
}

void StockActuelTab::_ouvrirNouveauProduit() {
    DialogCadre d(this);
    d.setObjectName(u"dialogNouveauProduit"_s);
    d.setWindowTitle(u"Nouveau produit"_s);
    d.setFermeAuClicExterieur(true);
    // 640 × 560, never beyond the window less a margin.
    const QSize fenetre = window()->size() - QSize(32, 32);
    // A 600 × 500 window gives a 568 × 468 dialog; a large one gives 640 × 560.
    d.resize(qMin(640, fenetre.width()), qMin(560, fenetre.height()));
    auto *l = new QVBoxLayout(&d);
    l->setContentsMargins(0, 0, 0, 0);
    auto *ecran = new NouveauProduitScreen(_emballages, _echecEmballages, _rappels.onSave, &d);
    l->addWidget(ecran);
    connect(ecran, &NouveauProduitScreen::fermer, &d,
            [&d](bool cree) { d.done(cree ? QDialog::Accepted : QDialog::Rejected); });
    // Shown non-modal (a click outside closes it): wait here until it is done.
    QEventLoop boucle;
    connect(&d, &QDialog::finished, &boucle, &QEventLoop::quit);
    d.show();
    // Returns only once the dialog has finished; the dialog and its form are destroyed on leaving
    // this method.
    boucle.exec();
}

std::optional<int> StockActuelTab::editingId() const {
    return _edition ? std::optional<int>(_edition->produitId()) : std::nullopt;
}

void StockActuelTab::_startEditing(const StockProduit &produit) {
    // One edit row at a time: any earlier one is removed first.
    retirerEdition();
    // Compared in lower case; with no role the user is not treated as super administrator, and the
    // edit row is built accordingly.
    const bool superAdmin = _auth.role() && _auth.role()->toLower() == u"super_admin";
    _edition = new LigneEditionProduit(produit, _emballages, superAdmin, this);
    connect(_edition, &LigneEditionProduit::enregistrer, this,
            [this] { _saveEditing(_edition->produitId()); });
    connect(_edition, &LigneEditionProduit::annuler, this, &StockActuelTab::_cancelEditing);
    placerEdition();
    emit editionChangee();
}

void StockActuelTab::_cancelEditing() {
    retirerEdition();
}

void StockActuelTab::retirerEdition() {
    // The index widgets leave every column of the row before the edit row goes.
    if (_ligneEdition.isValid())
        for (int c = 0; c < ProduitsStockModel::NbColonnes; ++c)
            _table->setIndexWidget(_filtre->index(_ligneEdition.row(), c), nullptr);
    _ligneEdition = QPersistentModelIndex();
    if (!_edition)
        return;
    // deleteLater, because this also runs from the edit row's own annuler signal.
    _edition->deleteLater();
    _edition = nullptr;
    emit editionChangee();
}

void StockActuelTab::placerEdition() {
    if (!_edition)
        return;
    // The row is looked up by id each time, since reloads and filters move it. A product gone or
    // filtered out gives an invalid index: its widgets are removed, and the edit row object stays
    // until it is shown again or removed.
    const int source = _model->ligneDe(_edition->produitId());
    const QModelIndex ligne =
        source < 0 ? QModelIndex() : _filtre->mapFromSource(_model->index(source, 0));
    // Nothing to do when the same row still carries its widgets; a reset drops them, which the
    // check on the name cell's widget catches.
    if (_ligneEdition.isValid() && _ligneEdition == ligne &&
        _table->indexWidget(_filtre->index(ligne.row(), ProduitsStockModel::Nom)))
        return;
    if (_ligneEdition.isValid())
        for (int c = 0; c < ProduitsStockModel::NbColonnes; ++c)
            _table->setIndexWidget(_filtre->index(_ligneEdition.row(), c), nullptr);
    _ligneEdition = ligne;
    if (ligne.isValid())
        _edition->installer(_table, ligne.row());
}

void StockActuelTab::_saveEditing(int id) {
    // Skips stale ids, a missing edit row, or a save already running.
    if (!_edition || _edition->produitId() != id || _edition->saving())
        return;
    std::optional<SaisieProduit> s = _edition->lire();
    // An unreadable form or an empty name saves nothing and keeps the row open.
    if (!s || s->nom.isEmpty())
        return;
    // Only a changed stock needs the choice between journalled and direct correction; cancelling
    // it saves nothing, and so does the edit row vanishing while the dialog is open.
    if (const std::optional<double> ecart = _edition->ecartStock()) {
        QPointer<LigneEditionProduit> edition(_edition);
        const std::optional<bool> tracable = demanderTracabilite();
        if (!tracable || !edition)
            return;
        s->ecartStock = ecart;
        s->tracable = tracable;
    }
    QPointer<StockActuelTab> moi(this);
    QPointer<LigneEditionProduit> edition(_edition);
    // The edit row stays in its saving state while the callback runs, synchronously.
    edition->setSaving(true);
    const bool ok = _rappels.onSave && _rappels.onSave(*s).success;
    // The callback may reload the screen or destroy the tab; if the tab or the edit row is gone,
    // nothing more is done.
    if (!moi || !edition)
        return;
    edition->setSaving(false);
    // On success the row closes, but only if it is still the same edit row; on failure it stays
    // open with its entries.
    if (ok && _edition == edition)
        retirerEdition();
}

QString StockActuelTab::criteres() const {
    const ProduitsStockFiltre::Criteres &c = _filtre->criteres();
    return criteresListeStock(c.recherche.isEmpty() ? QString() : c.recherche,
                              c.categorie ? CategoriesProduit::libelle(*c.categorie) : QString(),
                              c.alerte, c.rupture, c.enStock);
}

void StockActuelTab::_imprimerListe() {
    // The list as shown when the user asked: a reload while the document is built or
    // previewed changes nothing in it.
    ListeStockPdfArgs args;
    // A copy of the shown rows, taken before any dialog opens.
    args.produits = _filtres();
    args.emballages = _emballages;
    args.criteres = criteres();
    const int n = static_cast<int>(args.produits.size());
    QString texte = pluriel(n, u"boisson"_s);
    if (!args.criteres.isEmpty())
        texte += u"\n"_s + args.criteres;
    QPointer<StockActuelTab> moi(this);
    const QString choix =
        _document->choisir ? _document->choisir(texte, u"Impression"_s) : QString();
    if (choix.isEmpty() || !moi)
        return;
    // The settings are read once the user has chosen.
    const std::optional<ConfigCave> cave = ConfigImpression::lue(this, _parametres.lireConfig());
    // When no print configuration comes back, nothing is printed.
    if (!cave)
        return;
    args.config = *cave;
    DocumentImprimable d;
    d.titre = u"Aperçu — Stock actuel"_s;
    // The file name carries the day, month, year, hour and minute of this request.
    d.nomFichier = u"StockActuel_"_s + QDateTime::currentDateTime().toString(u"dd-MM-yyyy_HHmm"_s);
    // Any invoice format other than "A5" gives A4.
    d.format = args.config.formatFacture == u"A5" ? u"A5"_s : u"A4"_s;
    d.apercu.choixOrientation = false;
    d.apercu.copie = OptionsApercu::Copie::Enregistrer;
    d.apercu.taille = QSize(960, 720);
    // Built from the copy alone; each build takes a new print time.
    d.construire = [args](const QString &f, bool paysage) {
        ListeStockPdfArgs a = args;
        a.imprimeLe = QDateTime::currentDateTime();
        return construireListeStockPdf(a, f, paysage);
    };
    // "imprimer" prints directly; any other non-empty choice opens the preview.
    if (choix == u"imprimer")
        _document->imprimer(d);
    else
        _document->apercu(d);
}
