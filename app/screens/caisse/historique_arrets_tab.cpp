/*
 * Shows the stored closings of a period in a table, with a separate one-row footer of totals that
 * shares the table's column widths, hidden columns and horizontal scrolling. Every read goes
 * through _charger, which fetches synchronously from CaisseService and hands over to remplir,
 * which fills table and footer or shows the empty state. The agent field reloads 400 ms after the
 * last keystroke, Enter and "Actualiser" reload at once, while picking dates only changes the
 * period. Hidden columns persist in QSettings, and appliquerColonnes recomputes every width after
 * each fill and resize.
 */
#include "historique_arrets_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/formatters.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/disposition_barre.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/teinte_cellule.h"
#include "dialog_colonnes_historique.h"
#include "dialog_detail_arret.h"
#include "elements_caisse.h"
#include "historique_arrets_pdf.h"
#include "impression_arrets.h"
#include "services/acces/auth_service.h"
#include "services/caisse/caisse_service.h"
#include "services/parametres/parametres_service.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ElementsCaisse;
using HistoriqueArretsPdf::totalCompte;
using HistoriqueArretsPdf::totalSysteme;

namespace {

// Natural widths in Colonne order; 16 is the blank gap and 28 the chevron. With every column shown
// they add up to 1354, or 1378 with kMarges.
const int kLargeurs[HistoriqueArretsTab::NbColonnes] = {120, 130, 130, 100, 130, 130, 130,
                                                        130, 130, 16,  90,  90,  28};
// The row's side paddings, counted in the natural width.
constexpr int kMarges = 24;
// Around a header's bold title, and around a cell's text.
constexpr int kPaddingEntete = 12;
constexpr int kPaddingCellule = 16;
// Taller than any window: the page's frame caps it to the room it has.
constexpr int kHauteurVoulue = 4000;

// The table and its footer are built alike so their columns line up: read-only, a whole row
// selected at a time, and fixed sections whose widths only appliquerColonnes sets.
QTableWidget *nouvelleTable(const QString &nom) {
    auto *t = new QTableWidget(0, HistoriqueArretsTab::NbColonnes);
    t->setObjectName(nom);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setShowGrid(false);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->horizontalHeader()->setHighlightSections(false);
    return t;
}

// A centred item, tinted through TeinteCellule when a theme colour is given, and bold on request.
QTableWidgetItem *cellule(const QString &texte, const std::optional<CouleurTheme> &couleur = {},
                          bool gras = false) {
    auto *i = new QTableWidgetItem(texte);
    i->setTextAlignment(Qt::AlignCenter);
    if (couleur)
        TeinteCellule::texte(i, *couleur);
    if (gras) {
        QFont f = i->font();
        f.setBold(true);
        i->setFont(f);
    }
    return i;
}

// The on-screen counterpart of the printout's sign: "+" for zero and above, amounts formatted with
// montant.
QString ecartSigne(double e) {
    return (e >= 0 ? u"+"_s : QString()) + Formatters::montant(e);
}

} // namespace

// The period starts 2592000 seconds (30 × 86400, thirty days) before now and ends now.
HistoriqueArretsTab::HistoriqueArretsTab(CaisseService &service, ParametresService &parametres,
                                         AuthService &auth, QWidget *parent)
    : QWidget(parent), _service(service), _parametres(parametres), _auth(auth), _document(this),
      _dateDebut(QDateTime::currentDateTime().addSecs(-2592000)),
      _dateFin(QDateTime::currentDateTime()), _agentCtrl(new QLineEdit), _du(new QPushButton),
      _au(new QPushButton), _imprimerBouton(new QPushButton(u"Imprimer liste"_s)),
      _pile(new QStackedWidget), _table(nouvelleTable(u"tableArrets"_s)),
      _pied(nouvelleTable(u"piedArrets"_s)), _vide(new QLabel) {
    setObjectName(u"HistoriqueArretsTab"_s);
    // By default the hooks open the real modal dialogs; the date picker is bounded from 1 January
    // 2020 to today.
    ouvrirDialogDetail = [](DialogDetailArret &d) { d.exec(); };
    confirmer = [this](const DialogConfirmation::Question &q) {
        return DialogConfirmation::demander(this, q);
    };
    choisirDate = [this](const QDate &courante) {
        return DialogChoixDate::demander(this, courante, QDate(2020, 1, 1), QDate::currentDate());
    };
    // Single-shot, and each keystroke restarts it, so only a 400 ms pause in typing triggers a
    // read.
    _debounce.setSingleShot(true);
    _debounce.setInterval(400);
    connect(&_debounce, &QTimer::timeout, this, &HistoriqueArretsTab::_charger);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(12, 12, 12, 12);
    racine->setSpacing(8);
    racine->addWidget(_buildFiltres());

    // Thirteen titles, one per Colonne; the gap and the chevron columns have none.
    const QStringList titres{u"Date arret"_s, u"Net Systeme"_s, u"Mt Caisse"_s, u"Ecart"_s,
                             u"Especes"_s,    u"Mobile"_s,      u"Carte"_s,     u"Virement"_s,
                             u"Chèque"_s,     QString(),        u"Agent"_s,     u"Caisse"_s,
                             QString()};
    _table->setHorizontalHeaderLabels(titres);
    _table->horizontalHeader()->setStyleSheet(
        u"QHeaderView::section { background: %1; color: white; font-weight: bold; border: none; "
        "padding: 6px 2px; }"_s.arg(kTeal.name()));
    _table->setAlternatingRowColors(true);
    _table->verticalHeader()->setDefaultSectionSize(38);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _table->setCursor(Qt::PointingHandCursor);
    // Row r was filled from _arrets.at(r), so the row index maps straight to its closing; the
    // bound check guards a click that no longer matches the list.
    connect(_table, &QTableWidget::cellClicked, this, [this](int rang, int) {
        if (rang >= 0 && rang < _arrets.size())
            _ouvrirDetail(_arrets.at(rang));
    });
    // One headerless, unselectable row with no scrollbars of its own; its horizontal position is
    // driven by the table's scrollbar.
    _pied->horizontalHeader()->hide();
    _pied->setRowCount(1);
    _pied->setFixedHeight(40);
    _pied->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _pied->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _pied->setSelectionMode(QAbstractItemView::NoSelection);
    _pied->setFocusPolicy(Qt::NoFocus);
    SuiviTheme::feuille(_pied, [=](const AppTheme &t) {
        return u"QTableWidget { background: %1; border-top: 1px solid %2; }"_s.arg(
            t.surfaceAlt.name(), t.border.name());
    });
    // The footer follows the table's horizontal scrolling.
    connect(_table->horizontalScrollBar(), &QScrollBar::valueChanged, _pied->horizontalScrollBar(),
            &QScrollBar::setValue);

    auto *liste = new QWidget;
    auto *ll = new QVBoxLayout(liste);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(0);
    ll->addWidget(_table, 1);
    ll->addWidget(_pied);
    auto *chargement = new QLabel(u"Chargement…"_s);
    chargement->setAlignment(Qt::AlignCenter);
    // The stack's pages are, in order: 0 the loading label, 1 the table with its footer, then the
    // empty-state label; _charger and remplir switch between them.
    _pile->addWidget(chargement);
    _pile->addWidget(liste);
    _vide->setObjectName(u"vide"_s);
    _vide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_vide, [=](const AppTheme &t) {
        return u"color: %1; font-style: italic;"_s.arg(t.textMuted.name());
    });
    _pile->addWidget(_vide);
    racine->addWidget(_pile, 1);

    // Hidden columns are read before the first load so the first fill already hides them.
    _chargerColonnesMasquees();
    _charger();
}

QWidget *HistoriqueArretsTab::_buildFiltres() {
    auto *w = new QWidget;
    // On a narrow window the filters wrap onto a second line rather than cut their buttons.
    auto *l = new DispositionBarre(w, 8);
    l->setHauteurControles(34);
    // Each date button opens choisirDate on its own current date; a chosen start keeps the current
    // end and vice versa, and a cancelled pick changes nothing.
    const auto dateBtn = [this, l](const QString &libelle, QPushButton *b, const QString &nom,
                                   bool debut) {
        // The label and its date stay together when the bar wraps.
        auto *paire = new QWidget;
        auto *h = new QHBoxLayout(paire);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(new QLabel(libelle));
        b->setObjectName(nom);
        b->setIcon(MaterialIcons::icone(u"calendar_today"_s, MaterialIcons::Teinte::Accent, 16));
        b->setProperty("variant", "outlined");
        connect(b, &QPushButton::clicked, this, [this, debut] {
            const QDate courante = (debut ? _dateDebut : _dateFin).date();
            if (const std::optional<QDate> d = choisirDate(courante))
                setPeriode(debut ? *d : _dateDebut.date(), debut ? _dateFin.date() : *d);
        });
        h->addWidget(b);
        l->ajouterGauche(paire);
    };
    dateBtn(u"Du"_s, _du, u"du"_s, true);
    dateBtn(u"Au"_s, _au, u"au"_s, false);
    _du->setText(_dateDebut.toString(u"dd/MM/yyyy"_s));
    _au->setText(_dateFin.toString(u"dd/MM/yyyy"_s));
    _agentCtrl->setObjectName(u"agent"_s);
    _agentCtrl->setPlaceholderText(u"Rechercher un agent…"_s);
    _agentCtrl->addAction(MaterialIcons::icone(u"person_search"_s, MaterialIcons::Teinte::Discret),
                          QLineEdit::LeadingPosition);
    _agentCtrl->setMinimumWidth(200);
    _agentCtrl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // textEdited fires only on user edits, not on setText, so only typing starts the debounce.
    connect(_agentCtrl, &QLineEdit::textEdited, this, &HistoriqueArretsTab::_onAgentChanged);
    // Enter stops the pending timer so the search runs once, not again when the pause ends.
    connect(_agentCtrl, &QLineEdit::returnPressed, this, [this] {
        _debounce.stop();
        _charger();
    });
    l->ajouterGauche(_agentCtrl);
    auto *actualiser =
        new QPushButton(MaterialIcons::icone(u"search"_s, Qt::white, 18), u"Actualiser"_s);
    actualiser->setObjectName(u"actualiser"_s);
    connect(actualiser, &QPushButton::clicked, this, &HistoriqueArretsTab::_charger);
    l->ajouterDroite(actualiser);
    _imprimerBouton->setObjectName(u"imprimerListe"_s);
    _imprimerBouton->setIcon(MaterialIcons::icone(u"print"_s, MaterialIcons::Teinte::Accent, 18));
    _imprimerBouton->setProperty("variant", "outlined");
    connect(_imprimerBouton, &QPushButton::clicked, this, &HistoriqueArretsTab::_imprimerListe);
    l->ajouterDroite(_imprimerBouton);
    auto *colonnes = new QPushButton(
        MaterialIcons::icone(u"view_column"_s, MaterialIcons::Teinte::Accent, 18), u"Colonnes"_s);
    colonnes->setObjectName(u"colonnes"_s);
    colonnes->setProperty("variant", "outlined");
    connect(colonnes, &QPushButton::clicked, this, &HistoriqueArretsTab::_showGestionColonnes);
    l->ajouterDroite(colonnes);
    return w;
}

// Only the dates reach the service in _charger, so the time part of either bound, including the
// current time the constructor sets, never affects a read.
void HistoriqueArretsTab::setPeriode(const QDate &du, const QDate &au) {
    // A picked day stands for its whole day; picking does not reload.
    _dateDebut = QDateTime(du, QTime(0, 0));
    _dateFin = QDateTime(au, QTime(0, 0));
    _du->setText(du.toString(u"dd/MM/yyyy"_s));
    _au->setText(au.toString(u"dd/MM/yyyy"_s));
}

// The loading page is set and replaced within this one synchronous call.
void HistoriqueArretsTab::_charger() {
    _chargement = true;
    _pile->setCurrentIndex(0);
    const auto lus =
        _service.getHistorique(_agentCtrl->text().trimmed(), _dateDebut.date(), _dateFin.date());
    // Both the list and the answer's message are kept; when no row is left, remplir shows that
    // message in the empty state.
    _arrets = lus.ouVide();
    _echec = lus.message;
    _chargement = false;
    remplir();
}

// Stored keys are kept only if the columns dialog offers them, and each only once, so a stale or
// repeated entry in the settings hides nothing.
void HistoriqueArretsTab::_chargerColonnesMasquees() {
    const QStringList stockees = QSettings().value(QLatin1String(kCleColonnes)).toStringList();
    QStringList connues;
    for (const auto &c : DialogColonnesHistorique::colonnes())
        connues << c.first;
    _colonnesMasquees.clear();
    for (const QString &cle : stockees)
        if (connues.contains(cle) && !_colonnesMasquees.contains(cle))
            _colonnesMasquees << cle;
    appliquerColonnes();
}

void HistoriqueArretsTab::_onAgentChanged(const QString &) {
    _debounce.start();
}

// removeAll then at most one append keeps each key present once; every toggle is applied and saved
// at once.
void HistoriqueArretsTab::_setColonneVisible(const QString &cle, bool visible) {
    _colonnesMasquees.removeAll(cle);
    if (!visible)
        _colonnesMasquees << cle;
    appliquerColonnes();
    QSettings().setValue(QLatin1String(kCleColonnes), _colonnesMasquees);
}

// Each callback from the dialog applies and saves one change through _setColonneVisible.
void HistoriqueArretsTab::_showGestionColonnes() {
    DialogColonnesHistorique d(
        _colonnesMasquees,
        [this](const QString &cle, bool visible) { _setColonneVisible(cle, visible); }, this);
    d.exec();
}

// Only the seven optional columns have a key; date, the totals, the gap, the spacer and the
// chevron return an empty key and can never be hidden.
QString HistoriqueArretsTab::cleColonne(int colonne) {
    switch (colonne) {
    case ColEspeces:
        return u"especes"_s;
    case ColMobile:
        return u"mobile"_s;
    case ColCarte:
        return u"carte"_s;
    case ColVirement:
        return u"virement"_s;
    case ColCheque:
        return u"cheque"_s;
    case ColAgent:
        return u"agent"_s;
    case ColCaisse:
        return u"caisse"_s;
    default:
        return QString();
    }
}

// The natural width: kMarges plus every visible column's width, keyless columns always counted.
// Hiding agent and register takes 1378 down to 1198.
int HistoriqueArretsTab::_tableWidth() const {
    int total = kMarges;
    for (int c = 0; c < NbColonnes; ++c)
        if (!_colonnesMasquees.contains(cleColonne(c)) || cleColonne(c).isEmpty())
            total += kLargeurs[c];
    return total;
}

// Header text is measured in bold plus 12, each cell in its own font or the table's plus 16, the
// footer's cell included; the result never exceeds the natural width.
int HistoriqueArretsTab::_largeurContenu(int colonne) const {
    // The blank gap and the chevron keep their drawn width.
    if (colonne == ColEspace || colonne == ColChevron)
        return kLargeurs[colonne];
    QFont entete = _table->horizontalHeader()->font();
    entete.setBold(true);
    int besoin =
        QFontMetrics(entete).horizontalAdvance(_table->horizontalHeaderItem(colonne)
                                                   ? _table->horizontalHeaderItem(colonne)->text()
                                                   : QString()) +
        kPaddingEntete;
    const auto mesurer = [&](const QTableWidget *t, int rang) {
        const QTableWidgetItem *i = t->item(rang, colonne);
        if (!i)
            return;
        const QFont f = i->data(Qt::FontRole).isValid() ? i->font() : t->font();
        besoin = qMax(besoin, QFontMetrics(f).horizontalAdvance(i->text()) + kPaddingCellule);
    };
    for (int r = 0; r < _table->rowCount(); ++r)
        mesurer(_table, r);
    mesurer(_pied, 0);
    return qMin(besoin, kLargeurs[colonne]);
}

void HistoriqueArretsTab::appliquerColonnes() {
    const int naturelle = _tableWidth();
    // The viewport excludes the side paddings that `naturelle` counts, so kMarges is added back to
    // compare like with like.
    const int disponible = _table->viewport()->width() + kMarges;
    int largeurs[NbColonnes];
    int serree = kMarges;
    for (int c = 0; c < NbColonnes; ++c) {
        const bool cachee = !cleColonne(c).isEmpty() && _colonnesMasquees.contains(cleColonne(c));
        _table->setColumnHidden(c, cachee);
        _pied->setColumnHidden(c, cachee);
        largeurs[c] = kLargeurs[c];
        // Content widths are measured only when the table is too narrow; `serree` is the tightest
        // total of the visible columns.
        if (disponible < naturelle) {
            largeurs[c] = _largeurContenu(c);
            if (!cachee)
                serree += largeurs[c];
        }
    }
    // Wider than its natural width, the table stretches every column alike. Narrower, each
    // column gives up its spare room first, in proportion, down to what its header and cells
    // need; only below that does the table scroll.
    if (disponible >= naturelle) {
        // Example: a 1500 viewport gives 1524 over 1378, a factor of about 1.106, so a 130 column
        // becomes 143.
        const double facteur = double(disponible) / naturelle;
        for (int &l : largeurs)
            l = int(l * facteur);
    } else if (disponible > serree) {
        // Example: natural 1378, tight 900, a 1000 viewport (1024 available): part = 124 / 478 ≈
        // 0.26, so every column gets back about a quarter of its spare room. With 900 or less
        // available, the columns stay at their tight widths and the table scrolls.
        const double part = double(disponible - serree) / (naturelle - serree);
        for (int c = 0; c < NbColonnes; ++c)
            largeurs[c] += int((kLargeurs[c] - largeurs[c]) * part);
    }
    for (int c = 0; c < NbColonnes; ++c) {
        _table->setColumnWidth(c, largeurs[c]);
        _pied->setColumnWidth(c, largeurs[c]);
    }
}

QSize HistoriqueArretsTab::sizeHint() const {
    // A list the user scrolls through: it asks for all the height the page can give it.
    return QWidget::sizeHint().expandedTo(QSize(0, kHauteurVoulue));
}

// Measured for a width, the page would ask its layout's height and not this wish; the height
// wished for is far more than the wrapping filters can need.
bool HistoriqueArretsTab::hasHeightForWidth() const {
    return false;
}

// Widths depend on the viewport, so every resize recomputes them.
void HistoriqueArretsTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    appliquerColonnes();
}

// The print button is enabled only when there are closings. Rows are cleared first, and an empty
// answer shows the empty state with the failure text, if any.
void HistoriqueArretsTab::remplir() {
    _imprimerBouton->setEnabled(!_arrets.isEmpty());
    _table->setRowCount(0);
    if (_arrets.isEmpty()) {
        EtatVide::afficher(_vide, u"Aucun arret sur cette periode"_s, _echec);
        _pile->setCurrentWidget(_vide);
        return;
    }
    _table->setRowCount(int(_arrets.size()));
    // The sums follow the printout's: totalSysteme and totalCompte per closing, the system side
    // for each mode.
    double sys = 0, cnt = 0, ecart = 0, esp = 0, mob = 0, car = 0, vir = 0, chq = 0;
    for (int r = 0; r < _arrets.size(); ++r) {
        const ArretHistorique &a = _arrets.at(r);
        const double e = a.ecartGlobal();
        sys += totalSysteme(a);
        cnt += totalCompte(a);
        ecart += e;
        esp += a.sysEspeces;
        mob += a.sysMobile;
        car += a.sysCarte;
        vir += a.sysVirement;
        chq += a.sysCheque;
        _table->setItem(r, ColDate, cellule(a.createdAt.toString(u"dd/MM/yyyy HH:mm"_s)));
        _table->setItem(r, ColNet, cellule(Formatters::montant(totalSysteme(a)), kTeal, true));
        _table->setItem(r, ColCaisseTotal, cellule(Formatters::montant(totalCompte(a))));
        _table->setItem(r, ColEcart, cellule(ecartSigne(e), couleurEcart(e), true));
        _table->setItem(r, ColEspeces, cellule(Formatters::montant(a.sysEspeces)));
        _table->setItem(r, ColMobile, cellule(Formatters::montant(a.sysMobile)));
        _table->setItem(r, ColCarte, cellule(Formatters::montant(a.sysCarte)));
        _table->setItem(r, ColVirement, cellule(Formatters::montant(a.sysVirement)));
        _table->setItem(r, ColCheque, cellule(Formatters::montant(a.sysCheque)));
        // Unlike the printout, only a missing or empty name becomes "-"; a whitespace-only name
        // stays blank.
        const auto nom = [](const std::optional<QString> &n) {
            return n && !n->isEmpty() ? *n : u"-"_s;
        };
        _table->setItem(r, ColAgent, cellule(nom(a.agentNom)));
        _table->setItem(r, ColCaisse, cellule(nom(a.caisseNom)));
        // In the body's ink: the thin glyph, softened at its edges, fades in a muted one.
        _table->setItem(r, ColChevron, cellule(u"›"_s, &AppTheme::text, true));
    }
    // The date column carries the count; agent, register and chevron stay empty in the footer.
    _pied->setItem(0, ColDate, cellule(QString::number(_arrets.size()) + u" arret(s)"_s));
    _pied->setItem(0, ColNet, cellule(Formatters::montant(sys), kTeal, true));
    _pied->setItem(0, ColCaisseTotal, cellule(Formatters::montant(cnt), {}, true));
    _pied->setItem(0, ColEcart, cellule(ecartSigne(ecart), couleurEcart(ecart), true));
    _pied->setItem(0, ColEspeces, cellule(Formatters::montant(esp)));
    _pied->setItem(0, ColMobile, cellule(Formatters::montant(mob)));
    _pied->setItem(0, ColCarte, cellule(Formatters::montant(car)));
    _pied->setItem(0, ColVirement, cellule(Formatters::montant(vir)));
    _pied->setItem(0, ColCheque, cellule(Formatters::montant(chq)));
    _pile->setCurrentIndex(1);
    // Content widths depend on the new texts, so widths are recomputed after every fill.
    appliquerColonnes();
}

// A cancelled closing is never the last one. Otherwise it is the last one unless another
// uncancelled closing of the same register among the loaded rows is newer, with the higher id
// winning a tie: of ids 7 and 9 created at the same moment, only 9 is the last one.
bool HistoriqueArretsTab::_estDernierActif(const ArretHistorique &c) const {
    if (c.statut == u"annule"_s)
        return false;
    for (const ArretHistorique &r : _arrets) {
        if (r.statut == u"annule"_s || r.caisseId != c.caisseId || r.id == c.id)
            continue;
        if (r.createdAt > c.createdAt || (r.createdAt == c.createdAt && r.id > c.id))
            return false;
    }
    return true;
}

void HistoriqueArretsTab::_ouvrirDetail(const ArretHistorique &arret) {
    // CaisseService decides from the user's id (0 when there is none), role and permissions; the
    // dialog is also told whether this closing is its register's last active one.
    const bool peutAnnuler = CaisseService::peutAnnulerArret(arret, _auth.userId().value_or(0),
                                                             _auth.role(), _auth.permissions());
    DialogDetailArret d(arret, _estDernierActif(arret), peutAnnuler, this);
    ouvrirDialogDetail(d);
    // The choice is read once the hook returns, so a replaced hook can set it without an event
    // loop.
    if (d.choix() == DialogDetailArret::Choix::Reimprimer)
        _imprimerArretHistorique(arret);
    else if (d.choix() == DialogDetailArret::Choix::Annuler)
        _confirmerAnnulation(arret);
}

void HistoriqueArretsTab::_confirmerAnnulation(const ArretHistorique &a) {
    // Nothing is cancelled unless the user confirms; the danger tone marks the irreversible
    // action.
    if (!confirmer({u"Annuler cet arrêt ?"_s,
                    u"L'arrêt #"_s + QString::number(a.id) + u" du "_s +
                        a.createdAt.toString(u"dd/MM/yyyy HH:mm"_s) +
                        u" sera annulé et n'apparaîtra plus dans les rapports. Vous pourrez "
                        "alors refaire correctement l'arrêt de caisse."_s,
                    u"Non"_s, u"Oui, annuler"_s, DialogConfirmation::Ton::Danger}))
        return;
    const Resultat r = _service.annulerArret(a.id);
    if (!r.success) {
        // A failure without text still shows "Erreur.".
        SnackBar::erreur(this, r.message.isEmpty() ? u"Erreur."_s : r.message);
        return;
    }
    SnackBar::succes(this, u"Arrêt annulé."_s, 4000);
    // Reloads so the cancelled status, and with it which closing is the last active one, shows at
    // once.
    _charger();
}

void HistoriqueArretsTab::_imprimerListe() {
    // The button is disabled on an empty list; this guard covers a direct call.
    if (_arrets.isEmpty())
        return;
    const QString texte = QString::number(_arrets.size()) + u" arrêt(s) — "_s +
                          _dateDebut.toString(u"dd/MM/yyyy"_s) + u" → "_s +
                          _dateFin.toString(u"dd/MM/yyyy"_s);
    // ConfigImpression may give back no configuration, and then nothing is printed.
    const std::optional<ConfigCave> cave = ConfigImpression::lue(this, _parametres.lireConfig());
    if (!cave)
        return;
    // The list goes through ImpressionArrets::liste with the text as the document's description.
    _document.imprimerOuApercu(
        ImpressionArrets::liste(_arrets, _dateDebut.date(), _dateFin.date(), *cave), texte,
        u"Impression"_s);
}

// Reprints one stored closing with the same configuration rule as the list.
void HistoriqueArretsTab::_imprimerArretHistorique(const ArretHistorique &arret) {
    const std::optional<ConfigCave> cave = ConfigImpression::lue(this, _parametres.lireConfig());
    if (!cave)
        return;
    _document.imprimerOuApercu(ImpressionArrets::arretHistorique(arret, *cave),
                               u"Arrêt du "_s + arret.createdAt.toString(u"dd/MM/yyyy HH:mm"_s),
                               u"Impression arrêt"_s);
}
