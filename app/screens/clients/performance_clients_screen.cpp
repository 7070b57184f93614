/*
 * Shows the customer ranking for a chosen period, with a title band, a filter bar with two dates
 * and the print button, a stacked page area, and a footer of totals. _charger asks the performance
 * service for the rows of the current dates, puts them in the model, and calls majVue, which picks
 * the page, rewrites the period and the totals and resizes the columns. The table and the footer
 * share the widths from PerformanceClientsModel::largeurs, and the footer follows the table's
 * sideways scrolling, so each total stays under its column. Changing a date only updates the view;
 * new rows are fetched only by the refresh buttons.
 */
#include "performance_clients_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/widgets/dialog_choix_impression.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/indicateur_chargement.h"
#include "screens/clients/comptes_pdf.h"
#include "screens/clients/impression_comptes.h"
#include "screens/clients/performance_clients_model.h"
#include "services/comptes/performance_clients_service.h"
#include "services/parametres/parametres_service.h"

#include <QApplication>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
using M = PerformanceClientsModel;
const QString kFormat = u"dd/MM/yyyy"_s;
} // namespace

// The period runs from 2592000 seconds before the screen was opened until that moment. Both ends
// keep their time of day until a date is picked.
PerformanceClientsScreen::PerformanceClientsScreen(const ServicesPartages &services,
                                                   QWidget *parent)
    : QWidget(parent), _services(services), _model(new PerformanceClientsModel(this)),
      _du(QDateTime::currentDateTime().addSecs(-2592000)), _au(QDateTime::currentDateTime()) {
    // choisirImpression is a member, so the print choice dialog can be replaced. An empty answer
    // from it cancels printing.
    choisirImpression = [this](const QString &texte) {
        return DialogChoixImpression::demander(this, texte);
    };
    const AppTheme &theme = AppTheme::current();
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *bande = new QWidget(this);
    SuiviTheme::feuille(bande, [=](const AppTheme &theme) {
        return u"background: %1;"_s.arg(theme.titleBar.name());
    });
    auto *lb = new QHBoxLayout(bande);
    lb->setContentsMargins(16, 8, 8, 8);
    auto *titre = new QLabel(u"Performance des clients"_s, bande);
    titre->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(titre, [=](const AppTheme &theme) {
        return u"color: %1; font-weight: 600; font-size: 13pt;"_s.arg(theme.titleBarText.name());
    });
    auto *rafraichir = new QPushButton(MaterialIcons::icone(u"refresh"_s, theme.titleBarText, 22),
                                       QString(), bande);
    rafraichir->setObjectName(u"rafraichir"_s);
    rafraichir->setProperty("variant", "text");
    rafraichir->setToolTip(u"Actualiser"_s);
    connect(rafraichir, &QPushButton::clicked, this, &PerformanceClientsScreen::_charger);
    lb->addSpacing(32);
    lb->addWidget(titre, 1);
    lb->addWidget(rafraichir);
    racine->addWidget(bande);
    racine->addWidget(construireFiltres());

    // The order in which pages are added matters: majVue shows page 0 while loading, page 1 when
    // there are no rows and page 2 for the table.
    _pile = new QStackedWidget(this);
    _pile->addWidget(new IndicateurChargement(_pile));
    _vide = new QLabel(_pile);
    _vide->setObjectName(u"aucuneVente"_s);
    _vide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_vide, [=](const AppTheme &theme) {
        return u"color: %1; font-size: 12pt;"_s.arg(theme.textMuted.name());
    });
    _pile->addWidget(_vide);
    _table = new QTableView(_pile);
    _table->setObjectName(u"tablePerformance"_s);
    _table->setModel(_model);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setShowGrid(false);
    _table->setWordWrap(false);
    _table->setIconSize(QSize(22, 22));
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setDefaultSectionSize(42);
    // With fixed sections, the column widths come only from ajusterColonnes.
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->horizontalHeader()->setHighlightSections(false);
    SuiviTheme::feuille(_table, [=](const AppTheme &theme) {
        return u"QTableView { border: none; }"
               "QTableView::item { border-bottom: 1px solid %1; padding: 0 6px; }"_s.arg(
                   theme.border.name());
    });
    _pile->addWidget(_table);
    auto *corps = new QVBoxLayout;
    corps->setContentsMargins(12, 0, 12, 12);
    corps->addWidget(_pile, 1);
    // The footer's cells line up with the columns: on a window narrower than the table it
    // follows the table's sideways scrolling instead of widening the page.
    auto *defilePied = new QScrollArea(this);
    defilePied->setObjectName(u"defilementPied"_s);
    defilePied->setFrameShape(QFrame::NoFrame);
    defilePied->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilePied->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilePied->setWidgetResizable(true);
    defilePied->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QWidget *pied = construirePied();
    defilePied->setWidget(pied);
    // The footer keeps the height of its size hint, so the table's area takes all the rest.
    defilePied->setFixedHeight(pied->sizeHint().height());
    // The link goes one way only, because the footer's own scroll bars are hidden.
    connect(_table->horizontalScrollBar(), &QScrollBar::valueChanged,
            defilePied->horizontalScrollBar(), &QScrollBar::setValue);
    corps->addWidget(defilePied);
    racine->addLayout(corps, 1);
    // The first load runs inside the constructor, as a direct service call.
    _charger();
}

QWidget *PerformanceClientsScreen::construireFiltres() {
    const AppTheme &theme = AppTheme::current();
    auto *barre = new QWidget(this);
    auto *l = new QHBoxLayout(barre);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(10);
    // The lambda captures barre and l by reference, which is fine because it is called only inside
    // this method. Dates can be picked from 1 January 2020 up to today.
    const auto champ = [&](const QString &libelle, const QDateTime &valeur, const QString &nom) {
        auto *colonne = new QVBoxLayout;
        colonne->setSpacing(2);
        auto *t = new QLabel(libelle, barre);
        SuiviTheme::feuille(t, [=](const AppTheme &theme) {
            return u"font-size: 9pt; color: %1;"_s.arg(theme.textMuted.name());
        });
        auto *d = new QDateEdit(valeur.date(), barre);
        d->setObjectName(nom);
        d->setDisplayFormat(kFormat);
        d->setCalendarPopup(true);
        d->setMinimumDate(QDate(2020, 1, 1));
        d->setMaximumDate(QDate::currentDate());
        colonne->addWidget(t);
        colonne->addWidget(d);
        l->addLayout(colonne);
        return d;
    };
    _champDu = champ(u"Du"_s, _du, u"du"_s);
    _champAu = champ(u"Au"_s, _au, u"au"_s);
    // A picked date stands at midnight; the dates are not checked against each other.
    connect(_champDu, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        _du = d.startOfDay();
        // majVue only updates the period label, the totals and the pages. The rows stay those of
        // the last load until a refresh.
        majVue();
    });
    connect(_champAu, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        _au = d.startOfDay();
        majVue();
    });
    auto *actualiser = new QPushButton(MaterialIcons::icone(u"search"_s, theme.onPrimary, 18),
                                       u"Actualiser"_s, barre);
    actualiser->setObjectName(u"actualiser"_s);
    connect(actualiser, &QPushButton::clicked, this, &PerformanceClientsScreen::_charger);
    _imprimer = new QPushButton(MaterialIcons::icone(u"print"_s, theme.primary, 18),
                                u"Imprimer liste"_s, barre);
    _imprimer->setObjectName(u"imprimerListe"_s);
    _imprimer->setProperty("variant", "outlined");
    connect(_imprimer, &QPushButton::clicked, this, &PerformanceClientsScreen::_imprimerListe);
    _periode = new QLabel(barre);
    _periode->setObjectName(u"periode"_s);
    SuiviTheme::feuille(_periode, [=](const AppTheme &theme) {
        return u"color: %1;"_s.arg(theme.textMuted.name());
    });
    l->addWidget(actualiser, 0, Qt::AlignBottom);
    l->addWidget(_imprimer, 0, Qt::AlignBottom);
    l->addStretch();
    l->addWidget(_periode, 0, Qt::AlignBottom);
    return barre;
}

QWidget *PerformanceClientsScreen::construirePied() {
    auto *pied = new QWidget(this);
    pied->setObjectName(u"pied"_s);
    SuiviTheme::feuille(pied, [=](const AppTheme &theme) {
        return u"QWidget#pied { border-top: 2px solid %1; }"_s.arg(theme.border.name());
    });
    auto *l = new QHBoxLayout(pied);
    l->setContentsMargins(0, 6, 0, 6);
    l->setSpacing(0);
    // One label per model column, in the model's order, so _pied[c] lines up with column c and
    // shares its alignment. The stretch after them takes any spare width.
    for (int c = 0; c < M::NbColonnes; ++c) {
        auto *cellule = new QLabel(pied);
        cellule->setAlignment(M::alignement(c));
        cellule->setContentsMargins(6, 0, 6, 0);
        _pied << cellule;
        l->addWidget(cellule);
    }
    l->addStretch();
    return pied;
}

// setDate already fires the dateChanged handlers when the date changes. The members are set again
// here so they are right even when the date was the same. Nothing is reloaded.
void PerformanceClientsScreen::setPeriode(const QDate &du, const QDate &au) {
    _champDu->setDate(du);
    _champAu->setDate(au);
    _du = du.startOfDay();
    _au = au.startOfDay();
    majVue();
}

void PerformanceClientsScreen::_charger() {
    // The loading page is requested before the service call, which runs synchronously.
    _chargement = true;
    majVue();
    QPointer<PerformanceClientsScreen> garde(this);
    const auto lues = _services.performanceClients->getPerformances(_du.date(), _au.date());
    // If the screen was destroyed during the call, nothing more is touched.
    if (!garde)
        return;
    // The response's message, which may be empty, is kept in _echec. The empty page and the
    // footer's Lecture calls both receive it.
    _echec = lues.message;
    _model->setLignes(lues.ouVide());
    EtatVide::afficher(_vide, u"Aucune vente sur cette periode"_s, _echec);
    _chargement = false;
    majVue();
}

const QList<PerformanceClient> &PerformanceClientsScreen::lignes() const {
    return _model->lignes();
}

double PerformanceClientsScreen::_totalGeneral() const {
    double t = 0;
    for (const PerformanceClient &p : lignes())
        t += p.montantTotal;
    return t;
}

double PerformanceClientsScreen::_totalPaye() const {
    double t = 0;
    for (const PerformanceClient &p : lignes())
        t += p.montantPaye;
    return t;
}

double PerformanceClientsScreen::_totalReste() const {
    // Computed from the list-wide totals. For example, 500000 bought and 350000 paid leaves
    // 150000.
    return _totalGeneral() - _totalPaye();
}

double PerformanceClientsScreen::_totalSolde() const {
    double t = 0;
    for (const PerformanceClient &p : lignes())
        t += p.solde;
    return t;
}

// Joins the footer cells that show text, with " | " between them. Cells that majVue leaves blank
// are skipped.
QString PerformanceClientsScreen::textePied() const {
    QStringList t;
    for (QLabel *l : _pied)
        if (!l->text().isEmpty())
            t << l->text();
    return t.join(u" | "_s);
}

void PerformanceClientsScreen::majVue() {
    _pile->setCurrentIndex(_chargement ? 0 : lignes().isEmpty() ? 1 : 2);
    _imprimer->setEnabled(!lignes().isEmpty());
    // The dates are shown with kFormat, even while a load is running.
    _periode->setText(u"Periode : "_s + _du.toString(kFormat) + u" → "_s + _au.toString(kFormat));
    const double reste = _totalReste(), solde = _totalSolde();
    // Only the Client, Total, Paye, Reste and Solde cells are filled; the Rang, Tel, NbVentes and
    // Panier cells stay blank.
    _pied[M::Client]->setText(Lecture::nombre(_echec, lignes().size()) + u" client(s) actif(s)"_s);
    _pied[M::Total]->setText(Lecture::montant(_echec, _totalGeneral()));
    _pied[M::Paye]->setText(Lecture::montant(_echec, _totalPaye()));
    _pied[M::Reste]->setText(Lecture::montant(_echec, reste));
    _pied[M::Solde]->setText(Lecture::montant(_echec, solde));
    const QString gras = u"font-weight: 700; color: %1;"_s;
    SuiviTheme::feuille(_pied[M::Client],
                        [=](const AppTheme &theme) { return gras.arg(theme.text.name()); });
    SuiviTheme::feuille(_pied[M::Total],
                        [=](const AppTheme &theme) { return gras.arg(theme.text.name()); });
    // Green, orange and red in the shades that read on the theme.
    SuiviTheme::feuille(_pied[M::Paye], [=](const AppTheme &theme) {
        return gras.arg(Contraste::encre(theme, QColor(0x2E7D32)).name());
    });
    // reste and solde are captured by value, so each colour reflects the totals as of this call,
    // until the next majVue.
    SuiviTheme::feuille(_pied[M::Reste], [=](const AppTheme &theme) {
        return gras.arg(reste > 0 ? Contraste::encre(theme, QColor(0xEF6C00)).name()
                                  : theme.textMuted.name());
    });
    SuiviTheme::feuille(_pied[M::Solde], [=](const AppTheme &theme) {
        return gras.arg(solde > 0 ? Contraste::encre(theme, QColor(0xD32F2F)).name()
                                  : theme.textMuted.name());
    });
    ajusterColonnes();
}

void PerformanceClientsScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ajusterColonnes();
}

void PerformanceClientsScreen::ajusterColonnes() {
    // Both the table and the footer are sized from the screen's full width, with the same widths
    // for both, so the totals stay aligned with their columns.
    const QList<int> w = M::largeurs(width());
    for (int c = 0; c < M::NbColonnes; ++c) {
        _table->setColumnWidth(c, w[c]);
        _pied[c]->setFixedWidth(w[c]);
    }
}

void PerformanceClientsScreen::_imprimerListe() {
    if (lignes().isEmpty())
        return;
    QPointer<PerformanceClientsScreen> garde(this);
    const QString choix =
        choisirImpression(QString::number(lignes().size()) + u" client(s) — "_s +
                          _du.toString(kFormat) + u" → "_s + _au.toString(kFormat));
    // The QPointer is checked after the choice dialog and again after reading the config, and
    // printing stops if the screen is gone.
    if (choix.isEmpty() || !garde)
        return;
    const Reponse<ConfigCave> lecture = _services.parametres->lireConfig();
    if (!garde)
        return;
    const std::optional<ConfigCave> lue = ConfigImpression::lue(this, lecture);
    // ConfigImpression::lue gives nothing when the config cannot be used, and printing stops
    // there.
    if (!lue)
        return;
    const ConfigCave config = *lue;
    // The paper is A5 only when the invoice format is exactly "A5"; any other value gives A4.
    const QString papier = config.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
    const QString nom = u"PerformanceClients_"_s + _du.toString(u"dd-MM-yyyy"_s) + u"_"_s +
                        _au.toString(u"dd-MM-yyyy"_s);
    // The preview title, the file name, the job name and the paper size, always in landscape. The
    // file and job names carry the period's dates in the form dd-MM-yyyy.
    const ImpressionComptes impression{u"Aperçu — Performance des clients"_s, nom, nom, papier,
                                       true};
    impression.lancer(
        this, choix,
        [l = lignes(), config, du = _du.date(), au = _au.date()](const QString &f, bool paysage) {
            return ComptesPdf::performance(l, config, ComptesPdf::format(f, paysage, 22), du, au);
        });
}
