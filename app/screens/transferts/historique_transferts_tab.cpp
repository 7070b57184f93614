/*
 * Shows the history of transfer notes in one direction, sending or receiving according to the
 * string given, over a date period with search, nature and status filters. Changes to the period,
 * filters or search, and each confirmed cancellation, go through _charger. It reads the list from
 * TransfertService, keeps the selection by id, then redraws the list, footer and detail. Selecting
 * a row builds a DetailTransfert inside a PanneauFlottant, which either sits beside the list or
 * floats over it. The confirm, preview and date hooks are public std::function members so they can
 * be replaced.
 */
#include "historique_transferts_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/lecture.h"
#include "core/widgets/disposition_barre.h"
#include "core/widgets/panneau_flottant.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/teinte_cellule.h"
#include "detail_transfert.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/parametres/parametres_service.h"
#include "services/transferts/transfert_service.h"
#include "transfert_pdf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Colour of ordinary snack bar messages; errors go through SnackBar::erreur instead.
const QColor kBleuFonce(0x1A, 0x3A, 0x5C);
// Minimum and default heights handed to the detail panel.
constexpr int kHauteurMin = 260;
constexpr int kHauteurDefaut = 460;

// The first five columns are the same in both directions. From the sixth on, receipts have one
// extra column (the origin note), so those positions are computed from envoi() rather than named
// here.
enum Colonne { ColNumero, ColDate, ColHeure, ColNature, ColDepot };

// The caption is styled through the "fieldLabel" role property.
QLabel *libelle(const QString &texte) {
    auto *l = new QLabel(texte);
    l->setProperty("role", "fieldLabel");
    return l;
}

// Stacks a caption above a filter field, with 2 px between them.
QWidget *avecLibelle(const QString &texte, QWidget *champ) {
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    // A field without a caption keeps an empty caption line, so the fields line up.
    l->addWidget(libelle(texte.isEmpty() ? u" "_s : texte));
    l->addWidget(champ);
    return w;
}

} // namespace

// The period starts 30 days (2592000 seconds) before now and ends today. The detail panel's title
// follows the direction.
HistoriqueTransfertsTab::HistoriqueTransfertsTab(TransfertService &service, AuthService &auth,
                                                 const ImpressionTransfert &impression,
                                                 const QString &sens, QWidget *parent)
    : QWidget(parent), _service(service), _auth(auth), _impression(impression), _sens(sens),
      _debut(QDateTime::currentDateTime().addSecs(-2592000).date()), _fin(QDate::currentDate()),
      _du(new QPushButton), _au(new QPushButton), _recherche(new QLineEdit), _nature(new QComboBox),
      _statut(new QComboBox), _flottantCase(new QCheckBox(u"Fenêtre flottante"_s)),
      _imprimerListeBouton(new QPushButton(u"Imprimer la liste"_s)), _zoneListe(new QWidget),
      _pile(new QStackedWidget), _table(new QTableWidget), _vide(new QLabel),
      _cadre(new PanneauFlottant(envoi() ? u"DÉTAIL DU TRANSFERT"_s : u"DÉTAIL DE LA RÉCEPTION"_s,
                                 u"receipt_long"_s, kHauteurMin, kHauteurDefaut)),
      _piedGauche(new QLabel), _piedDroite(new QLabel) {
    setObjectName(u"HistoriqueTransfertsTab"_s);
    // Default hooks: confirmer asks through a modal DialogConfirmation, ouvrirApercu runs the
    // preview dialog, and choisirDate asks for a day starting from the current one. Each can be
    // replaced to drive the tab without dialogs.
    confirmer = [this](const DialogConfirmation::Question &q) {
        return DialogConfirmation::demander(this, q);
    };
    ouvrirApercu = [](DialogApercuPdf &d) { d.exec(); };
    choisirDate = [this](const QDate &courante) { return choisirJourTransfert(this, courante); };
    // Single-shot and restarted on every edit, so typing triggers one load, 400 ms after the last
    // keystroke.
    _debounce.setSingleShot(true);
    _debounce.setInterval(400);
    connect(&_debounce, &QTimer::timeout, this, &HistoriqueTransfertsTab::_charger);

    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->addWidget(barreTitreTransfert(envoi() ? u"Historique des transferts"_s
                                                   : u"Historique des réceptions"_s,
                                           [this] { _charger(); }));
    colonne->addWidget(construireFiltres());

    // The list, with a progress indicator while loading or a notice when empty.
    _pile->addWidget(pageChargementTransfert());
    _table->setObjectName(u"listeTransferts"_s);
    // Nine columns for sendings and ten for receipts, which add "Bon d'origine" after the depot
    // column.
    QStringList entetes{u"N° bon"_s, u"Date"_s, u"Heure"_s, u"Nature"_s,
                        envoi() ? u"Destinataire"_s : u"Provenance"_s};
    if (!envoi())
        entetes << u"Bon d'origine"_s;
    entetes << u"Art."_s << u"Qté"_s << u"Agent"_s << u"Statut"_s;
    _table->setColumnCount(int(entetes.size()));
    _table->setHorizontalHeaderLabels(entetes);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setDefaultSectionSize(44);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setShowGrid(false);
    _table->setAlternatingRowColors(true);
    QHeaderView *h = _table->horizontalHeader();
    // One width per header. A negative value makes the column stretch, so the depot and agent
    // columns share the leftover space while the others keep their fixed pixel widths.
    const QList<int> largeurs = envoi() ? QList<int>{100, 95, 55, 120, -3, 50, 80, -2, 75}
                                        : QList<int>{100, 95, 55, 120, -3, 110, 50, 80, -2, 75};
    for (int c = 0; c < largeurs.size(); ++c) {
        if (largeurs[c] < 0) {
            h->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            h->setSectionResizeMode(c, QHeaderView::Fixed);
            h->resizeSection(c, largeurs[c]);
        }
    }
    // Rows follow the order of _transferts, so the row number is an index into it; the check
    // ignores any row outside that range.
    connect(_table, &QTableWidget::cellClicked, this, [this](int rang, int) {
        if (rang >= 0 && rang < _transferts.size())
            selectionner(_transferts.at(rang).id);
    });
    // The stack has three pages: page 0 is the loading page, page 1 the table and page 2 the empty
    // or failure notice. afficherListe relies on these indices.
    _pile->addWidget(_table);
    _vide->setObjectName(u"vide"_s);
    _vide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_vide, [=](const AppTheme &t) {
        return u"color: %1; font-style: italic;"_s.arg(t.textMuted.name());
    });
    _pile->addWidget(_vide);

    auto *lz = new QHBoxLayout(_zoneListe);
    lz->setContentsMargins(0, 0, 0, 0);
    lz->setSpacing(0);
    lz->addWidget(_pile, 1);
    // _cadre sits to the right of the list in the same row until floating takes it out of the
    // layout.
    _cadre->setTeinte(&AppTheme::titleBar, &AppTheme::titleBarText);
    _cadre->setEntete(_table->horizontalHeader());
    _cadre->hide();
    // Closing the panel drops the selection, so the number in the list is no longer bold and the
    // detail is removed and hidden.
    connect(_cadre, &PanneauFlottant::fermer, this, [this] {
        _selection.reset();
        afficherListe();
        afficherDetail();
    });
    lz->addWidget(_cadre);
    // The filter re-places the panel whenever the list area is resized (see eventFilter).
    _zoneListe->installEventFilter(this);
    colonne->addWidget(_zoneListe, 1);

    auto *pied = new QHBoxLayout;
    pied->setContentsMargins(16, 10, 16, 10);
    _piedGauche->setObjectName(u"piedGauche"_s);
    _piedDroite->setObjectName(u"piedDroite"_s);
    QFont g = _piedDroite->font();
    g.setBold(true);
    _piedDroite->setFont(g);
    pied->addWidget(_piedGauche, 1);
    pied->addWidget(_piedDroite);
    colonne->addLayout(pied);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(new CarteTransfert(contenu, 1200, 1600));

    // The rights shown in the bar and the detail follow the signed-in user.
    connect(&_auth, &AuthService::changed, this, [this] {
        _imprimerListeBouton->setVisible(_auth.hasSousAccess(SousDroit::TransfertsImprimerListe));
        afficherDetail();
    });
    // Sets the date button texts and starts the first load.
    setPeriode(_debut, _fin);
}

// Any value other than "envoi" is treated as receipts.
bool HistoriqueTransfertsTab::envoi() const {
    return _sens == u"envoi"_s;
}

// Builds the filter bar. Every control in it leads to _charger, except the floating checkbox and
// the print button.
QWidget *HistoriqueTransfertsTab::construireFiltres() {
    const AppTheme &t = AppTheme::current();
    auto *barre = new QWidget;
    // One line on a wide card; on a narrow window the filters wrap instead of widening the page.
    auto *l = new DispositionBarre(barre, 8);
    l->setContentsMargins(12, 10, 12, 10);
    // Shared styling for both date buttons.
    for (QPushButton *b : {_du, _au}) {
        // 118 at least, and the whole date with its icon whatever the font.
        b->setMinimumWidth(118);
        b->setProperty("variant", u"outlined"_s);
        SuiviTheme::icone(b, [=](const AppTheme &t) {
            return MaterialIcons::icone(u"calendar_today"_s, t.textMuted, 16);
        });
    }
    _du->setObjectName(u"du"_s);
    _au->setObjectName(u"au"_s);
    connect(_du, &QPushButton::clicked, this, [this] {
        // choisirDate returns no value when the choice is abandoned, and then the period and the
        // list stay as they are.
        if (const auto d = choisirDate(_debut))
            setPeriode(*d, _fin);
    });
    connect(_au, &QPushButton::clicked, this, [this] {
        if (const auto d = choisirDate(_fin))
            setPeriode(_debut, *d);
    });
    l->ajouterGauche(avecLibelle(u"Du"_s, _du));
    l->ajouterGauche(avecLibelle(u"Au"_s, _au));

    _recherche->setObjectName(u"recherche"_s);
    _recherche->setFixedWidth(240);
    _recherche->setPlaceholderText(u"N° de bon, dépôt, produit…"_s);
    _recherche->addAction(MaterialIcons::icone(u"search"_s, t.textMuted, 18),
                          QLineEdit::LeadingPosition);
    // textEdited fires only when the user types, not on setText, so only typing starts the timer.
    // Pressing Enter loads at once.
    connect(_recherche, &QLineEdit::textEdited, this, [this] { _debounce.start(); });
    connect(_recherche, &QLineEdit::returnPressed, this, &HistoriqueTransfertsTab::_charger);
    l->ajouterGauche(avecLibelle(QString(), _recherche));

    _nature->setObjectName(u"nature"_s);
    // _charger sends the item data, not the text shown; "toutes" and "tous" mean no filter.
    _nature->addItem(u"Toutes"_s, u"toutes"_s);
    _nature->addItem(u"Produits"_s, u"produits"_s);
    _nature->addItem(u"Emballages vides"_s, u"emballages"_s);
    _statut->setObjectName(u"statut"_s);
    _statut->addItem(u"Tous"_s, u"tous"_s);
    _statut->addItem(u"Validé"_s, u"valide"_s);
    _statut->addItem(u"Annulé"_s, u"annule"_s);
    _nature->setFixedWidth(140);
    _statut->setFixedWidth(90);
    // activated is emitted only on the user's choice, so changing the index from code does not
    // reload.
    connect(_nature, &QComboBox::activated, this, &HistoriqueTransfertsTab::_charger);
    connect(_statut, &QComboBox::activated, this, &HistoriqueTransfertsTab::_charger);
    l->ajouterGauche(avecLibelle(u"Nature"_s, _nature));
    l->ajouterGauche(avecLibelle(u"Statut"_s, _statut));

    auto *rechercher = new QPushButton(u"Rechercher"_s);
    rechercher->setObjectName(u"rechercher"_s);
    connect(rechercher, &QPushButton::clicked, this, &HistoriqueTransfertsTab::_charger);
    l->ajouterGauche(avecLibelle(QString(), rechercher));
    _flottantCase->setObjectName(u"flottant"_s);
    connect(_flottantCase, &QCheckBox::toggled, this, &HistoriqueTransfertsTab::setFlottant);
    l->ajouterGauche(avecLibelle(QString(), _flottantCase));
    _imprimerListeBouton->setObjectName(u"imprimerListe"_s);
    SuiviTheme::icone(_imprimerListeBouton, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"print"_s, t.onPrimary, 18);
    });
    // The constructor also updates this visibility on AuthService::changed.
    _imprimerListeBouton->setVisible(_auth.hasSousAccess(SousDroit::TransfertsImprimerListe));
    connect(_imprimerListeBouton, &QPushButton::clicked, this,
            &HistoriqueTransfertsTab::_imprimerListe);
    // The only control placed on the right side of the bar.
    l->ajouterDroite(avecLibelle(QString(), _imprimerListeBouton));
    return barre;
}

// Takes the dates as given and reloads at once. The button texts are set before the read, so they
// already match the period shown in the footer.
void HistoriqueTransfertsTab::setPeriode(const QDate &debut, const QDate &fin) {
    _debut = debut;
    _fin = fin;
    _du->setText(_debut.toString(u"dd/MM/yyyy"_s));
    _au->setText(_fin.toString(u"dd/MM/yyyy"_s));
    _charger();
}

void HistoriqueTransfertsTab::_snack(const QString &message, bool erreur) {
    if (erreur)
        SnackBar::erreur(this, message);
    else
        SnackBar::afficher(this, message, kBleuFonce);
}

// Shows the loading page, builds the filter from the controls and reads the list synchronously.
// Nature and status are set only when not "all". The search text is sent as it stands, even when
// empty.
void HistoriqueTransfertsTab::_charger() {
    _chargement = true;
    _pile->setCurrentIndex(0);
    FiltreTransferts f;
    f.sens = _sens;
    f.debut = _debut;
    f.fin = _fin;
    if (const QString n = _nature->currentData().toString(); n != u"toutes"_s)
        f.nature = n;
    if (const QString s = _statut->currentData().toString(); s != u"tous"_s)
        f.statut = s;
    f.recherche = _recherche->text();
    // If the tab was destroyed during the service call, the guard is null and nothing of the tab
    // may be touched.
    const QPointer<HistoriqueTransfertsTab> garde(this);
    const Reponse<QList<Transfert>> r = _service.getTransferts(f);
    if (!garde)
        return;
    _chargement = false;
    // Stored even on success, so the footer and the empty page can tell a failed read apart from
    // an empty period.
    _echecLecture = r.message;
    if (!r.ok()) {
        // The notes of other criteria are not shown as these ones': the list says it failed.
        _transferts.clear();
        _selection.reset();
        _snack(_echecLecture, true);
    } else {
        // The selection is looked up again by id in the fresh list. It is replaced by the updated
        // copy, or dropped if the note is no longer listed, for example after a filter change.
        _transferts = *r.valeur;
        if (_selection) {
            const int id = _selection->id;
            _selection.reset();
            for (const Transfert &tr : _transferts)
                if (tr.id == id)
                    _selection = tr;
        }
    }
    afficherListe();
    afficherDetail();
}

// Redraws from _transferts and _selection without reading anything.
void HistoriqueTransfertsTab::afficherListe() {
    // Printing is not offered for an empty list.
    _imprimerListeBouton->setEnabled(!_transferts.isEmpty());
    majPied();
    // While loading, only the footer is refreshed and the loading page stays shown.
    if (_chargement) {
        _pile->setCurrentIndex(0);
        return;
    }
    // Page 2 is shown whenever the list is empty, which also covers a failed read because the list
    // is cleared in that case.
    _pile->setCurrentIndex(_transferts.isEmpty() ? 2 : 1);
    if (!_echecLecture.isEmpty())
        _vide->setText(_echecLecture);
    else
        _vide->setText(envoi() ? u"Aucun transfert sur cette période"_s
                               : u"Aucune réception sur cette période"_s);
    // Clears items and cell widgets before the row count is set to the size of the list.
    _table->clearContents();
    _table->setRowCount(int(_transferts.size()));
    for (int i = 0; i < _transferts.size(); ++i) {
        const Transfert &tr = _transferts.at(i);
        const bool choisi = _selection && _selection->id == tr.id;
        // The texts follow the header order. The status column gets a badge widget instead of
        // text, so textes is one entry shorter than the header.
        QStringList textes{
            tr.numeroBon(), tr.createdAt ? tr.createdAt->toString(u"dd/MM/yyyy"_s) : QString(),
            tr.createdAt ? tr.createdAt->toString(u"HH:mm"_s) : QString(),
            tr.estProduits() ? u"Produits"_s : u"Emballages vides"_s, tr.depotNomCache};
        if (!envoi())
            textes << tr.bonOrigine;
        textes << QString::number(tr.lignes.size()) << nfQTransfert(tr.totalQuantite())
               << tr.agentNomCache;
        for (int c = 0; c < textes.size(); ++c) {
            auto *item = new QTableWidgetItem(textes[c]);
            Qt::Alignment a = Qt::AlignLeft;
            // On sendings "Art." is column 5 (centred), Qté 6 (right) and Agent 7 (centred), with
            // the badge in 8. On receipts each of these is one column further right.
            const int colArt = envoi() ? 5 : 6;
            if (c == colArt || c == colArt + 2)
                a = Qt::AlignHCenter;
            else if (c == colArt + 1)
                a = Qt::AlignRight;
            item->setTextAlignment(a | Qt::AlignVCenter);
            // Cancelled rows are muted throughout. On other rows, the quantity, and the number of
            // the selected row, take the secondary colour in dark themes and the primary colour in
            // light ones.
            if (tr.estAnnule())
                TeinteCellule::texte(item, &AppTheme::textMuted);
            else if (c == colArt + 1 || (choisi && c == ColNumero))
                TeinteCellule::texte(
                    item, [](const AppTheme &th) { return th.isDark ? th.secondary : th.primary; });
            // The number is struck through when the note is cancelled and bold when it is
            // selected.
            if (c == ColNumero) {
                QFont f = item->font();
                f.setStrikeOut(tr.estAnnule());
                f.setBold(choisi);
                item->setFont(f);
            }
            _table->setItem(i, c, item);
        }
        auto *cadreBadge = new QWidget;
        auto *lb = new QHBoxLayout(cadreBadge);
        lb->setContentsMargins(0, 0, 0, 0);
        lb->addWidget(badgeStatutTransfert(tr.estAnnule()), 0, Qt::AlignCenter);
        _table->setCellWidget(i, _table->columnCount() - 1, cadreBadge);
    }
    // Row of the selection: the first row with its id, or -1 when nothing is selected or the
    // selected note is not listed.
    const int rang = [&] {
        for (int i = 0; i < _transferts.size(); ++i)
            if (_selection && _transferts[i].id == _selection->id)
                return i;
        return -1;
    }();
    if (rang >= 0)
        _table->selectRow(rang);
    else
        _table->clearSelection();
}

// Left side: note count, cancelled count and period. Right side: total quantity of the valid
// notes. Example: notes of 10 units (cancelled), 5 and 7 give 3 notes, 1 of them cancelled, and a
// total of 12.
void HistoriqueTransfertsTab::majPied() {
    const auto annules = std::count_if(_transferts.cbegin(), _transferts.cend(),
                                       [](const Transfert &t) { return t.estAnnule(); });
    // Nothing was counted when the last read failed.
    QString gauche = Lecture::nombre(_echecLecture, _transferts.size()) + u" bon(s)"_s;
    if (annules > 0)
        gauche += u" dont "_s + QString::number(annules) + u" annulé(s)"_s;
    gauche +=
        u"     "_s + _debut.toString(u"dd/MM/yyyy"_s) + u" → "_s + _fin.toString(u"dd/MM/yyyy"_s);
    _piedGauche->setText(gauche);
    double valides = 0;
    for (const Transfert &tr : _transferts)
        if (!tr.estAnnule())
            valides += tr.totalQuantite();
    _piedDroite->setText(u"Quantité "_s + (envoi() ? u"transférée"_s : u"reçue"_s) +
                         u" (bons validés) : "_s +
                         Lecture::compte(_echecLecture, nfQTransfert(valides)));
}

// Picks the note with this id from the current list; with no match the previous selection stays.
// Then redraws the list and the detail.
void HistoriqueTransfertsTab::selectionner(int transfertId) {
    for (const Transfert &tr : _transferts)
        if (tr.id == transfertId)
            _selection = tr;
    afficherListe();
    afficherDetail();
}

// Detail width is the list area width minus 32, kept between 340 and 440: an area of 600 gives
// 440, 400 gives 368 and 300 gives 340.
int HistoriqueTransfertsTab::_largeurDetail() const {
    return qBound(340, _zoneListe->width() - 32, 440);
}

// Rebuilt from the selection on every call, so the buttons follow the current rights and the
// note's current status.
void HistoriqueTransfertsTab::afficherDetail() {
    // The panel lets the old detail go later: its own button may be the one that asked.
    _detail = _selection ? new DetailTransfert(*_selection, _auth) : nullptr;
    _cadre->setContenu(_detail);
    if (!_detail) {
        _cadre->hide();
        return;
    }
    // The handlers read _detail at click time. Each rebuild connects its own detail, so that is
    // the detail currently shown.
    connect(_detail, &DetailTransfert::apercu, this,
            [this] { apercuBonTransfert(this, _impression, _detail->transfert()); });
    connect(_detail, &DetailTransfert::reimprimer, this,
            [this] { imprimerBonTransfert(this, _impression, _detail->transfert()); });
    connect(_detail, &DetailTransfert::annuler, this,
            [this] { _confirmerAnnulation(_detail->transfert()); });
    placerDetail();
}

// Does nothing without a detail, so resizing with no selection leaves the panel hidden.
void HistoriqueTransfertsTab::placerDetail() {
    if (!_detail)
        return;
    // When floating, the panel is positioned inside the list area and raised above the table. When
    // docked, only its width is set and the layout places it.
    if (_flottant) {
        _cadre->placer(_zoneListe->size(), _largeurDetail());
        _cadre->raise();
    } else {
        _cadre->setFixedWidth(_largeurDetail());
    }
    _cadre->show();
}

void HistoriqueTransfertsTab::setFlottant(bool flottant) {
    _flottant = flottant;
    // setChecked emits toggled, which calls this method again with the same value. That second
    // call finds the checkbox already in step, and the layout steps below are harmless to repeat.
    if (_flottantCase->isChecked() != flottant)
        _flottantCase->setChecked(flottant);
    // Floating, the panel leaves the row of the list for a place above it.
    auto *lz = static_cast<QHBoxLayout *>(_zoneListe->layout());
    // removeWidget leaves _cadre a child of _zoneListe, so it can still be drawn over the list.
    // The indexOf check keeps it from being added twice when docking again.
    if (flottant)
        lz->removeWidget(_cadre);
    else if (lz->indexOf(_cadre) < 0)
        lz->addWidget(_cadre);
    _cadre->setFlottant(flottant);
    placerDetail();
}

// Only resizes of the list area are handled here; every event is still passed on to the base
// filter.
bool HistoriqueTransfertsTab::eventFilter(QObject *objet, QEvent *event) {
    if (objet == _zoneListe && event->type() == QEvent::Resize)
        placerDetail();
    return QWidget::eventFilter(objet, event);
}

// The question shows the number, depot, line count and total, and explains the effect on stock for
// this direction.
void HistoriqueTransfertsTab::_confirmerAnnulation(const Transfert &tr) {
    DialogConfirmation::Question q;
    q.titre = envoi() ? u"Annuler ce transfert ?"_s : u"Annuler cette réception ?"_s;
    q.texte = u"Bon N° "_s + tr.numeroBon() + u" — "_s + tr.depotNomCache + u"\n"_s +
              QString::number(tr.lignes.size()) + u" article(s), "_s +
              nfQTransfert(tr.totalQuantite()) + u" unité(s)\n\n"_s +
              (envoi() ? u"Les quantités seront remises en stock. Prévenez le dépôt "
                         "destinataire : il ne doit pas enregistrer (ou doit annuler) la "
                         "réception correspondante."_s
                       : u"Les quantités reçues seront retirées du stock."_s) +
              u"\n\nCette action est irréversible."_s;
    q.non = u"Non"_s;
    q.oui = u"Oui, annuler"_s;
    q.ton = DialogConfirmation::Ton::Danger;
    // The question is modal. The guard stops here if the tab was destroyed while it was open, and
    // checks again after the service call.
    const QPointer<HistoriqueTransfertsTab> garde(this);
    if (!confirmer(q) || !garde)
        return;
    const Resultat r = _service.annuler(tr.id);
    if (!garde)
        return;
    if (!r.success) {
        _snack(r.message, true);
        return;
    }
    _snack(envoi() ? u"Transfert annulé"_s : u"Réception annulée"_s);
    // Reloads so the status, the footer totals and the detail show the cancellation; the selection
    // survives the reload by id.
    _charger();
}

void HistoriqueTransfertsTab::_imprimerListe() {
    const QPointer<HistoriqueTransfertsTab> garde(this);
    // Reading the settings can fail. ConfigImpression::lue receives the reply and returns no value
    // when it cannot be used, and then nothing is printed.
    const Reponse<ConfigCave> lecture = _impression.parametres->lireConfig();
    if (!garde)
        return;
    const std::optional<ConfigCave> lue = ConfigImpression::lue(this, lecture);
    if (!lue)
        return;
    const ConfigCave cave = *lue;
    const QString titre = envoi() ? u"HISTORIQUE DES TRANSFERTS"_s : u"HISTORIQUE DES RÉCEPTIONS"_s;
    const QString periode =
        u"Du "_s + _debut.toString(u"dd/MM/yyyy"_s) + u" au "_s + _fin.toString(u"dd/MM/yyyy"_s);
    // File name built from the direction and the period, for example "transferts_" then both dates
    // as yyyy-MM-dd, ending in ".pdf".
    const QString fichier = (envoi() ? u"transferts"_s : u"receptions"_s) + u"_"_s +
                            _debut.toString(u"yyyy-MM-dd"_s) + u"_"_s +
                            _fin.toString(u"yyyy-MM-dd"_s) + u".pdf"_s;
    // Snapshot copy, captured by value by the generator, so the preview prints the notes as listed
    // when it opened even if the tab reloads meanwhile.
    const QList<Transfert> notes = _transferts;
    DialogApercuPdf dialogue(
        [=](const QString &format, bool paysage) {
            return TransfertPdf::genererListe(cave, FormatPdf::depuisNom(format, paysage), periode,
                                              titre, notes);
        },
        envoi() ? u"Historique des transferts"_s : u"Historique des réceptions"_s, u"A4"_s, fichier,
        false, this);
    dialogue.setObjectName(u"apercuListe"_s);
    // Opened through the hook, so a replacement can drive the dialog instead of exec.
    ouvrirApercu(dialogue);
}
