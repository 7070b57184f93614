/*
 * Drives the account list screen that the customer and partner screens derive from. construire
 * lays out the title band, the tool bar and a three-page stack (loading, no account, table), then
 * loads. Each load asks the subclass's lire for the rows and hands them to ComptesTableModel,
 * which reapplies the current search and type filter; majVue then picks the page, the count and
 * the no-result label from the model's counts. Column widths are recomputed from the model's
 * natural widths on every view change and on every resize of the screen or of the table's
 * viewport. Edits and deletions check the access right again, then reload and report through a
 * snack bar.
 */
#include "comptes_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/lecture.h"
#include "core/widgets/dialog_choix_impression.h"
#include "core/widgets/disposition_barre.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/indicateur_chargement.h"
#include "core/widgets/snack_bar.h"
#include "screens/clients/comptes_delegate.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Indexes of the stack's pages, in the order construire adds them; majVue selects pages by these
// values, so the two must stay in step.
enum PageVue { PageChargement, PageAucun, PageTable };
}

// The three hooks default to the real dialogs, and a test can replace them after construction. The
// delegate starts with -1 as its type column until charger sets it from the model.
ComptesScreen::ComptesScreen(AuthService *auth, bool avecType, const QString &titre,
                             const QString &aucun, QWidget *parent)
    : QWidget(parent), _auth(auth), _aucun(aucun), _titre(titre),
      _model(new ComptesTableModel(avecType, this)), _delegate(new ComptesDelegate(-1, this)) {
    confirmer = [this](const DialogConfirmation::Question &q) {
        return DialogConfirmation::demander(this, q);
    };
    // Any result other than Accepted, such as a rejection or a closed dialog, counts as not saved.
    executer = [](QDialog &d) { return d.exec() == QDialog::Accepted; };
    choisirImpression = [this](const QString &titre, const QString &texte) {
        return DialogChoixImpression::demander(this, texte, titre);
    };
}

ComptesScreen::~ComptesScreen() = default;

void ComptesScreen::construire() {
    const AppTheme &theme = AppTheme::current();
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *bande = new QLabel(_titre, this);
    bande->setObjectName(u"titre"_s);
    bande->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(bande, [=](const AppTheme &theme) {
        return u"background: %1; color: %2; font-weight: 600; font-size: 13pt; "
               "padding: 12px;"_s.arg(theme.titleBar.name(), theme.titleBarText.name());
    });
    racine->addWidget(bande);

    // One centred row while it fits; on a narrow window the print group, kept whole,
    // goes under the search and the filters.
    auto *zoneBarre = new QWidget(this);
    zoneBarre->setObjectName(u"barreComptes"_s);
    auto *barre = new DispositionBarre(zoneBarre, 10);
    barre->setContentsMargins(16, 10, 16, 10);
    barre->setHauteurControles(34);
    barre->setCentree(true);
    _recherche = new QLineEdit(this);
    _recherche->setObjectName(u"recherche"_s);
    _recherche->setPlaceholderText(u"Rechercher (nom, adresse…)"_s);
    _recherche->addAction(MaterialIcons::icone(u"search"_s, theme.textMuted, 20),
                          QLineEdit::LeadingPosition);
    _recherche->setMinimumWidth(180);
    _recherche->setMaximumWidth(260);
    _recherche->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Every keystroke refilters the model and refreshes the view; the search text itself is kept
    // by the model between loads.
    connect(_recherche, &QLineEdit::textChanged, this, [this] { appliquerFiltre(); });
    barre->ajouterGauche(_recherche);
    // The subclass's filters are added right after the search, so they sit between it and the
    // count.
    ajouterFiltres(barre);
    _compteur = new QLabel(this);
    _compteur->setObjectName(u"compteur"_s);
    SuiviTheme::feuille(_compteur, [=](const AppTheme &theme) {
        return u"color: %1;"_s.arg(theme.textMuted.name());
    });
    barre->ajouterGauche(_compteur);
    _nouveau = new QPushButton(MaterialIcons::icone(u"person_add"_s, theme.onPrimary, 18),
                               u"Nouveau client"_s, this);
    _nouveau->setObjectName(u"nouveau"_s);
    connect(_nouveau, &QPushButton::clicked, this, &ComptesScreen::nouveau);
    barre->ajouterGauche(_nouveau);
    auto *separateur = new QFrame(this);
    separateur->setFrameShape(QFrame::VLine);
    SuiviTheme::feuille(separateur, [=](const AppTheme &theme) {
        return u"color: %1;"_s.arg(theme.border.name());
    });
    barre->ajouterDroite(separateur);
    ajouterImpressions(barre);
    racine->addWidget(zoneBarre);

    // Pages are added in PageVue order: loading, no account, table.
    _pile = new QStackedWidget(this);
    _pile->addWidget(new IndicateurChargement(_pile));

    auto *vide = new QWidget(_pile);
    auto *lv = new QVBoxLayout(vide);
    lv->addStretch();
    auto *icone = new QLabel(vide);
    SuiviTheme::image(icone, [=](const AppTheme &theme) {
        return MaterialIcons::pixmap(u"people"_s, theme.textMuted, 64);
    });
    icone->setAlignment(Qt::AlignCenter);
    _aucunCompte = new QLabel(_aucun, vide);
    _aucunCompte->setObjectName(u"aucunCompte"_s);
    _aucunCompte->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_aucunCompte, [=](const AppTheme &theme) {
        return u"color: %1; font-size: 13pt;"_s.arg(theme.textMuted.name());
    });
    lv->addWidget(icone);
    lv->addWidget(_aucunCompte);
    lv->addStretch();
    _pile->addWidget(vide);

    auto *zone = new QWidget(_pile);
    auto *lz = new QVBoxLayout(zone);
    lz->setContentsMargins(16, 0, 16, 16);
    _table = new QTableView(zone);
    _table->setObjectName(u"tableComptes"_s);
    _table->setModel(_model);
    _table->setItemDelegate(_delegate);
    // The table is read-only, with no selection, edit or focus; its only actions are the context
    // menu and the double click, and both open the row menu.
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setShowGrid(false);
    _table->setWordWrap(false);
    _table->setTextElideMode(Qt::ElideRight);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setContextMenuPolicy(Qt::CustomContextMenu);
    SuiviTheme::feuille(_table, [=](const AppTheme &theme) {
        return u"QTableView { border: 1px solid %1; border-radius: 8px; }"
               "QTableView::item { border-bottom: 1px solid %1; padding: 0 6px; }"_s.arg(
                   theme.border.name());
    });
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are a fixed 50 px and columns are fixed, so only ajusterColonnes sizes them.
    _table->verticalHeader()->setDefaultSectionSize(50);
    _table->horizontalHeader()->setFixedHeight(46);
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->horizontalHeader()->setHighlightSections(false);
    // Packaging headings wrap rather than end in "…".
    _table->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    // Off the rows, indexAt gives an invalid index whose row is -1, which ligne rejects, so a
    // right click on empty space opens nothing.
    connect(_table, &QTableView::customContextMenuRequested, this, [this](const QPoint &pos) {
        menu(_table->viewport()->mapToGlobal(pos), _table->indexAt(pos).row());
    });
    connect(_table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click opens the menu at the middle of the screen rather than at the cursor;
        // before the widget has a size, the point (400, 300) is used.
        const QPoint centre = size().isEmpty() ? QPoint(400, 300) : rect().center();
        menu(mapToGlobal(centre), index.row());
    });
    lz->addWidget(_table);
    // The columns follow the table's own width, which settles after the screen's.
    _table->viewport()->installEventFilter(this);
    // The label is a child of the viewport, not of the stack, so it shows inside the empty table
    // when the search matches nothing; ajusterColonnes keeps it as wide as the viewport.
    _aucunResultat = new QLabel(u"Aucun résultat"_s, _table->viewport());
    _aucunResultat->setObjectName(u"aucunResultat"_s);
    _aucunResultat->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_aucunResultat, [=](const AppTheme &theme) {
        return u"color: %1;"_s.arg(theme.textMuted.name());
    });
    _pile->addWidget(zone);
    racine->addWidget(_pile, 1);

    // majVue shows the loading page at once, and charger(false) keeps it up while reading.
    majVue();
    charger(false);
}

// With silencieux set, the current page stays up during the read, which runs synchronously here;
// the reloads after an edit or a deletion use this default.
void ComptesScreen::charger(bool silencieux) {
    if (!silencieux) {
        _chargement = true;
        majVue();
    }
    QList<LigneCompteEcran> comptes;
    QList<Emballage> emballages;
    _echec = lire(comptes, emballages);
    EtatVide::afficher(_aucunCompte, _aucun, _echec);
    _chargement = false;
    // setDonnees reapplies the stored search and type, so a reload keeps what the user had
    // filtered.
    _model->setDonnees(std::move(comptes), std::move(emballages));
    // The type column's index depends on the number of packagings just loaded, so the delegate is
    // told it after each load.
    _delegate->setColonneType(_model->colonneType());
    majVue();
}

void ComptesScreen::setRecherche(const QString &texte) {
    _recherche->setText(texte);
}

QString ComptesScreen::compteur() const {
    return _compteur->text();
}

void ComptesScreen::appliquerFiltre() {
    _model->setFiltre(_recherche->text(), typeFiltre());
    majVue();
}

// Ids of the visible rows in display order; the loop stops at nbFiltres, so the totals row is
// never included.
QList<int> ComptesScreen::idsFiltres() const {
    QList<int> ids;
    for (int r = 0; r < _model->nbFiltres(); ++r)
        ids << _model->ligne(r)->id;
    return ids;
}

void ComptesScreen::majVue() {
    // Returns before construire has run, since none of the widgets used below exist yet.
    if (!_pile)
        return;
    // Loading comes first. An empty load then shows the no-account page even while a search is
    // typed; otherwise the table shows, possibly with only its no-result label.
    _pile->setCurrentIndex(_chargement                ? PageChargement
                           : _model->nbCharges() == 0 ? PageAucun
                                                      : PageTable);
    _compteur->setText(
        Lecture::compte(_echec, QString::number(_model->nbFiltres()) + u" client(s)"_s));
    // The label shows only when accounts were loaded but the filter keeps none; rowCount is then
    // 0, so no totals row is drawn either.
    _aucunResultat->setVisible(!_chargement && _model->nbCharges() > 0 && _model->nbFiltres() == 0);
    // Lets the subclass's print buttons follow whether the filtered list is empty.
    filtreApplique(_model->nbFiltres() == 0);
    ajusterColonnes();
}

void ComptesScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ajusterColonnes();
}

// The viewport's width settles after the screen's own resize, so the columns are sized again on
// the viewport's Resize too; the event is never consumed.
bool ComptesScreen::eventFilter(QObject *watched, QEvent *event) {
    if (_table && watched == _table->viewport() && event->type() == QEvent::Resize)
        ajusterColonnes();
    return QWidget::eventFilter(watched, event);
}

// Every column gets its natural width scaled by one factor k, so the table fills the viewport up
// to 1600 px. With naturals summing to 1000, a 1200 px viewport gives k = 1.2; a 2400 px viewport
// is capped at 1600, so k = 1.6; an 800 px viewport gives k = 1 and the table scrolls. Truncating
// each product to int can leave a few pixels unused.
void ComptesScreen::ajusterColonnes() {
    if (!_table)
        return;
    // The header's own font (the theme's 9 pt semi-bold) and its 6 px padding each side.
    QFont police = _table->horizontalHeader()->font();
    police.setPointSizeF(9);
    police.setWeight(QFont::DemiBold);
    const QFontMetrics fm(police);
    QList<int> naturelles = _model->largeursNaturelles(
        [&fm](const QString &mot) { return fm.horizontalAdvance(mot) + 2 * 6 + 4; });
    // A sum reads whole ("170 000 FCFA" in bold): its column is never narrower than it, with
    // the cell's 8 px padding each side.
    if (const int totaux = _model->rowCount() - 1; totaux >= 0)
        for (const int c : {_model->colonneCreance(), _model->colonneConsigne()}) {
            const QModelIndex i = _model->index(totaux, c);
            // The totals row's bold font is resolved against the viewport's font, so the measured
            // size is the one the table draws with.
            const QFont f =
                qvariant_cast<QFont>(i.data(Qt::FontRole)).resolve(_table->viewport()->font());
            const int besoin = QFontMetrics(f).horizontalAdvance(i.data().toString()) + 2 * 8 + 4;
            if (c < naturelles.size())
                naturelles[c] = std::max(naturelles[c], besoin);
        }
    int naturelle = 0;
    for (int w : naturelles)
        naturelle += w;
    const int disponible = _table->viewport()->width();
    const int dessinee = ComptesTableModel::largeurDessinee(disponible, naturelle);
    const double k = double(dessinee) / naturelle;
    for (int c = 0; c < naturelles.size(); ++c)
        _table->setColumnWidth(c, int(naturelles[c] * k));
    // Past the natural width the table scrolls sideways, its bar kept in view.
    _table->setHorizontalScrollBarPolicy(disponible < naturelle ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAsNeeded);
    // Keeps the no-result label at the top of the viewport, as wide as the viewport and 60 px
    // high.
    _aucunResultat->setGeometry(0, 0, _table->viewport()->width(), 60);
}

// Shows the refusal itself, so callers only have to return on false.
bool ComptesScreen::autorise() {
    if (_auth && _auth->hasSousAccess(SousDroit::VenteComptesClients))
        return true;
    snack(u"Vous n'avez pas le droit de modifier les comptes clients."_s, true);
    return false;
}

void ComptesScreen::menu(const QPoint &global, int row) {
    const LigneCompteEcran *l = _model->ligne(row);
    if (!l)
        return;
    // The id is copied before exec, so no pointer into the model is used after the menu closes,
    // even if a reload replaced the rows meanwhile.
    const int id = l->id;
    QMenu m(this);
    QAction *edit =
        m.addAction(MaterialIcons::icone(u"edit"_s, QColor(0x19, 0x76, 0xD2), 18), u"Modifier"_s);
    QAction *suppr = m.addAction(MaterialIcons::icone(u"delete"_s, QColor(0xD3, 0x2F, 0x2F), 18),
                                 u"Supprimer"_s);
    QPointer<ComptesScreen> garde(this);
    // exec runs a nested event loop during which the screen can be destroyed; garde detects this,
    // and then nothing further runs.
    QAction *choix = m.exec(global);
    if (!garde || !choix)
        return;
    if (choix == edit)
        modifier(id);
    else if (choix == suppr)
        supprimer(id);
}

// The right is checked before the dialog opens; the reload and the message follow only when the
// dialog saved and the screen still exists.
void ComptesScreen::nouveau() {
    if (!autorise())
        return;
    QPointer<ComptesScreen> garde(this);
    if (editer(std::nullopt) && garde) {
        charger();
        snack(u"Client ajouté"_s);
    }
}

void ComptesScreen::modifier(int id) {
    if (!autorise())
        return;
    QPointer<ComptesScreen> garde(this);
    if (editer(id) && garde) {
        charger();
        snack(u"Client mis à jour"_s);
    }
}

void ComptesScreen::supprimer(int id) {
    QString nom;
    // The name is taken from the visible rows only, so an id outside them leaves the question with
    // an empty name.
    for (int r = 0; r < _model->nbFiltres(); ++r)
        if (_model->ligne(r)->id == id)
            nom = _model->ligne(r)->nom;
    DialogConfirmation::Question q;
    q.titre = u"Supprimer le client"_s;
    q.texte = u"Supprimer « "_s + nom + u" » définitivement ?"_s;
    q.oui = u"Supprimer"_s;
    q.ton = DialogConfirmation::Ton::Danger;
    QPointer<ComptesScreen> garde(this);
    // The right is checked only after the question is answered, and nothing runs if the screen
    // went away during the dialog.
    if (!confirmer(q) || !garde || !autorise())
        return;
    const Resultat r = retirer(id);
    // On failure the list stays as it is and the service's message is shown, or a generic one when
    // it gave none.
    if (!r.success) {
        snack(r.message.isEmpty() ? u"Erreur lors de la suppression"_s : r.message, true);
        return;
    }
    charger();
    snack(u"Client supprimé"_s);
}

// Errors show in red and other messages in navy, each for 3 s.
void ComptesScreen::snack(const QString &message, bool erreur) {
    SnackBar::afficher(this, message, erreur ? QColor(0xD3, 0x2F, 0x2F) : QColor(0x1A, 0x3A, 0x5C),
                       3000);
}
