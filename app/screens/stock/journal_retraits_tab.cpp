/*
 * Lists the defective-stock withdrawals of a date range and shows the selected one's lines in a
 * side panel. _charger reads the movements of type "defectueux" for the period and status from
 * StockService. It then groups them into withdrawals, keeps those whose products match the search,
 * sorts them newest first and hands them to majListe and majDetail. The selection is held as an
 * id, so it survives reloads as long as that withdrawal is still listed. The panel either sits
 * beside the table or floats over it, and placerDetail re-fits it on every resize. confirmer and
 * choisirDate are replaceable hooks for the cancellation question and the date picker, and a
 * confirmed cancellation goes through _onAnnuler before the list reloads.
 */
#include "journal_retraits_tab.h"

#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/theme/texte_riche.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/panneau_flottant.h"
#include "core/widgets/snack_bar.h"
#include "screens/stock/format_quantite.h"
#include "services/stock/stock_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QColor kRouge(0xC0, 0x39, 0x2B);
const QColor kVert(0x27, 0xAE, 0x60);
const QColor kGris(0x9E, 0x9E, 0x9E);

// Tries ISO first, then the form with a space before the time; anything else comes back invalid.
QDateTime lireDate(const QString &texte) {
    QDateTime d = QDateTime::fromString(texte, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(texte, u"yyyy-MM-dd HH:mm:ss"_s);
    return d;
}

// Vertical centring is always added to the requested horizontal alignment.
QTableWidgetItem *cellule(const QString &texte, Qt::Alignment a = Qt::AlignLeft) {
    auto *c = new QTableWidgetItem(texte);
    c->setTextAlignment(a | Qt::AlignVCenter);
    return c;
}

} // namespace

JournalRetraitsTab::JournalRetraitsTab(StockService &service, std::optional<int> userId,
                                       Annulation onAnnuler, QWidget *parent)
    : QWidget(parent), _service(service), _userId(userId), _onAnnuler(std::move(onAnnuler)) {
    setObjectName(u"journalRetraitsTab"_s);
    const QDateTime maintenant = QDateTime::currentDateTime();
    // Both ends come from the same moment: 2592000 seconds is 30 days of 86400, so the default
    // period is the last 30 days up to today.
    _debut = maintenant.addSecs(-2592000).date();
    _fin = maintenant.date();
    confirmer = [this](const DialogConfirmation::Question &q) {
        return DialogConfirmation::demander(this, q);
    };
    // The picker is bounded above by today, so no future day can be chosen.
    choisirDate = [this](const QDate &courante) {
        return DialogChoixDate::demander(this, courante, QDate(2020, 1, 1), QDate::currentDate());
    };
    // The widgets must exist before the first load, since _charger reads the search field and
    // majListe writes into the table and labels.
    construire();
    _charger();
}

void JournalRetraitsTab::construire() {
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(24, 24, 24, 24);
    auto *titre = new QHBoxLayout;
    auto *t = new QLabel(u"Journal des retraits défectueux"_s);
    QFont f = t->font();
    f.setPointSize(14);
    f.setBold(true);
    t->setFont(f);
    titre->addStretch();
    titre->addWidget(t);
    titre->addStretch();
    auto *rafraichir = new QPushButton(u"⟳"_s);
    rafraichir->setObjectName(u"rafraichir"_s);
    rafraichir->setToolTip(u"Actualiser"_s);
    connect(rafraichir, &QPushButton::clicked, this, &JournalRetraitsTab::_charger);
    titre->addWidget(rafraichir);
    racine->addLayout(titre);

    auto *filtres = new QHBoxLayout;
    _du = new QPushButton;
    _du->setObjectName(u"du"_s);
    _au = new QPushButton;
    _au->setObjectName(u"au"_s);
    for (QPushButton *b : {_du, _au})
        b->setIcon(MaterialIcons::icone(u"calendar_today"_s, QColor(Qt::white), 16));
    connect(_du, &QPushButton::clicked, this, [this] { choisirJour(true); });
    connect(_au, &QPushButton::clicked, this, [this] { choisirJour(false); });
    filtres->addWidget(new QLabel(u"Du"_s));
    filtres->addWidget(_du);
    filtres->addWidget(new QLabel(u"Au"_s));
    filtres->addWidget(_au);
    _recherche = new QLineEdit;
    _recherche->setObjectName(u"recherche"_s);
    _recherche->setPlaceholderText(u"Rechercher un produit…"_s);
    // 200 px when there is room; narrower windows shrink it rather than overlap.
    _recherche->setMinimumWidth(110);
    _recherche->setMaximumWidth(200);
    _minuterie = new QTimer(this);
    // Each keystroke restarts the single-shot timer, so typing quickly reloads once, 400 ms after
    // the last key. Return reloads at once.
    _minuterie->setSingleShot(true);
    _minuterie->setInterval(400);
    connect(_minuterie, &QTimer::timeout, this, &JournalRetraitsTab::_charger);
    connect(_recherche, &QLineEdit::textChanged, _minuterie, qOverload<>(&QTimer::start));
    connect(_recherche, &QLineEdit::returnPressed, this, &JournalRetraitsTab::_charger);
    filtres->addWidget(_recherche);
    filtres->addWidget(new QLabel(u"Statut"_s));
    _statutCombo = new QComboBox;
    _statutCombo->setObjectName(u"statut"_s);
    _statutCombo->addItem(u"Tous"_s, u"tous"_s);
    _statutCombo->addItem(u"Actif"_s, u"actif"_s);
    _statutCombo->addItem(u"Annulé"_s, u"annule"_s);
    // activated fires only on a user's choice. The item data ("tous", "actif", "annule") becomes
    // the filter sent to the service.
    connect(_statutCombo, &QComboBox::activated, this,
            [this](int i) { setStatut(_statutCombo->itemData(i).toString()); });
    filtres->addWidget(_statutCombo);
    auto *rechercher = new QPushButton(u"Rechercher"_s);
    connect(rechercher, &QPushButton::clicked, this, &JournalRetraitsTab::_charger);
    filtres->addWidget(rechercher);
    _caseFlottant = new QCheckBox(u"Fenêtre flottante"_s);
    _caseFlottant->setObjectName(u"flottant"_s);
    connect(_caseFlottant, &QCheckBox::toggled, this, &JournalRetraitsTab::setFlottant);
    filtres->addWidget(_caseFlottant);
    filtres->addStretch();
    racine->addLayout(filtres);

    _corps = new QWidget;
    _corps->installEventFilter(this);
    auto *corps = new QHBoxLayout(_corps);
    corps->setContentsMargins(0, 0, 0, 0);
    _liste = new QTableWidget(0, 8);
    _liste->setObjectName(u"listeRetraits"_s);
    _liste->setHorizontalHeaderLabels({u"N°"_s, u"Date"_s, u"Heure"_s, u"Retrait"_s, u"Art."_s,
                                       u"Perte"_s, u"Agent"_s, u"Statut"_s});
    // A zero leaves that column's default width; the Agent column stretches instead.
    const int largeurs[] = {60, 95, 60, 90, 55, 110, 0, 75};
    for (int i = 0; i < 8; ++i)
        if (largeurs[i])
            _liste->setColumnWidth(i, largeurs[i]);
    _liste->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Stretch);
    _liste->verticalHeader()->hide();
    _liste->verticalHeader()->setDefaultSectionSize(44);
    _liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    _liste->setSelectionMode(QAbstractItemView::SingleSelection);
    _liste->setAlternatingRowColors(true);
    // Row i is _retraits[i] because majListe fills the rows in list order. The bound check guards
    // a click before a reload has filled them.
    connect(_liste, &QTableWidget::cellClicked, this, [this](int ligne, int) {
        if (ligne >= 0 && ligne < _retraits.size())
            selectionner(_retraits[ligne].id);
    });
    corps->addWidget(_liste, 1);
    // Made a child of the table so it can lie over the viewport; majListe and resizeEvent keep its
    // geometry on the viewport's.
    _vide = new QLabel(u"Aucun retrait sur cette période"_s, _liste);
    _vide->setObjectName(u"vide"_s);
    _vide->setAlignment(Qt::AlignCenter);

    // The same panel as the other journals: beside the list, or floating under its headings.
    _detail = new PanneauFlottant(u"DÉTAIL DU RETRAIT"_s, u"report_problem"_s, 260, 420);
    _detail->setEntete(_liste->horizontalHeader());
    // Closing the panel drops the selection, and majDetail then hides the panel.
    connect(_detail, &PanneauFlottant::fermer, this, [this] {
        _selection.reset();
        _liste->clearSelection();
        majDetail();
    });
    auto *contenu = new QWidget;
    auto *d = new QVBoxLayout(contenu);
    d->setContentsMargins(10, 8, 10, 8);
    _entete = new QLabel;
    _entete->setObjectName(u"enteteDetail"_s);
    d->addWidget(_entete);
    _agent = new QLabel;
    d->addWidget(_agent);
    _lignes = new QTableWidget(0, 4);
    _lignes->setHorizontalHeaderLabels({u"Produit"_s, u"Qté"_s, u"P.U."_s, u"Montant"_s});
    _lignes->verticalHeader()->hide();
    _lignes->setWordWrap(false);
    _lignes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _lignes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    _lignes->setColumnWidth(1, 40);
    _lignes->setColumnWidth(2, 75);
    _lignes->setColumnWidth(3, 85);
    d->addWidget(_lignes, 1);
    _perte = new QLabel;
    _perte->setObjectName(u"perteTotale"_s);
    d->addWidget(_perte);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    _etat = new QLabel(u"Ce retrait est annulé"_s);
    SuiviTheme::feuille(_etat,
                        [](const AppTheme &t) { return u"color: %1;"_s.arg(t.error.name()); });
    bas->addWidget(_etat);
    _annuler = new QPushButton(u"Annuler"_s);
    _annuler->setObjectName(u"annulerRetrait"_s);
    _annuler->setProperty("variant", "outlinedDanger");
    connect(_annuler, &QPushButton::clicked, this, &JournalRetraitsTab::_confirmerAnnulation);
    bas->addWidget(_annuler);
    d->addLayout(bas);
    _detail->setContenu(contenu);
    _detail->setChargement(false);
    corps->addWidget(_detail);
    racine->addWidget(_corps, 1);

    auto *pied = new QHBoxLayout;
    _pied = new QLabel;
    _pied->setObjectName(u"pied"_s);
    pied->addWidget(_pied);
    pied->addStretch();
    _pertes = new QLabel;
    _pertes->setObjectName(u"totalPertes"_s);
    pied->addWidget(_pertes);
    racine->addLayout(pied);
    // No selection exists yet, so this leaves the panel hidden.
    majDetail();
}

void JournalRetraitsTab::_charger() {
    FiltreMouvements f;
    f.debut = _debut.toString(u"yyyy-MM-dd"_s);
    f.fin = _fin.toString(u"yyyy-MM-dd"_s);
    f.type = u"defectueux"_s;
    f.statut = _statut;
    QPointer<JournalRetraitsTab> moi(this);
    const auto lus = _service.getMouvements(f);
    // If the tab was destroyed while the read ran, the method returns without touching any member.
    if (!moi)
        return;
    // Grouping uses whatever rows came back. The message is kept so that the empty state and
    // totals can speak of a failed read.
    _echec = lus.message;
    QList<RetraitDefectueux> retraits = RetraitDefectueux::grouper(lus.ouVide());
    // The search ignores case and surrounding spaces: "  Huile " becomes "huile" and keeps any
    // withdrawal with at least one line whose product name contains it.
    const QString cle = _recherche->text().trimmed().toLower();
    if (!cle.isEmpty())
        retraits.removeIf([&](const RetraitDefectueux &r) {
            return std::none_of(r.lignes.cbegin(), r.lignes.cend(), [&](const StockMouvement &m) {
                return m.produitNom.toLower().contains(cle);
            });
        });
    const QDateTime defaut(QDate(2000, 1, 1), QTime(0, 0));
    // Newest first. An unreadable date compares as the fixed fallback moment, so it sorts after
    // every readable later one. stable_sort keeps the grouping order among equal times.
    std::stable_sort(retraits.begin(), retraits.end(), [&](const auto &a, const auto &b) {
        const QDateTime da = lireDate(a.createdAt), db = lireDate(b.createdAt);
        return (da.isValid() ? da : defaut) > (db.isValid() ? db : defaut);
    });
    _retraits = retraits;
    // The selection is dropped when its withdrawal left the list through the filters or the
    // period.
    if (_selection && std::none_of(_retraits.cbegin(), _retraits.cend(),
                                   [&](const auto &r) { return r.id == *_selection; }))
        _selection.reset();
    majListe();
    majDetail();
}

void JournalRetraitsTab::majListe() {
    _du->setText(_debut.toString(u"dd/MM/yyyy"_s));
    _au->setText(_fin.toString(u"dd/MM/yyyy"_s));
    _liste->setRowCount(static_cast<int>(_retraits.size()));
    for (int i = 0; i < _retraits.size(); ++i) {
        const RetraitDefectueux &r = _retraits[i];
        const QDateTime d = lireDate(r.createdAt);
        const bool annule = r.estAnnule();
        // Eight cells in the heading order; Retrait repeats the id as a label that can be struck
        // through.
        QList<QTableWidgetItem *> c{cellule(QString::number(r.id), Qt::AlignHCenter),
                                    cellule(d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString()),
                                    cellule(d.isValid() ? d.toString(u"HH:mm"_s) : QString()),
                                    cellule(u"Retrait "_s + QString::number(r.id)),
                                    cellule(QString::number(r.lignes.size()), Qt::AlignHCenter),
                                    cellule(Formatters::montant(r.montantTotal()), Qt::AlignRight),
                                    cellule(r.userNom, Qt::AlignHCenter),
                                    cellule(annule ? u"Annulé"_s : u"Actif"_s, Qt::AlignHCenter)};
        QFont gras = c[5]->font();
        gras.setBold(true);
        c[5]->setFont(gras);
        // The status keeps its own colour, while a cancelled row's other seven cells turn grey.
        c[7]->setForeground(annule ? kRouge : kVert);
        if (annule) {
            QFont barre = c[3]->font();
            barre.setStrikeOut(true);
            c[3]->setFont(barre);
            for (int k = 0; k < 7; ++k)
                c[k]->setForeground(kGris);
        }
        for (int k = 0; k < 8; ++k)
            _liste->setItem(i, k, c[k]);
    }
    _vide->setVisible(_retraits.isEmpty());
    EtatVide::afficher(_vide, u"Aucun retrait sur cette période"_s, _echec);
    // Re-fitted here too, because the row count changes the viewport area it must cover.
    _vide->setGeometry(_liste->viewport()->geometry());
    _pied->setText(u"%1 retrait(s)    %2 → %3"_s.arg(Lecture::nombre(_echec, _retraits.size()))
                       .arg(_debut.toString(u"dd/MM/yyyy"_s), _fin.toString(u"dd/MM/yyyy"_s)));
    _pertes->setText(u"Total pertes : "_s + Lecture::montant(_echec, totalPertes()));
}

// Sums every listed withdrawal as filtered by the status, so with "tous" the cancelled ones are
// included.
double JournalRetraitsTab::totalPertes() const {
    double total = 0;
    for (const RetraitDefectueux &r : _retraits)
        total += r.montantTotal();
    return total;
}

// Returns a copy taken from the current list, or nothing when the held id is not in it.
std::optional<RetraitDefectueux> JournalRetraitsTab::selection() const {
    if (_selection)
        for (const RetraitDefectueux &r : _retraits)
            if (r.id == *_selection)
                return r;
    return std::nullopt;
}

bool JournalRetraitsTab::peutAnnuler(const RetraitDefectueux &r) const {
    // Only an active withdrawal created by the signed-in user qualifies. Without a user id,
    // nothing can be cancelled.
    return !r.estAnnule() && _userId && r.createdBy == _userId;
}

void JournalRetraitsTab::selectionner(int retraitId) {
    // The id is kept even when no row matches; selection() then finds nothing and the panel stays
    // hidden.
    _selection = retraitId;
    for (int i = 0; i < _retraits.size(); ++i)
        if (_retraits[i].id == retraitId)
            _liste->selectRow(i);
    majDetail();
}

void JournalRetraitsTab::setFlottant(bool flottant) {
    _flottant = flottant;
    // setChecked emits toggled, which calls back here. The second call finds the box already
    // matching, so the recursion stops after one turn.
    if (_caseFlottant->isChecked() != flottant)
        _caseFlottant->setChecked(flottant);
    majDetail();
}

void JournalRetraitsTab::majDetail() {
    const std::optional<RetraitDefectueux> r = selection();
    _detail->setVisible(r.has_value());
    if (!r)
        return;
    const QDateTime d = lireDate(r->createdAt);
    // The lambda captures copies of the id, state and time rather than r, which ends with this
    // call, so it can be run again later on the same values.
    SuiviTheme::texte(_entete, [id = r->id, annule = r->estAnnule(),
                                quand = d.isValid() ? d.toString(u"dd/MM/yyyy HH:mm"_s)
                                                    : QString()](const AppTheme &t) {
        return u"<b>Retrait %1</b>  %2  %3"_s.arg(id).arg(
            TexteRiche::encre(t, annule ? t.error : t.success, annule ? u"Annulé"_s : u"Actif"_s),
            quand);
    });
    _agent->setText((r->userNom.isEmpty() ? u"Agent inconnu"_s : r->userNom));
    // Rows are rebuilt from scratch for each selection.
    _lignes->setRowCount(0);
    for (const StockMouvement &m : r->lignes) {
        const int i = _lignes->rowCount();
        _lignes->insertRow(i);
        QString produit = m.produitNom;
        if (!m.motif.isEmpty())
            produit += u"\n↳ "_s + m.motif;
        _lignes->setItem(i, 0, cellule(produit));
        _lignes->setItem(i, 1, cellule(FormatQuantite::groupe(m.quantite), Qt::AlignRight));
        _lignes->setItem(i, 2, cellule(Formatters::montant(m.prixUnitaire), Qt::AlignRight));
        _lignes->setItem(i, 3, cellule(Formatters::montant(m.montant), Qt::AlignRight));
    }
    // Rows line up with r->lignes since they were appended in that order. Lines with a reason need
    // 52 px for the second "↳" line; the others use 36.
    for (int i = 0; i < _lignes->rowCount(); ++i)
        _lignes->setRowHeight(i, r->lignes[i].motif.isEmpty() ? 36 : 52);
    _perte->setText(u"Perte totale  "_s + Formatters::montant(r->montantTotal()));
    _etat->setVisible(r->estAnnule());
    _annuler->setVisible(peutAnnuler(*r));
    placerDetail();
}

void JournalRetraitsTab::placerDetail() {
    auto *corps = static_cast<QHBoxLayout *>(_corps->layout());
    // The panel's width is the body's minus 32, kept within 320 to 420. A 300 px body gives 320, a
    // 400 px body 368, and a 600 px body 420.
    const int largeur = std::clamp(_corps->width() - 32, 320, 420);
    // The layout is changed only when the mode changes, so repeated calls on resize don't re-add
    // the panel.
    if (_flottant != _detail->flottant()) {
        // Floating, the panel leaves the row of the list for a place above it.
        if (_flottant)
            corps->removeWidget(_detail);
        else
            corps->addWidget(_detail);
        _detail->setFlottant(_flottant);
    }
    if (_flottant) {
        // Floating, the panel is placed within the body's size and raised above the table it
        // overlaps.
        _detail->placer(_corps->size(), largeur);
        _detail->raise();
    } else {
        _detail->setFixedWidth(largeur);
    }
    _detail->show();
}

bool JournalRetraitsTab::eventFilter(QObject *objet, QEvent *event) {
    // The floating panel keeps within the body whenever the body changes size.
    if (objet == _corps && event->type() == QEvent::Resize && _flottant && !_detail->isHidden())
        placerDetail();
    return QWidget::eventFilter(objet, event);
}

void JournalRetraitsTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The empty overlay follows the viewport, and a shown panel is re-fitted to the new width.
    _vide->setGeometry(_liste->viewport()->geometry());
    if (!_detail->isHidden())
        placerDetail();
}

void JournalRetraitsTab::setPeriode(const QDate &debut, const QDate &fin) {
    // Both ends are taken as given and the list reloads right away.
    _debut = debut;
    _fin = fin;
    _charger();
}

void JournalRetraitsTab::setStatut(const QString &statut) {
    // An empty status means "tous", the same key as the combo's first item.
    _statut = statut.isEmpty() ? u"tous"_s : statut;
    _charger();
}

void JournalRetraitsTab::choisirJour(bool debut) {
    QPointer<JournalRetraitsTab> moi(this);
    // The guard covers the tab being destroyed during the picker's dialog. A cancelled pick leaves
    // the period unchanged.
    const std::optional<QDate> jour = choisirDate(debut ? _debut : _fin);
    if (!moi || !jour)
        return;
    (debut ? _debut : _fin) = *jour;
    _charger();
}

void JournalRetraitsTab::_confirmerAnnulation() {
    const std::optional<RetraitDefectueux> r = selection();
    // The button is shown only when this holds, but the check is repeated here because the method
    // is public.
    if (!r || !peutAnnuler(*r))
        return;
    DialogConfirmation::Question q;
    q.titre = u"Annuler ce retrait ?"_s;
    q.texte = u"%1 produit(s) — %2\n\nCette action est irréversible. Les quantités seront "
              "remises en stock."_s.arg(r->lignes.size())
                  .arg(Formatters::montant(r->montantTotal()));
    q.non = u"Non"_s;
    q.oui = u"Oui, annuler"_s;
    q.ton = DialogConfirmation::Ton::Danger;
    QPointer<JournalRetraitsTab> moi(this);
    // A refusal, or the tab being destroyed during the question, ends the method before anything
    // is cancelled.
    if (!confirmer(q) || !moi)
        return;
    const bool ok = _onAnnuler(r->id);
    if (!moi)
        return;
    // Only a successful cancellation shows the message and reloads; on false, nothing here
    // changes.
    if (ok) {
        SnackBar::succes(this, u"Retrait annulé"_s, 4000);
        _charger();
    }
}
