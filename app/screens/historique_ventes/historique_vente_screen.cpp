/*
 * Lists the sales of a chosen period in a table fed by HistoriqueVentesModel, with a footer giving
 * the count, the period and the total, and a detail panel for one selected sale that sits beside
 * the list or floats over it. Every reload goes through _charger: it drops the selection, reads
 * the sales through the historiqueVente service with the period and filters, and hands them to the
 * model. A row click goes through _chargerDetail, which reads that sale's lines, packaging and
 * creator and then fills the panel. After any load, selection change or resize, disposer,
 * majLargeurs and majPied size the panel, the columns and the footer spacer again, in that order.
 * Cancelling and reprinting ask through replaceable function members, so a test can answer in
 * place of the dialogs.
 */
#include "screens/historique_ventes/historique_vente_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/utils/recu_vente_pdf.h"
#include "core/utils/repris_par_id.h"
#include "core/widgets/action_document.h"
#include "core/widgets/barre_filtres.h"
#include "core/widgets/delegue_badge.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/dialog_choix_impression.h"
#include "core/widgets/dialog_confirmation.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/panneau_flottant.h"
#include "core/widgets/snack_bar.h"
#include "screens/historique_ventes/detail_vente.h"
#include "screens/historique_ventes/historique_ventes_model.h"
#include "screens/historique_ventes/historique_ventes_pdf.h"
#include "services/acces/auth_service.h"
#include "services/parametres/parametres_service.h"
#include "services/ventes/historique_vente_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Fixed columns: N°, Date, Heure, Client (its narrow width), Montant, Mode, Statut.
constexpr int kLargeurs[] = {60, 105, 70, 130, 90, 85, 65};
// Narrowest width a packaging column is given by majLargeurs when room runs short.
constexpr int kLargeurEmb = 44;
// Width counted for the fixed part of the table apart from the client column, in both the column
// and the footer arithmetic.
constexpr int kMinimum = 491;
constexpr int kHauteurMin = 220;

// Pixel width of the label's current text in its own font; majPied adds these up to know how much
// of the footer is left over.
int largeurTexte(const QLabel *l) {
    return l->fontMetrics().horizontalAdvance(l->text());
}

} // namespace

// Builds the whole widget tree and its connections, then loads once so the list is already filled
// when first shown.
HistoriqueVenteScreen::HistoriqueVenteScreen(const ServicesPartages &services, QWidget *parent)
    : QWidget(parent), _services(services), _fin(QDateTime::currentDateTime()) {
    // 2592000 seconds is 30 days, so the screen opens on the thirty days up to the current time.
    _debut = _fin.addSecs(-2592000);
    const AppTheme &t = AppTheme::current();
    // Default confirmation: a danger-toned dialog naming the sale and its customer; _annulerVente
    // goes on only if this returns true.
    confirmer = [this](const LigneHistorique &v) {
        return DialogConfirmation::demander(
            this, {u"Annuler la vente"_s,
                   u"Vente "_s + QString::number(v.id) + u" — "_s + v.clientNom +
                       u"\n\nCette action est irréversible.\nElle va restaurer le stock, les "
                       "emballages et les soldes clients."_s,
                   u"Non, garder"_s, u"Oui, annuler la vente"_s, DialogConfirmation::Ton::Danger});
    };
    // Default reprint choice; _reimprimer stops when it returns an empty string.
    choisirReimpression = [this](const LigneHistorique &v) {
        return DialogChoixImpression::demander(
            this, u"Vente "_s + QString::number(v.id) + u" — "_s + v.clientNom, u"Réimpression"_s);
    };
    apercuRecu = [this](const RecuVenteData &d) { apercuRecuVente(this, d); };
    imprimerRecu = [this](const RecuVenteData &d) { imprimerRecuVente(this, d); };
    // Shown only after a cancellation that succeeded with warnings, one bullet line per warning.
    montrerAvertissements = [this](int id, const QStringList &avertissements) {
        QMessageBox box(QMessageBox::Warning, u"Annulation partielle"_s,
                        u"<b>Vente %1 annulée — stock et paiements inversés.</b>"_s.arg(id),
                        QMessageBox::NoButton, this);
        box.setInformativeText(u"Points nécessitant une vérification manuelle :\n"_s + u"• "_s +
                               avertissements.join(u"\n• "_s));
        box.addButton(u"Compris"_s, QMessageBox::AcceptRole);
        box.exec();
    };

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *bandeau = new QWidget;
    bandeau->setObjectName(u"titreHistoriqueVente"_s);
    bandeau->setAttribute(Qt::WA_StyledBackground);
    SuiviTheme::feuille(bandeau, [=](const AppTheme &t) {
        return u"QWidget#titreHistoriqueVente { background: %1; }"_s.arg(t.titleBar.name());
    });
    bandeau->setMinimumHeight(36);
    auto *hb = new QHBoxLayout(bandeau);
    hb->setContentsMargins(44, 0, 8, 0);
    auto *titre = new QLabel(u"Historique de vente"_s);
    titre->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(titre, [=](const AppTheme &t) {
        return u"color: %1; font-size: 16px; font-weight: bold;"_s.arg(t.titleBarText.name());
    });
    hb->addWidget(titre, 1);
    auto *rafraichir = new QToolButton;
    rafraichir->setObjectName(u"rafraichir"_s);
    SuiviTheme::icone(rafraichir, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"refresh"_s, t.titleBarText, 20);
    });
    rafraichir->setAutoRaise(true);
    rafraichir->setToolTip(u"Actualiser"_s);
    hb->addWidget(rafraichir);
    v->addWidget(bandeau);

    // The choices' data values ("tous", "ferme", "cash"…) are what the filters store and send; the
    // labels are only displayed.
    auto *filtres = new BarreFiltres;
    _du = filtres->ajouterDate(u"Du"_s, u"du"_s);
    _au = filtres->ajouterDate(u"Au"_s, u"au"_s);
    _recherche = new QLineEdit;
    _recherche->setObjectName(u"recherche"_s);
    _recherche->setPlaceholderText(u"Rechercher un client…"_s);
    _recherche->addAction(MaterialIcons::icone(u"search"_s, t.textMuted, 16),
                          QLineEdit::LeadingPosition);
    _recherche->setFixedWidth(200);
    filtres->ajouterFiltre(_recherche);
    _statut = filtres->ajouterChoix(
        u"Statut"_s, u"statut"_s,
        {{u"Tous"_s, u"tous"_s}, {u"Réglé"_s, u"ferme"_s}, {u"Annulé"_s, u"annule"_s}});
    _mode = filtres->ajouterChoix(u"Mode"_s, u"mode"_s,
                                  {{u"Tous"_s, u"tous"_s},
                                   {u"Espèces"_s, u"cash"_s},
                                   {u"Mobile"_s, u"mobile"_s},
                                   {u"Carte"_s, u"carte"_s},
                                   {u"Virement"_s, u"virement"_s},
                                   {u"Crédit"_s, u"credit"_s}});
    auto *rechercher = filtres->ajouterBouton(u"search"_s, u"Rechercher"_s, u"rechercher"_s);
    _imprimer = filtres->ajouterBouton(u"print"_s, u"Imprimer liste"_s, u"imprimerListe"_s);
    _flottante = new QCheckBox(u"Fenêtre flottante"_s);
    _flottante->setObjectName(u"fenetreFlottante"_s);
    filtres->ajouterAction(_flottante);
    v->addWidget(filtres);

    _zone = new QWidget;
    _zone->setObjectName(u"zoneListe"_s);
    auto *hz = new QHBoxLayout(_zone);
    hz->setContentsMargins(0, 0, 0, 0);
    hz->setSpacing(0);
    // Page order matters: 0 is the busy bar, 1 the table, 2 the empty message; _charger and
    // afficherListe switch by these indexes.
    _pile = new QStackedWidget;
    auto *chargement = new QWidget;
    auto *lc = new QVBoxLayout(chargement);
    auto *barre = new QProgressBar;
    // A 0–0 range makes the bar an indeterminate busy indicator.
    barre->setRange(0, 0);
    barre->setMaximumWidth(200);
    lc->addStretch();
    lc->addWidget(barre, 0, Qt::AlignCenter);
    lc->addStretch();
    _pile->addWidget(chargement);
    _model = new HistoriqueVentesModel(this);
    _table = new QTableView;
    _table->setObjectName(u"tableVentes"_s);
    _table->setModel(_model);
    // One delegate draws both the Mode and the Statut columns.
    auto *badge = new DelegueBadge(_table);
    _table->setItemDelegateForColumn(HistoriqueVentesModel::Mode, badge);
    _table->setItemDelegateForColumn(HistoriqueVentesModel::Statut, badge);
    // The view keeps no selection of its own; the selected sale is painted by the model through
    // setSelection.
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setAlternatingRowColors(true);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(44);
    _table->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    _table->setWordWrap(false);
    _table->setTextElideMode(Qt::ElideRight);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _pile->addWidget(_table);
    _vide = new QLabel(u"Aucune vente sur cette période"_s);
    _vide->setObjectName(u"aucuneVente"_s);
    _vide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_vide, [=](const AppTheme &t) {
        return u"color: %1; font-size: 14px;"_s.arg(t.textMuted.name());
    });
    _pile->addWidget(_vide);
    hz->addWidget(_pile, 1);
    _detail = new DetailVente;
    _cadre = new PanneauFlottant(u"DÉTAIL DE LA VENTE"_s, u"receipt_long"_s, kHauteurMin, 420);
    _cadre->setContenu(_detail);
    _cadre->setEntete(_table->horizontalHeader());
    _cadre->hide();
    hz->addWidget(_cadre);
    v->addWidget(_zone, 1);
    // Zone resizes re-place the detail panel; viewport resizes re-lay the columns on the width the
    // table really has.
    _zone->installEventFilter(this);
    _table->viewport()->installEventFilter(this);

    auto *pied = new QFrame;
    pied->setObjectName(u"cadrePied"_s);
    SuiviTheme::feuille(pied, [=](const AppTheme &t) {
        return u"QFrame#cadrePied { border-top: 1px solid %1; }"_s.arg(t.border.name());
    });
    auto *hp = new QHBoxLayout(pied);
    hp->setContentsMargins(12, 6, 12, 6);
    hp->setSpacing(0);
    _compte = new QLabel;
    _compte->setObjectName(u"piedCompte"_s);
    // The count in bold and the period at the body size, as the other journals' footers read.
    _compte->setStyleSheet(u"font-weight: bold;"_s);
    hp->addWidget(_compte);
    hp->addSpacing(20);
    _periode = new QLabel;
    hp->addWidget(_periode);
    hp->addStretch();
    _libelleTotal = new QLabel(u"Montant Total : "_s);
    hp->addWidget(_libelleTotal);
    _total = new QLabel;
    _total->setObjectName(u"piedTotal"_s);
    SuiviTheme::feuille(_total, [=](const AppTheme &t) {
        return u"color: %1; font-size: 18px; font-weight: bold;"_s.arg(t.accent.name());
    });
    hp->addWidget(_total);
    // Zero-width spacer at the footer's right end; majPied widens it to move the total leftwards.
    _blanc = new QWidget;
    _blanc->setFixedWidth(0);
    hp->addWidget(_blanc);
    v->addWidget(pied);

    // Single-shot and restarted on each keystroke, so typing a name reloads once, 400 ms after the
    // last key.
    _debounce = new QTimer(this);
    _debounce->setSingleShot(true);
    _debounce->setInterval(400);
    _document = new ActionDocument(this);

    connect(_debounce, &QTimer::timeout, this, &HistoriqueVenteScreen::_charger);
    connect(rafraichir, &QToolButton::clicked, this, &HistoriqueVenteScreen::_charger);
    connect(rechercher, &QPushButton::clicked, this, &HistoriqueVenteScreen::_charger);
    // Picking a date only changes the bound and its label; the list is read again on search,
    // refresh or another filter.
    connect(_du, &QPushButton::clicked, this, [this] { choisirDate(true); });
    connect(_au, &QPushButton::clicked, this, [this] { choisirDate(false); });
    connect(_recherche, &QLineEdit::textEdited, this, &HistoriqueVenteScreen::_onClientChanged);
    connect(_recherche, &QLineEdit::returnPressed, this, &HistoriqueVenteScreen::_charger);
    // activated fires only on a user's choice, so programmatic changes to the combo do not reload.
    connect(_statut, &QComboBox::activated, this, [this] {
        _statutFiltre = _statut->currentData().toString();
        _charger();
    });
    connect(_mode, &QComboBox::activated, this, [this] {
        _modeFiltre = _mode->currentData().toString();
        _charger();
    });
    connect(_imprimer, &QPushButton::clicked, this, &HistoriqueVenteScreen::_imprimerListe);
    connect(_flottante, &QCheckBox::toggled, this, &HistoriqueVenteScreen::setFenetreFlottante);
    // Table rows follow the order of the model's list, so the row number indexes ventes()
    // directly.
    connect(_table, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            _chargerDetail(_model->ventes().at(i.row()));
    });
    // The panel's buttons act on the current selection and do nothing once it has been cleared.
    connect(_detail, &DetailVente::annulerDemande, this, [this] {
        if (_selection)
            _annulerVente(*_selection);
    });
    connect(_detail, &DetailVente::reimprimerDemande, this, [this] {
        if (_selection)
            _reimprimer(*_selection);
    });
    // Closing the panel clears the selection in both places (0 is "none" for the model); disposer
    // then hides the panel.
    connect(_cadre, &PanneauFlottant::fermer, this, [this] {
        _selection.reset();
        _model->setSelection(0);
        disposer();
    });
    _charger();
}

HistoriqueVenteScreen::~HistoriqueVenteScreen() {
    _debounce->stop();
}

const QList<LigneHistorique> &HistoriqueVenteScreen::ventes() const {
    return _model->ventes();
}

// Both bounds are set at midnight and the labels updated; nothing is read until the next _charger.
void HistoriqueVenteScreen::setPeriode(const QDate &du, const QDate &au) {
    _debut = QDateTime(du, QTime(0, 0));
    _fin = QDateTime(au, QTime(0, 0));
    _du->setText(_debut.toString(u"dd/MM/yyyy"_s));
    _au->setText(_fin.toString(u"dd/MM/yyyy"_s));
}

// The dialog allows dates from 1 January 2020 up to today; cancelling it leaves the bound
// unchanged.
void HistoriqueVenteScreen::choisirDate(bool debut) {
    QDateTime &borne = debut ? _debut : _fin;
    if (const std::optional<QDate> d = DialogChoixDate::demander(
            this, borne.date(), QDate(2020, 1, 1), QDate::currentDate())) {
        borne = QDateTime(*d, QTime(0, 0));
        (debut ? _du : _au)->setText(borne.toString(u"dd/MM/yyyy"_s));
    }
}

// The text itself is unused: each edit only restarts the delay.
void HistoriqueVenteScreen::_onClientChanged(const QString &) {
    _debounce->start();
}

// Reads synchronously, so the busy page shown first is replaced by afficherListe before this
// returns.
void HistoriqueVenteScreen::_charger() {
    // Counter of loads, exposed through chargements().
    ++_chargements;
    // A reload always drops the open sale and its detail; relire restores it afterwards by id.
    _selection.reset();
    _lignesDetail.clear();
    _emballagesDetail.clear();
    _du->setText(_debut.toString(u"dd/MM/yyyy"_s));
    _au->setText(_fin.toString(u"dd/MM/yyyy"_s));
    _pile->setCurrentIndex(0);
    // With no selection this hides the panel and resets widths and footer.
    disposer();
    FiltreHistoriqueVente f;
    f.recherche = _recherche->text();
    f.debut = _debut;
    f.fin = _fin;
    f.mode = _modeFiltre;
    f.statut = _statutFiltre;
    const auto lues = _services.historiqueVente->getVentes(f);
    // Kept so the empty message, count and total can show the failure instead of plain zeros.
    _echec = lues.message;
    _model->setVentes(lues.ouVide());
    afficherListe();
}

// Shows page 2 when there are no rows and page 1 otherwise; printing is allowed only with at least
// one row.
void HistoriqueVenteScreen::afficherListe() {
    _pile->setCurrentIndex(_model->rowCount() == 0 ? 2 : 1);
    EtatVide::afficher(_vide, u"Aucune vente sur cette période"_s, _echec);
    _imprimer->setEnabled(_model->rowCount() > 0);
    _compte->setText(Lecture::nombre(_echec, _model->rowCount()) + u" vente(s)"_s);
    _periode->setText(_debut.toString(u"dd/MM/yyyy"_s) + u" → "_s + _fin.toString(u"dd/MM/yyyy"_s));
    _total->setText(Lecture::montant(_echec, _totalPeriode()));
    majLargeurs();
    majPied();
}

// Sums every loaded row, cancelled sales included, since the loop never looks at the status.
double HistoriqueVenteScreen::_totalPeriode() const {
    double total = 0.0;
    for (const LigneHistorique &v : _model->ventes())
        total += v.montantTotal;
    return total;
}

// _charger clears _selection, so it is copied first; reprisParId looks for the same sale in the
// new list, and the detail reopens only if it is still there.
void HistoriqueVenteScreen::relire() {
    const std::optional<LigneHistorique> avant = _selection;
    _charger();
    if (const std::optional<LigneHistorique> v = reprisParId(ventes(), avant))
        _chargerDetail(*v);
}

// Shows the panel in its loading state before the three reads, then fills it once they are done.
void HistoriqueVenteScreen::_chargerDetail(const LigneHistorique &vente) {
    _selection = vente;
    _model->setSelection(vente.id);
    _chargementDetail = true;
    _lignesDetail.clear();
    _emballagesDetail.clear();
    disposer();
    // Watches for the screen being destroyed while the reads run.
    const QPointer<HistoriqueVenteScreen> garde(this);
    const auto lignes = _services.historiqueVente->getDetail(vente.id);
    const QList<EmballageDetailVente> emb =
        _services.historiqueVente->getEmballagesDetail(vente.id);
    _createur = _services.historiqueVente->createurVente(vente.id);
    // Results are dropped if the screen is gone, the selection was cleared, or another sale was
    // picked in the meantime.
    if (!garde || !_selection || _selection->id != vente.id)
        return;
    _lignesDetail = lignes.ouVide();
    _echecDetail = lignes.message;
    _emballagesDetail = emb;
    _chargementDetail = false;
    afficherDetail();
    // Laid out again because the panel's width depends on the lines just read.
    disposer();
}

// The cancel button is enabled from the sale's creator and the current user's id and role, with a
// tooltip explaining any refusal.
void HistoriqueVenteScreen::afficherDetail() {
    if (!_selection)
        return;
    _detail->afficher(*_selection, _lignesDetail, _echecDetail, _emballagesDetail);
    const bool peut = HistoriqueVenteService::peutAnnuler(_createur, _services.auth->userId(),
                                                          _services.auth->role());
    _detail->boutonAnnuler()->setEnabled(peut);
    _detail->boutonAnnuler()->setToolTip(
        peut ? QString()
             : u"Seuls l'auteur de la vente, un gérant ou un administrateur peuvent l'annuler."_s);
    _cadre->setChargement(_chargementDetail);
}

// Floating: the panel leaves the layout and becomes a free child of the zone, placed by placer;
// docked: it is appended back at the zone's right.
void HistoriqueVenteScreen::setFenetreFlottante(bool flottante) {
    if (_fenetreFlottante == flottante)
        return;
    _fenetreFlottante = flottante;
    // setChecked emits toggled, which calls this method again; the equality test at the top ends
    // that second call.
    if (_flottante->isChecked() != flottante)
        _flottante->setChecked(flottante);
    auto *hz = static_cast<QHBoxLayout *>(_zone->layout());
    if (flottante) {
        hz->removeWidget(_cadre);
        _cadre->setParent(_zone);
    } else {
        hz->addWidget(_cadre);
    }
    _cadre->setFlottant(flottante);
    disposer();
}

// With no selection the panel is hidden; otherwise its width comes from the zone width, the sale
// and its lines.
void HistoriqueVenteScreen::disposer() {
    const int a = _zone->width();
    if (!_selection) {
        _cadre->hide();
        majLargeurs();
        majPied();
        return;
    }
    _cadre->setChargement(_chargementDetail);
    const int w = DetailVente::largeurAuto(a, &*_selection, _lignesDetail);
    if (!_fenetreFlottante) {
        // Clears the size bounds that floating placement may have left before fixing the docked
        // width.
        _cadre->setMinimumSize(0, 0);
        _cadre->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        _cadre->setFixedWidth(w);
        _cadre->show();
    } else {
        _cadre->placer(_zone->size(), w);
        _cadre->show();
        // Keeps the floating panel above the table it overlaps.
        _cadre->raise();
    }
    majLargeurs();
    majPied();
}

// Worked example with 2 packaging columns wanting 80 and 60, on a 741 px viewport: surplus = 36 +
// 16 = 52, exces = 491 + 88 + 52 + 130 − 741 = 20, part = 1 − 20/52 ≈ 0.615, widths 66 and 53;
// then m = 491 + 119 = 610, 741 is not below 730, so the client column is resizable and gets
// max(130, 131) = 131.
void HistoriqueVenteScreen::majLargeurs() {
    const int k = static_cast<int>(_model->colonnesEmb().size());
    // kLargeurs is indexed by column number, so its order must follow the model's fixed columns.
    for (int c = 0; c < HistoriqueVentesModel::kFixes; ++c)
        if (c != HistoriqueVentesModel::Client)
            _table->setColumnWidth(c, kLargeurs[c]);
    const int dispo = _table->viewport()->width();
    // The packaging headings ask for their whole text. The customer column gives its room up
    // first; when it is down to its narrow width, they narrow back together towards theirs.
    QList<int> voulues;
    int surplus = 0;
    for (int c = 0; c < k; ++c) {
        voulues << std::max(kLargeurEmb, _table->horizontalHeader()->sectionSizeHint(
                                             HistoriqueVentesModel::kFixes + c));
        surplus += voulues.last() - kLargeurEmb;
    }
    const int exces =
        kMinimum + kLargeurEmb * k + surplus + kLargeurs[HistoriqueVentesModel::Client] - dispo;
    // 1 when everything fits or no heading needs more; clamped at 0 so a packaging column never
    // drops below kLargeurEmb.
    const double part = exces <= 0 || surplus == 0 ? 1 : std::max(0.0, 1 - double(exces) / surplus);
    for (int c = 0; c < k; ++c)
        _table->setColumnWidth(HistoriqueVentesModel::kFixes + c,
                               kLargeurEmb + int((voulues[c] - kLargeurEmb) * part));
    const int m = kMinimum + largeurEmballages();
    // Within 120 px of the minimum, the client column is fixed at its narrow width; otherwise it
    // takes the rest and the user may resize it.
    const bool etroite = dispo < m + 120;
    _table->horizontalHeader()->setSectionResizeMode(
        HistoriqueVentesModel::Client, etroite ? QHeaderView::Fixed : QHeaderView::Interactive);
    _table->setColumnWidth(HistoriqueVentesModel::Client,
                           etroite ? kLargeurs[HistoriqueVentesModel::Client]
                                   : std::max(kLargeurs[HistoriqueVentesModel::Client], dispo - m));
}

// Uses the widths actually set, so it must run after majLargeurs has placed them.
int HistoriqueVenteScreen::largeurEmballages() const {
    int l = 0;
    for (int c = HistoriqueVentesModel::kFixes; c < _model->columnCount(); ++c)
        l += _table->columnWidth(c);
    return l;
}

// Worked example: width 1000, no docked panel, packaging 119 px: 1000 ≥ 491 + 119 + 120, so r =
// 269; with texts of 400 px, reste = 1000 − 428 = 572, and the spacer gets 269.
void HistoriqueVenteScreen::majPied() {
    const int emb = largeurEmballages();
    // Only a docked, visible panel takes room from the footer's width.
    const int p = _selection && !_fenetreFlottante && _cadre->isVisible() ? _cadre->width() : 0;
    const int w = width();
    // Lines the total up with the right edge of the "Montant" column when the list is wide.
    const int r = w - p >= kMinimum + emb + 120 ? emb + 150 + p : 0;
    const int reste = w - (largeurTexte(_compte) + 20 + largeurTexte(_periode) +
                           largeurTexte(_libelleTotal) + largeurTexte(_total) + 28);
    // Never negative, and never wider than the room the texts leave.
    _blanc->setFixedWidth(std::max(0, std::min(r, reste)));
}

void HistoriqueVenteScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    disposer();
}

// A zone resize is handled on the next event-loop turn, once the layout has applied the new size;
// the QPointer skips it if the screen was destroyed meanwhile.
bool HistoriqueVenteScreen::eventFilter(QObject *objet, QEvent *event) {
    if (objet == _zone && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [garde = QPointer(this)] {
            if (garde)
                garde->disposer();
        });
    // The list shown for the first time after a load: its columns are laid out again on
    // the width it really has.
    if (objet == _table->viewport() && event->type() == QEvent::Resize) {
        majLargeurs();
        majPied();
    }
    return QWidget::eventFilter(objet, event);
}

// Nothing is printed with an empty list or without a print configuration.
void HistoriqueVenteScreen::_imprimerListe() {
    if (_model->rowCount() == 0)
        return;
    const std::optional<ConfigCave> cave =
        ConfigImpression::lue(this, _services.parametres->lireConfig());
    if (!cave)
        return;
    HistoriqueVentesPdfArgs args;
    args.config = *cave;
    args.ventes = _model->ventes();
    args.du = _debut.date();
    args.au = _fin.date();
    args.statut = _statutFiltre;
    args.mode = _modeFiltre;
    args.recherche = _recherche->text();
    const QString periode =
        _debut.toString(u"dd-MM-yyyy"_s) + u"_"_s + _fin.toString(u"dd-MM-yyyy"_s);
    DocumentImprimable doc;
    doc.titre = u"Aperçu — Historique des ventes"_s;
    doc.nomFichier = u"HistoriqueVentes_"_s + periode;
    // A5 only when the configuration says so; any other value gives A4.
    doc.format = args.config.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
    // The lambda holds its own copy of the rows and filters, so the document is built from the
    // list as it was when printing was asked; the bool is unused.
    doc.construire = [args](const QString &format, bool) {
        return construireHistoriqueVentesPdf(args, format);
    };
    doc.apercu.choixOrientation = false;
    doc.apercu.copie = OptionsApercu::Copie::Enregistrer;
    doc.apercu.taille = QSize(960, 720);
    _document->imprimerOuApercu(
        doc, u"%1 vente(s) — %2 → %3"_s.arg(_model->rowCount())
                 .arg(_debut.toString(u"dd/MM/yyyy"_s), _fin.toString(u"dd/MM/yyyy"_s)));
}

// The choice is asked first; the guard covers the screen being destroyed while the dialog ran.
void HistoriqueVenteScreen::_reimprimer(const LigneHistorique &vente) {
    const QPointer<HistoriqueVenteScreen> garde(this);
    const QString choix = choisirReimpression(vente);
    if (!garde || choix.isEmpty())
        return;
    const std::optional<ConfigCave> cave =
        ConfigImpression::lue(this, _services.parametres->lireConfig());
    if (!cave)
        return;
    // The receipt is rebuilt by the service with the print configuration and the current user's
    // full name.
    const std::optional<RecuVenteData> recu = _services.historiqueVente->getRecuPourReimpression(
        vente.id, *cave, _services.auth->userNomComplet());
    if (!recu) {
        snack(u"Impossible de charger les données de la facture"_s, true);
        return;
    }
    // Any non-empty choice other than "imprimer" opens the preview.
    if (choix == u"imprimer"_s)
        imprimerRecu(*recu);
    else
        apercuRecu(*recu);
}

// Already-cancelled sales are ignored; the guards cover destruction during the dialog and during
// the service call.
void HistoriqueVenteScreen::_annulerVente(const LigneHistorique &vente) {
    if (vente.estAnnule())
        return;
    const QPointer<HistoriqueVenteScreen> garde(this);
    if (!confirmer(vente) || !garde)
        return;
    const ResultatAnnulation r = _services.historiqueVente->annulerVente(vente.id);
    if (!garde)
        return;
    if (!r.succes) {
        // The service's message is shown when it gives one, a generic one otherwise.
        snack(r.message.isEmpty() ? u"Erreur lors de l'annulation"_s : r.message, true);
        return;
    }
    // Reloads before reporting, so the list already shows the new status under the message.
    _charger();
    if (r.avertissements.isEmpty())
        snack(u"Vente "_s + QString::number(vente.id) + u" annulée avec succès"_s, false);
    else
        montrerAvertissements(vente.id, r.avertissements);
}

// The last message is kept for dernierMessage(); either kind stays 4000 ms.
void HistoriqueVenteScreen::snack(const QString &message, bool erreur) {
    _dernierMessage = message;
    if (erreur)
        SnackBar::erreur(this, message, 4000);
    else
        SnackBar::succes(this, message, 4000);
}
