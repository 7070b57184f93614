/*
 * Lists the payments of a period, customer and partner alike, filters them by client name, totals
 * them in a footer and lets the user cancel the selected one. _charger reads the packaging types
 * and the payments from the history service, rebuilds the grouped header and finds the selection
 * again. afficher then filters the list, feeds the model, chooses the stacked page and the footer
 * text, and calls majLargeurs and majSelection. The selection is a copied payment matched by id
 * and estAffinite, not a row, so it survives reloads and filtering. Column widths are worked out
 * again after each display and on every resize of the screen or of the viewport.
 */
#include "screens/versements/historique_versements_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/widgets/barre_filtres.h"
#include "core/widgets/bouton_date.h"
#include "core/widgets/dialog_confirmation.h"
#include "core/widgets/entete_groupes.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/indicateur_chargement.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/titre_ecran.h"
#include "screens/versements/historique_versements_model.h"
#include "services/acces/auth_service.h"
#include "services/comptes/historique_versements_service.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Natural widths: date, client, amount, deposit, then three per packaging type.
constexpr int kLargeurs[] = {88, 150, 110, 90};
// Width of one packaging sub-column; majLargeurs adds one pixel to the first column of each group
// of three.
constexpr int kSousColonne = 46;
// Past this natural width the columns are not stretched and the table scrolls; below it,
// stretching stops at this width even in a wider viewport.
constexpr int kMaxEtire = 1460;

} // namespace

HistoriqueVersementsScreen::HistoriqueVersementsScreen(const ServicesPartages &services,
                                                       QWidget *parent)
    : QWidget(parent), _services(services), _fin(QDateTime::currentDateTime()) {
    // The default period ends when the screen opens and starts 2592000 seconds earlier; setPeriode
    // and the date buttons replace these bounds, and each _charger writes them on the buttons.
    _debut = _fin.addSecs(-2592000);
    const AppTheme &t = AppTheme::current();
    // Default confirmation: a danger dialog naming the client and the amount that returns whether
    // the user accepted; _annulerSelection stops on a refusal.
    confirmer = [this](const VersementHistorique &v) {
        return DialogConfirmation::demander(
            this, {u"Annuler ce versement ?"_s,
                   v.clientNom + u" — "_s + Formatters::montant(v.montant) +
                       u"\n\nCette action est irréversible. Le solde, la consigne et les "
                       "emballages du client seront restaurés."_s,
                   u"Non"_s, u"Oui, annuler"_s, DialogConfirmation::Ton::Danger});
    };

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *titre = new TitreEcran(u"Historique des versements"_s);
    titre->setObjectName(u"titreHistoriqueVersements"_s);
    v->addWidget(titre);

    auto *filtres = new BarreFiltres;
    filtres->layout()->setContentsMargins(12, 8, 12, 8);
    _du = filtres->ajouterDate(u"Du"_s, u"du"_s);
    _au = filtres->ajouterDate(u"Au"_s, u"au"_s);
    _recherche = new QLineEdit;
    _recherche->setObjectName(u"recherche"_s);
    _recherche->setPlaceholderText(u"Filtrer par client…"_s);
    _recherche->setClearButtonEnabled(true);
    _recherche->setMinimumWidth(160);
    _recherche->setMaximumWidth(260);
    filtres->ajouterFiltre(_recherche, u"Client"_s);
    auto *actualiser =
        new QPushButton(MaterialIcons::icone(u"refresh"_s, t.onPrimary, 16), u"Actualiser"_s);
    actualiser->setObjectName(u"actualiser"_s);
    filtres->ajouterFiltre(actualiser);
    v->addWidget(filtres);
    _annuler =
        new QPushButton(MaterialIcons::icone(u"cancel"_s, t.error, 16), u"Annuler le versement"_s);
    _annuler->setObjectName(u"annulerVersement"_s);
    SuiviTheme::feuille(_annuler, [=](const AppTheme &t) {
        return u"QPushButton { color: %1; border: 1px solid %1; border-radius: 4px; "
               "padding: 4px 10px; background: transparent; }"_s.arg(t.error.name());
    });
    _interdit = new QLabel(u"Vous ne pouvez pas annuler ce versement"_s);
    _interdit->setObjectName(u"annulationInterdite"_s);
    SuiviTheme::feuille(_interdit, [](const AppTheme &t) {
        return u"color: %1; font-style: italic;"_s.arg(t.textMuted.name());
    });

    // The pages are used by index: 0 the loading indicator, 1 the table, 2 the empty message, and
    // _charger and afficher switch between them with setCurrentIndex.
    _pile = new QStackedWidget;
    _pile->addWidget(new IndicateurChargement);
    _model = new HistoriqueVersementsModel(this);
    _table = new QTableView;
    _table->setObjectName(u"tableVersements"_s);
    // The grouped header replaces the table's own; _charger gives it one three-column group per
    // packaging type.
    _entete = new EnteteGroupes(_table);
    _table->setHorizontalHeader(_entete);
    _table->setModel(_model);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setAlternatingRowColors(true);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setDefaultSectionSize(30);
    _table->setWordWrap(false);
    // Right-aligned amounts keep clear of the column divider.
    _table->setStyleSheet(u"QTableView::item { padding: 0 6px; }"_s);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The columns follow the table's own width: it is sized only once shown, after a load.
    _table->viewport()->installEventFilter(this);
    _pile->addWidget(_table);
    _vide = new QLabel;
    _vide->setObjectName(u"aucunVersement"_s);
    _vide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_vide, [=](const AppTheme &t) {
        return u"color: %1; font-size: 14px;"_s.arg(t.textMuted.name());
    });
    _pile->addWidget(_vide);
    v->addWidget(_pile, 1);

    // The footer carries the totals and, for a selected payment, its cancel control.
    auto *pied = new QFrame;
    pied->setObjectName(u"cadrePied"_s);
    SuiviTheme::feuille(pied, [=](const AppTheme &t) {
        return u"QFrame#cadrePied { border-top: 1px solid %1; }"_s.arg(t.border.name());
    });
    auto *hp = new QHBoxLayout(pied);
    hp->setContentsMargins(12, 6, 12, 6);
    _pied = new QLabel;
    _pied->setObjectName(u"piedHistorique"_s);
    _pied->setStyleSheet(u"font-weight: bold;"_s);
    hp->addWidget(_pied, 1);
    hp->addWidget(_interdit);
    hp->addWidget(_annuler);
    v->addWidget(pied);

    // Each date button edits its own bound and reloads only when BoutonDate reports a change; the
    // search box only filters again the payments already read, with no new read.
    connect(_du, &QPushButton::clicked, this, [this] { choisirDate(true); });
    connect(_au, &QPushButton::clicked, this, [this] { choisirDate(false); });
    connect(_recherche, &QLineEdit::textChanged, this, [this] { afficher(); });
    connect(actualiser, &QPushButton::clicked, this, &HistoriqueVersementsScreen::_charger);
    connect(_table, &QTableView::clicked, this,
            [this](const QModelIndex &i) { _toucherLigne(i.row()); });
    connect(_annuler, &QPushButton::clicked, this, &HistoriqueVersementsScreen::_annulerSelection);
    // The first read runs during construction, so the screen has its data before it is first
    // shown.
    _charger();
}

// Whole days: the start is set to midnight and the end to 23:59:59 of the last day, so a period of
// one day covers all that day's payments.
void HistoriqueVersementsScreen::setPeriode(const QDate &du, const QDate &au) {
    _debut = QDateTime(du, QTime(0, 0));
    _fin = QDateTime(au, QTime(23, 59, 59));
    _charger();
}

void HistoriqueVersementsScreen::choisirDate(bool debut) {
    if (BoutonDate::deplacerBorne(this, debut ? _debut : _fin))
        _charger();
}

// Reads everything again for the current period. The read's failure message is kept in _echec for
// the empty state and the footer, and a failure also raises an error snack bar.
void HistoriqueVersementsScreen::_charger() {
    _pile->setCurrentIndex(0);
    _du->setText(_debut.toString(u"dd/MM/yyyy"_s));
    _au->setText(_fin.toString(u"dd/MM/yyyy"_s));
    // Without its packaging types the table would show the payments with none of the
    // crates they took back: the list is told unread instead.
    const Reponse<QList<Emballage>> lus = _services.historiqueVersements->getTypesEmballages();
    const Reponse<QList<VersementHistorique>> r =
        lus ? _services.historiqueVersements->getVersements(_debut, _fin)
            : Reponse<QList<VersementHistorique>>::echec(lus.message);
    const QList<Emballage> types = lus.ouVide();
    _versements = r.ouVide();
    _echec = r.message;
    if (!r.ok())
        snack(r.message, true);
    // Each packaging type heads its three columns: type i starts at kFixes + 3*i, so with two
    // types the groups cover columns 4 to 6 and 7 to 9.
    QList<EnteteGroupes::Groupe> groupes;
    for (int i = 0; i < types.size(); ++i)
        groupes << EnteteGroupes::Groupe{HistoriqueVersementsModel::kFixes + 3 * i, 3,
                                         HistoriqueVersementsModel::abregeEmb(types[i].nom)};
    // The types go in here with no rows; afficher then supplies the filtered rows and reuses these
    // types through _model->types().
    _model->setDonnees(types, {});
    _entete->setGroupes(groupes);
    // The selection follows its payment into the new list, or goes.
    if (_selection) {
        const auto it = std::find_if(_versements.cbegin(), _versements.cend(), [&](const auto &v) {
            return v.id == _selection->id && v.estAffinite == _selection->estAffinite;
        });
        _selection = it == _versements.cend() ? std::nullopt : std::optional(*it);
    }
    afficher();
}

QList<VersementHistorique> HistoriqueVersementsScreen::_versementsFiltres() const {
    // Case-insensitive substring match on the client name, with the query trimmed first: " dup "
    // keeps a client named "Dupont". An empty query returns the whole list.
    const QString q = _recherche->text().trimmed().toLower();
    if (q.isEmpty())
        return _versements;
    QList<VersementHistorique> out;
    for (const VersementHistorique &v : _versements)
        if (v.clientNom.toLower().contains(q))
            out << v;
    return out;
}

// Each total filters the list again, so both follow the current search text.
double HistoriqueVersementsScreen::_totalVerse() const {
    double total = 0.0;
    for (const VersementHistorique &v : _versementsFiltres())
        total += v.montant;
    return total;
}

double HistoriqueVersementsScreen::_totalConsig() const {
    double total = 0.0;
    for (const VersementHistorique &v : _versementsFiltres())
        total += v.consigneRendue;
    return total;
}

void HistoriqueVersementsScreen::afficher() {
    const QList<VersementHistorique> filtres = _versementsFiltres();
    _model->setDonnees(_model->types(), filtres);
    // Two empty cases: nothing read for the period, with any read failure passed to EtatVide, or
    // payments that the search text excluded.
    if (filtres.isEmpty()) {
        if (_versements.isEmpty())
            EtatVide::afficher(_vide, u"Aucun versement sur cette période"_s, _echec);
        else
            _vide->setText(u"Aucun versement pour ce client"_s);
        _pile->setCurrentIndex(2);
    } else {
        _pile->setCurrentIndex(1);
    }
    // The count and totals cover the filtered rows only; each figure goes through Lecture together
    // with _echec.
    _pied->setText(Lecture::nombre(_echec, filtres.size()) + u" versement(s)     Total versé : "_s +
                   Lecture::montant(_echec, _totalVerse()) + u"     Total Déconsig. : "_s +
                   Lecture::montant(_echec, _totalConsig()));
    // Widths are redone because the column count follows the packaging types, and the selection is
    // applied again because the model was just refilled.
    majLargeurs();
    majSelection();
}

void HistoriqueVersementsScreen::_toucherLigne(int row) {
    // Clicks outside the model's rows are ignored.
    if (row < 0 || row >= _model->rowCount())
        return;
    const VersementHistorique &v = _model->versement(row);
    // Touching the selected payment again deselects it; the pair of id and estAffinite identifies
    // a payment, since both kinds of account share this table.
    if (_selection && _selection->id == v.id && _selection->estAffinite == v.estAffinite)
        _selection.reset();
    else
        _selection = v;
    majSelection();
}

void HistoriqueVersementsScreen::majSelection() {
    // ligneDe gives -1 when the search text hides the selected payment: the table's selection is
    // cleared but _selection stays, so the footer still offers or refuses its cancellation.
    const int row = _selection ? _model->ligneDe(_selection->id, _selection->estAffinite) : -1;
    if (row < 0)
        _table->clearSelection();
    else
        _table->selectRow(row);
    // HistoriqueVersementsService decides from the payment, the user id and the role; while a
    // payment is selected exactly one of the button and the refusal label shows, and neither shows
    // otherwise.
    const bool peut =
        _selection && HistoriqueVersementsService::peutAnnuler(
                          *_selection, _services.auth->userId(), _services.auth->role());
    _annuler->setVisible(_selection && peut);
    _interdit->setVisible(_selection && !peut);
}

void HistoriqueVersementsScreen::_annulerSelection() {
    // Nothing happens without a selection or a signed-in user.
    if (!_selection || !_services.auth->userId())
        return;
    // The payment is copied before the dialog so the call below uses what was confirmed; the
    // QPointer tells whether the screen was destroyed while the dialog or the service call ran.
    const VersementHistorique v = *_selection;
    const QPointer<HistoriqueVersementsScreen> garde(this);
    if (!confirmer(v) || !garde)
        return;
    const Resultat r = _services.historiqueVersements->annulerVersement(v);
    if (!garde)
        return;
    // On success the list is read again, and the selection then follows _charger's matching.
    if (r.success) {
        snack(u"Versement annulé"_s, false);
        _charger();
    } else {
        snack(r.message, true);
    }
}

void HistoriqueVersementsScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    majLargeurs();
}

bool HistoriqueVersementsScreen::eventFilter(QObject *cible, QEvent *event) {
    // Only resizes of the table's viewport are handled; every event still goes on to the base
    // filter, so none is consumed.
    if (cible == _table->viewport() && event->type() == QEvent::Resize)
        majLargeurs();
    return QWidget::eventFilter(cible, event);
}

void HistoriqueVersementsScreen::majLargeurs() {
    const int colonnes = _model->columnCount();
    QList<int> largeurs;
    // Sub-columns get kSousColonne, plus one for the first of each group of three: column 4 gets
    // 47, columns 5 and 6 get 46, column 7 gets 47 again. kLargeurs has exactly kFixes entries,
    // which the index check relies on.
    for (int i = 0; i < colonnes; ++i)
        // A fixed column is never narrower than its heading: "Date et heure" was cut where
        // the table scrolls sideways.
        largeurs << (i < HistoriqueVersementsModel::kFixes
                         ? qMax(kLargeurs[i], _table->horizontalHeader()->sectionSizeHint(i))
                         : kSousColonne + ((i - 1) % 3 == 0));
    int naturelle = 0;
    for (int l : largeurs)
        naturelle += l;
    const int dispo = _table->viewport()->width();
    // With one type and the minimum fixed widths, the natural width is 438 + 139 = 577. In a
    // 1000-pixel viewport the factor is 1000/577, about 1.73, and in a 2000-pixel viewport it is
    // 1460/577. If the natural width exceeds the viewport or 1460, the factor stays 1 and the
    // scrollbar is kept on.
    const bool defile = naturelle > dispo || naturelle > kMaxEtire;
    const double facteur =
        defile || naturelle <= 0 ? 1.0 : double(std::min(dispo, kMaxEtire)) / naturelle;
    for (int i = 0; i < colonnes; ++i)
        _table->setColumnWidth(i, int(largeurs[i] * facteur));
    _table->setHorizontalScrollBarPolicy(defile ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void HistoriqueVersementsScreen::snack(const QString &message, bool erreur) {
    // The message is kept for dernierMessage() before the snack bar shows, whatever its kind.
    _dernierMessage = message;
    if (erreur)
        SnackBar::erreur(this, message, 4000);
    else
        SnackBar::succes(this, message, 4000);
}
