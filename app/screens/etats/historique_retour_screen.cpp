/*
 * Reads the drink returns of a period and status from the return-history service and narrows them
 * in memory by customer name. It shows them in a table with a footer count and a period total;
 * clicking a row opens that return's detail, where an allowed user can cancel it. Control runs
 * from _charger, which fills _retours and _echec, to afficher, which rebuilds the table and footer
 * and then calls afficherDetail and placerDetail. The selection is a copy kept in _selection and
 * is found again by id after each read. Typed search text reaches the filter only through a 300 ms
 * single-shot timer.
 */
#include "screens/etats/historique_retour_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/theme/texte_riche.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/widgets/barre_filtres.h"
#include "core/widgets/bouton_date.h"
#include "core/widgets/delegue_badge.h"
#include "core/widgets/dialog_confirmation.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/panneau_flottant.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/teinte_cellule.h"
#include "services/acces/auth_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Text is first cut to 19 characters and parsed as "yyyy-MM-dd HH:mm:ss", which accepts a value
// that carries trailing fractions or a zone. If that fails, the whole text is tried as ISO. If
// neither parses, the result is nullopt and callers show empty date and time cells.
std::optional<QDateTime> moment(const QString &texte) {
    QDateTime d = QDateTime::fromString(texte.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
    if (!d.isValid())
        d = QDateTime::fromString(texte, Qt::ISODate);
    return d.isValid() ? std::optional(d) : std::nullopt;
}

// Whole quantities print without decimals and others with two, using the French separator. For
// example, 3.0 gives "3" and 2.5 gives "2,50".
QString quantite(double q) {
    return QLocale(QLocale::French, QLocale::France).toString(q, 'f', q == qRound64(q) ? 0 : 2);
}

// Every cell gets its full text as a tooltip, because the tables built by tableau elide long text
// instead of wrapping it.
QTableWidgetItem *cellule(const QString &texte, Qt::Alignment alignement) {
    auto *i = new QTableWidgetItem(texte);
    i->setTextAlignment(alignement | Qt::AlignVCenter);
    i->setToolTip(texte);
    return i;
}

// Builds a read-only table that selects one whole row at a time, with no row numbers and no grid.
// Both the returns list and the detail lines use it.
QTableWidget *tableau(const QStringList &entetes) {
    auto *t = new QTableWidget(0, int(entetes.size()));
    t->setHorizontalHeaderLabels(entetes);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setAlternatingRowColors(true);
    t->setWordWrap(false);
    t->setTextElideMode(Qt::ElideRight);
    t->setShowGrid(false);
    return t;
}

} // namespace

// The default period runs from 2,592,000 seconds (30 × 86,400, thirty days) before now up to now.
HistoriqueRetourScreen::HistoriqueRetourScreen(const ServicesPartages &services, QWidget *parent)
    : QWidget(parent), _services(services), _service(services.historiqueRetour),
      _debut(QDateTime::currentDateTime().addSecs(-2592000)), _fin(QDateTime::currentDateTime()) {
    // The default confirmation is a danger-toned dialog showing the number of lines and the total.
    // Its answer decides whether _confirmerAnnulation goes on, and a test can replace it.
    confirmer = [this](const RetourHistorique &r) {
        return DialogConfirmation::demander(
            this, {u"Annuler ce retour ?"_s,
                   u"%1 produit(s) — %2"_s.arg(r.lignes.size())
                           .arg(Formatters::montant(r.montantTotal())) +
                       u"\n\nCette action est irréversible. Le stock, les emballages et le "
                       "compte client seront restaurés."_s,
                   u"Non"_s, u"Oui, annuler"_s, DialogConfirmation::Ton::Danger});
    };
    // Each keystroke restarts this single-shot timer through the textChanged connection, so the
    // filter applies only 300 ms after the last key.
    _minuterie = new QTimer(this);
    _minuterie->setSingleShot(true);
    _minuterie->setInterval(300);
    // Only copies the text into _rechercheEnVigueur and redisplays. The service is not read again,
    // so searching never hits the database.
    connect(_minuterie, &QTimer::timeout, this, [this] {
        _rechercheEnVigueur = _recherche->text();
        afficher();
    });

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *bandeau = new QWidget;
    SuiviTheme::feuille(
        bandeau, [=](const AppTheme &t) { return u"background: %1;"_s.arg(t.titleBar.name()); });
    auto *hb = new QHBoxLayout(bandeau);
    hb->setContentsMargins(8, 4, 8, 4);
    auto *titre = new QLabel(u"Journal des retours de boisson"_s);
    titre->setObjectName(u"titreJournalRetours"_s);
    titre->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(titre, [=](const AppTheme &t) {
        return u"color: %1; font-size: 16px; font-weight: bold;"_s.arg(t.titleBarText.name());
    });
    hb->addSpacing(28);
    hb->addWidget(titre, 1);
    auto *rafraichir = new QToolButton;
    rafraichir->setObjectName(u"rafraichir"_s);
    SuiviTheme::icone(rafraichir, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"refresh"_s, t.titleBarText, 20);
    });
    rafraichir->setAutoRaise(true);
    hb->addWidget(rafraichir);
    v->addWidget(bandeau);

    auto *filtres = new BarreFiltres;
    _du = filtres->ajouterDate(u"Du"_s, u"du"_s);
    _au = filtres->ajouterDate(u"Au"_s, u"au"_s);
    _recherche = new QLineEdit;
    _recherche->setObjectName(u"rechercheClient"_s);
    _recherche->setPlaceholderText(u"Rechercher un client…"_s);
    _recherche->setClearButtonEnabled(true);
    _recherche->setFixedWidth(200);
    filtres->ajouterFiltre(_recherche);
    _statutChoix = filtres->ajouterChoix(
        u"Statut"_s, u"statut"_s,
        {{u"Tous"_s, u"tous"_s}, {u"Actif"_s, u"actif"_s}, {u"Annulé"_s, u"annule"_s}});
    auto *rechercher = filtres->ajouterBouton(u"search"_s, u"Rechercher"_s, u"rechercher"_s);
    _flottantChoix = new QCheckBox(u"Fenêtre flottante"_s);
    _flottantChoix->setObjectName(u"fenetreFlottante"_s);
    filtres->ajouterAction(_flottantChoix);
    v->addWidget(filtres);

    _corps = new QWidget;
    auto *hc = new QHBoxLayout(_corps);
    hc->setContentsMargins(12, 0, 12, 0);
    _pile = new QStackedWidget;
    _table = tableau({u"N°"_s, u"Date"_s, u"Heure"_s, u"Client"_s, u"Art."_s, u"Montant"_s,
                      u"Agent"_s, u"Statut"_s});
    _table->setObjectName(u"tableRetours"_s);
    // Each heading stands where its values stand, not centred over a wide column.
    const Qt::Alignment alignements[] = {Qt::AlignHCenter, Qt::AlignLeft,    Qt::AlignLeft,
                                         Qt::AlignLeft,    Qt::AlignHCenter, Qt::AlignRight,
                                         Qt::AlignHCenter, Qt::AlignHCenter};
    // The loop bound 8 must match both the number of headings passed to tableau and the size of
    // the alignements array.
    for (int c = 0; c < 8; ++c)
        _table->horizontalHeaderItem(c)->setTextAlignment(alignements[c] | Qt::AlignVCenter);
    _table->verticalHeader()->setDefaultSectionSize(44);
    QHeaderView *h = _table->horizontalHeader();
    // A width of 0 means the column stretches, so Client and Agent share whatever width the fixed
    // columns leave.
    const int largeurs[] = {60, 95, 60, 0, 55, 110, 0, 75};
    for (int c = 0; c < 8; ++c) {
        h->setSectionResizeMode(c, largeurs[c] ? QHeaderView::Fixed : QHeaderView::Stretch);
        if (largeurs[c])
            h->resizeSection(c, largeurs[c]);
    }
    _table->setItemDelegateForColumn(7, new DelegueBadge(_table));
    _vide = new QLabel(u"Aucun retour sur cette période"_s);
    _vide->setObjectName(u"aucunRetour"_s);
    _vide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_vide, [=](const AppTheme &t) {
        return u"color: %1; font-size: 14px;"_s.arg(t.textMuted.name());
    });
    // Page order matters: afficher switches to index 1 for the empty message and to index 0 for
    // the table.
    _pile->addWidget(_table);
    _pile->addWidget(_vide);
    hc->addWidget(_pile, 1);
    _detail = construireDetail();
    _cadre = new PanneauFlottant(u"DÉTAIL DU RETOUR"_s, u"assignment_return"_s, 280, 460);
    _cadre->setContenu(_detail);
    _cadre->setChargement(false);
    _cadre->setEntete(_table->horizontalHeader());
    // The panel stays hidden until a return is selected; placerDetail shows or hides it from then
    // on.
    _cadre->hide();
    hc->addWidget(_cadre);
    v->addWidget(_corps, 1);

    auto *pied = new QFrame;
    pied->setObjectName(u"cadrePied"_s);
    SuiviTheme::feuille(pied, [=](const AppTheme &t) {
        return u"QFrame#cadrePied { border-top: 1px solid %1; }"_s.arg(t.border.name());
    });
    auto *hp = new QHBoxLayout(pied);
    hp->setContentsMargins(12, 6, 12, 6);
    _pied = new QLabel;
    _pied->setObjectName(u"piedRetours"_s);
    hp->addWidget(_pied, 1);
    _total = new QLabel;
    _total->setObjectName(u"totalPeriode"_s);
    _total->setStyleSheet(u"font-weight: bold;"_s);
    hp->addWidget(_total);
    v->addWidget(pied);

    // Refresh and the search button both read the service again, which is needed after changing
    // dates or status by hand. The text field alone only refilters.
    connect(rafraichir, &QToolButton::clicked, this, &HistoriqueRetourScreen::_charger);
    connect(rechercher, &QPushButton::clicked, this, &HistoriqueRetourScreen::_charger);
    connect(_du, &QPushButton::clicked, this, [this] { choisirDate(true); });
    connect(_au, &QPushButton::clicked, this, [this] { choisirDate(false); });
    connect(_recherche, &QLineEdit::textChanged, _minuterie, qOverload<>(&QTimer::start));
    // Reacts only to the user's choice. An entry without data falls back to "tous", and setStatut
    // reads the service again.
    connect(_statutChoix, &QComboBox::activated, this, [this] {
        const QString s = _statutChoix->currentData().toString();
        setStatut(s.isEmpty() ? u"tous"_s : s);
    });
    connect(_flottantChoix, &QCheckBox::toggled, this, &HistoriqueRetourScreen::setFlottant);
    // Closing the panel drops the selection. The redisplay then hides the panel, because
    // placerDetail hides it whenever nothing is selected.
    connect(_cadre, &PanneauFlottant::fermer, this, [this] {
        _selection.reset();
        afficher();
    });
    connect(_table, &QTableWidget::cellClicked, this,
            [this](int ligne, int) { _selectionner(ligne); });
    // _annuler exists here only because construireDetail ran earlier in the constructor. Moving
    // this connect above that call would connect a null button.
    connect(_annuler, &QPushButton::clicked, this, &HistoriqueRetourScreen::_confirmerAnnulation);
    _charger();
}

QWidget *HistoriqueRetourScreen::construireDetail() {
    const AppTheme &t = AppTheme::current();
    auto *d = new QWidget;
    auto *v = new QVBoxLayout(d);
    v->setContentsMargins(10, 8, 10, 8);
    auto *h = new QHBoxLayout;
    _detailTitre = new QLabel;
    _detailTitre->setObjectName(u"titreDetail"_s);
    _detailTitre->setTextFormat(Qt::RichText);
    h->addWidget(_detailTitre, 1);
    _detailDate = new QLabel;
    SuiviTheme::feuille(_detailDate,
                        [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.textMuted.name()); });
    h->addWidget(_detailDate);
    v->addLayout(h);
    _detailPersonnes = new QLabel;
    _detailPersonnes->setObjectName(u"personnesDetail"_s);
    v->addWidget(_detailPersonnes);
    _detailLignes = tableau({u"Produit"_s, u"Qté"_s, u"P.U."_s, u"Montant"_s});
    _detailLignes->setObjectName(u"lignesDetail"_s);
    _detailLignes->setSelectionMode(QAbstractItemView::NoSelection);
    _detailLignes->verticalHeader()->setDefaultSectionSize(36);
    QHeaderView *hh = _detailLignes->horizontalHeader();
    hh->setSectionResizeMode(0, QHeaderView::Stretch);
    // The first width is unused: column 0 stretches, so the loop starts at 1.
    const int largeurs[] = {0, 40, 75, 85};
    for (int c = 1; c < 4; ++c) {
        hh->setSectionResizeMode(c, QHeaderView::Fixed);
        hh->resizeSection(c, largeurs[c]);
    }
    v->addWidget(_detailLignes, 1);
    auto *rep = new QLabel(u"Répartition du remboursement"_s);
    rep->setStyleSheet(u"font-weight: bold;"_s);
    v->addWidget(rep);
    _detailRepartition = new QLabel;
    _detailRepartition->setObjectName(u"repartitionDetail"_s);
    _detailRepartition->setWordWrap(true);
    v->addWidget(_detailRepartition);
    _detailTotal = new QLabel;
    _detailTotal->setObjectName(u"totalDetail"_s);
    _detailTotal->setStyleSheet(u"font-weight: bold;"_s);
    v->addWidget(_detailTotal);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    _detailAnnule = new QLabel(u"Ce retour est annulé"_s);
    SuiviTheme::feuille(_detailAnnule, [=](const AppTheme &t) {
        return u"color: %1; font-weight: bold;"_s.arg(t.error.name());
    });
    bas->addWidget(_detailAnnule);
    _annuler = new QPushButton(MaterialIcons::icone(u"cancel"_s, t.error, 16), u"Annuler"_s);
    _annuler->setObjectName(u"annulerRetour"_s);
    SuiviTheme::feuille(_annuler, [=](const AppTheme &t) {
        return u"QPushButton { color: %1; border: 1px solid %1; border-radius: 4px; "
               "padding: 4px 10px; background: transparent; }"_s.arg(t.error.name());
    });
    bas->addWidget(_annuler);
    v->addLayout(bas);
    return d;
}

// Only the dates change, and each bound keeps its current time of day. The service receives dates
// alone.
void HistoriqueRetourScreen::setPeriode(const QDate &debut, const QDate &fin) {
    _debut = QDateTime(debut, _debut.time());
    _fin = QDateTime(fin, _fin.time());
    _charger();
}

void HistoriqueRetourScreen::setStatut(const QString &statut) {
    _statut = statut;
    // findData returns -1 for a value the combo lacks, and qMax then puts the combo on its first
    // entry instead of blank. _statut still keeps the given value.
    _statutChoix->setCurrentIndex(qMax(0, _statutChoix->findData(statut)));
    _charger();
}

void HistoriqueRetourScreen::choisirDate(bool debut) {
    // deplacerBorne edits _debut or _fin through the reference it receives. The list is read again
    // only when it returns true.
    if (BoutonDate::deplacerBorne(this, debut ? _debut : _fin))
        _charger();
}

// Replaces the whole list and the failure text. The selection is then looked up by id among the
// new returns, so the detail shows fresh data, such as the Annulé status after a cancellation. It
// is dropped when the return left the period or status. The lookup uses the unfiltered list, so a
// return hidden by the search keeps its detail open.
void HistoriqueRetourScreen::_charger() {
    const auto lus = _service->getRetours(_debut.date(), _fin.date(), _statut);
    _retours = lus.ouVide();
    _echec = lus.message;
    if (_selection) {
        const auto it =
            std::find_if(_retours.cbegin(), _retours.cend(),
                         [&](const RetourHistorique &r) { return r.id == _selection->id; });
        _selection = it == _retours.cend() ? std::nullopt : std::optional(*it);
    }
    afficher();
}

// The match ignores case and surrounding spaces and looks for a substring of the customer name.
// For example, " BAR " becomes "bar" and matches "Le Bar du Coin". An empty search returns every
// return read.
QList<RetourHistorique> HistoriqueRetourScreen::_retoursFiltres() const {
    const QString q = _rechercheEnVigueur.trimmed().toLower();
    if (q.isEmpty())
        return _retours;
    QList<RetourHistorique> out;
    for (const RetourHistorique &r : _retours)
        if (r.clientNom.toLower().contains(q))
            out << r;
    return out;
}

// A cancelled return can never be cancelled again. Its author can always cancel it, but only when
// both the user id and creePar are present. Otherwise the role must be super_admin, admin or
// gerant in any case; a missing role becomes empty and is refused.
bool HistoriqueRetourScreen::peutAnnuler(const RetourHistorique &retour) const {
    if (retour.estAnnule())
        return false;
    const std::optional<int> uid = _services.auth->userId();
    if (uid && retour.creePar && *uid == *retour.creePar)
        return true;
    const QString role = _services.auth->role().value_or(QString()).toLower();
    return role == u"super_admin"_s || role == u"admin"_s || role == u"gerant"_s;
}

// The row index refers to the filtered list, which is what afficher displayed, so the same filter
// must be applied here. An index outside it is ignored.
void HistoriqueRetourScreen::_selectionner(int ligne) {
    const QList<RetourHistorique> liste = _retoursFiltres();
    if (ligne < 0 || ligne >= liste.size())
        return;
    _selection = liste[ligne];
    afficher();
}

void HistoriqueRetourScreen::afficher() {
    _du->setText(_debut.toString(u"dd/MM/yyyy"_s));
    _au->setText(_fin.toString(u"dd/MM/yyyy"_s));
    const QList<RetourHistorique> liste = _retoursFiltres();
    _table->setRowCount(int(liste.size()));
    // The total sums every shown return, cancelled ones included, over the filtered list and not
    // over everything read. For example, shown returns of 2,000 and 3,000, the second one
    // cancelled, give 5,000.
    double total = 0.0;
    for (int i = 0; i < liste.size(); ++i) {
        const RetourHistorique &r = liste[i];
        total += r.montantTotal();
        const auto quand = moment(r.createdAt);
        const bool choisi = _selection && _selection->id == r.id;
        QList<QTableWidgetItem *> cellules{
            cellule(QString::number(r.id), Qt::AlignHCenter),
            cellule(quand ? quand->toString(u"dd/MM/yyyy"_s) : QString(), Qt::AlignLeft),
            cellule(quand ? quand->toString(u"HH:mm"_s) : QString(), Qt::AlignLeft),
            cellule(r.clientNom, Qt::AlignLeft),
            cellule(QString::number(r.lignes.size()), Qt::AlignHCenter),
            cellule(Formatters::montant(r.montantTotal()), Qt::AlignRight),
            cellule(r.userNom, Qt::AlignHCenter),
            cellule(r.estAnnule() ? u"Annulé"_s : u"Actif"_s, Qt::AlignHCenter)};
        for (int c = 0; c < cellules.size(); ++c) {
            QFont f = cellules[c]->font();
            // The amount and status columns are always bold, and the number column is bold for the
            // selected row. A cancelled return's client name is struck through.
            f.setBold(c == 5 || c == 7 || (c == 0 && choisi));
            f.setStrikeOut(c == 3 && r.estAnnule());
            cellules[c]->setFont(f);
            if (r.estAnnule())
                TeinteCellule::texte(cellules[c], &AppTheme::textMuted);
            _table->setItem(i, c, cellules[c]);
        }
        // This colouring comes after the muted tint applied to cancelled rows, so the status cell
        // keeps its error or success colour.
        TeinteCellule::texte(cellules[7], r.estAnnule() ? &AppTheme::error : &AppTheme::success);
        if (choisi)
            _table->selectRow(i);
    }
    // Clears the highlight left by a previous row once nothing is selected any more.
    if (!_selection)
        _table->clearSelection();
    EtatVide::afficher(_vide, u"Aucun retour sur cette période"_s, _echec);
    // An empty filtered list shows the message page, whether the cause is no returns, the search
    // or a failed read.
    _pile->setCurrentIndex(liste.isEmpty() ? 1 : 0);
    _pied->setText(u"%1 retour(s)    %2 → %3"_s.arg(Lecture::nombre(_echec, liste.size()))
                       .arg(_debut.toString(u"dd/MM/yyyy"_s), _fin.toString(u"dd/MM/yyyy"_s)));
    _total->setText(u"Total période : "_s + Lecture::montant(_echec, total));
    // The detail comes last because it also places or hides the panel for the current selection.
    afficherDetail();
}

void HistoriqueRetourScreen::afficherDetail() {
    // Placing the panel first means a cleared selection hides it before the early return.
    placerDetail();
    if (!_selection)
        return;
    const RetourHistorique &r = *_selection;
    // The id and status are captured by value, so re-rendering on a theme change does not depend
    // on _selection still holding the same return.
    SuiviTheme::texte(_detailTitre, [id = r.id, annule = r.estAnnule()](const AppTheme &th) {
        return u"<b>Retour %1</b>  %2"_s.arg(id).arg(TexteRiche::encre(
            th, annule ? th.error : th.success, annule ? u"Annulé"_s : u"Actif"_s));
    });
    const auto quand = moment(r.createdAt);
    _detailDate->setText(quand ? quand->toString(u"dd/MM/yyyy HH:mm"_s) : QString());
    _detailPersonnes->setText(r.clientNom + u"\n"_s +
                              (r.userNom.isEmpty() ? u"Agent inconnu"_s : r.userNom));
    _detailLignes->setRowCount(int(r.lignes.size()));
    for (int i = 0; i < r.lignes.size(); ++i) {
        const LigneRetourBoisson &l = r.lignes[i];
        _detailLignes->setItem(i, 0, cellule(l.produitNom, Qt::AlignLeft));
        _detailLignes->setItem(i, 1, cellule(quantite(l.quantite), Qt::AlignRight));
        _detailLignes->setItem(i, 2, cellule(Formatters::nombre(l.prixUnitaire), Qt::AlignRight));
        auto *m = cellule(Formatters::nombre(l.montant), Qt::AlignRight);
        QFont f = m->font();
        f.setBold(true);
        m->setFont(f);
        _detailLignes->setItem(i, 3, m);
    }
    QStringList parts;
    const QList<std::pair<QString, double>> modes{
        {u"Compte"_s, r.montantCompte()},     {u"Espèces"_s, r.montantEspeces()},
        {u"Mobile"_s, r.montantMobile()},     {u"Carte"_s, r.montantCarte()},
        {u"Virement"_s, r.montantVirement()}, {u"Chèque"_s, r.montantCheque()}};
    // Only modes with a positive amount are listed, separated by four spaces. A refund made only
    // in cash shows just "Espèces : …", while the total line below still uses montantTotal.
    for (const auto &[libelle, montant] : modes)
        if (montant > 0.0)
            parts << libelle + u" : "_s + Formatters::montant(montant);
    _detailRepartition->setText(parts.join(u"    "_s));
    _detailTotal->setText(u"Total remboursé : "_s + Formatters::montant(r.montantTotal()));
    _detailAnnule->setVisible(r.estAnnule());
    // Visibility is only a hint. _confirmerAnnulation checks peutAnnuler again before acting.
    _annuler->setVisible(peutAnnuler(r));
}

// The width is the space available minus 32, kept between 320 and 420. For example, 1000 gives
// 420, 400 gives 368 and 300 gives 320.
static int largeurDetail(int disponible) {
    return qBound(320, disponible - 32, 420);
}

void HistoriqueRetourScreen::placerDetail() {
    if (!_selection) {
        _cadre->hide();
        return;
    }
    const int w = largeurDetail(_corps->width());
    // When floating, the panel is placed over the body's area and raised above the table. When
    // docked, it takes a fixed width inside the row layout.
    if (_flottant) {
        _cadre->placer(_corps->size(), w);
        _cadre->show();
        _cadre->raise();
    } else {
        _cadre->setFixedWidth(w);
        _cadre->show();
    }
}

// When called from code, setChecked emits toggled, which re-enters this method with the same
// value. That inner call does the switch, and the guard below then makes the outer call return
// early.
void HistoriqueRetourScreen::setFlottant(bool flottant) {
    if (_flottantChoix->isChecked() != flottant)
        _flottantChoix->setChecked(flottant);
    if (_flottant == flottant)
        return;
    _flottant = flottant;
    // Assumes _corps still has the row layout built in the constructor. When floating, the panel
    // leaves that layout and becomes a free child of _corps over the table; when docked, it is
    // appended back after the list.
    auto *hc = static_cast<QHBoxLayout *>(_corps->layout());
    if (flottant) {
        hc->removeWidget(_cadre);
        _cadre->setParent(_corps);
    } else {
        hc->addWidget(_cadre);
    }
    _cadre->setFlottant(flottant);
    placerDetail();
}

// Placement depends on _corps' width, so the panel is resized or moved again on every resize.
void HistoriqueRetourScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placerDetail();
}

// The permission check is repeated here, so the call is refused even when made directly. Success
// reads the list again, which refreshes the selected copy to its cancelled state. On failure, the
// service's last failure text is shown, or a generic message if it is empty. Either message stays
// in _dernierMessage for dernierMessage().
void HistoriqueRetourScreen::_confirmerAnnulation() {
    if (!_selection || !peutAnnuler(*_selection) || !confirmer(*_selection))
        return;
    if (_service->annulerRetour(_selection->id)) {
        _dernierMessage = u"Retour annulé"_s;
        SnackBar::succes(this, _dernierMessage, 4000);
        _charger();
        return;
    }
    const QString raison = _service->dernierEchec().message;
    _dernierMessage = raison.isEmpty() ? u"Erreur lors de l'annulation"_s : raison;
    SnackBar::erreur(this, _dernierMessage, 4000);
}
