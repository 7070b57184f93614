/*
 * Drinks-flow screen: a toolbar of date chips, option chips and export/print buttons sits over a
 * stacked area showing a message, a busy bar or the table. Every change of period or option goes
 * through _charger, which tags the load with a request number, fetches categories from
 * RapportsService and hands them to the table model. rafraichir then syncs the chips, picks the
 * visible page, and rebuilds block spans and column widths. Printing and export snapshot the
 * current categories, options and period into FluxPdfArgs and let ActionDocument build the PDF.
 */
#include "flux_boissons_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/lecture.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/disposition_barre.h"
#include "flux_boissons_delegate.h"
#include "flux_boissons_pdf.h"
#include "flux_boissons_table_model.h"
#include "services/parametres/parametres_service.h"
#include "services/stock/rapports_service.h"

#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Chips show dates as day/month/year, while the service receives year-month-day.
const QString formatJour = QStringLiteral("dd/MM/yyyy");
const QString formatRequete = QStringLiteral("yyyy-MM-dd");
// Chips and buttons of the toolbar, one height.
constexpr int kHauteurControles = 34;
// What the product column keeps when the window is too narrow for every column.
constexpr int kProduitMin = 180;

// The width a header section needs for `texte` on one line, in the section's own style
// (its padding and font come from the style sheet).
int largeurSection(const QHeaderView *entete, const QString &texte) {
    QStyleOptionHeader option;
    option.initFrom(entete);
    option.orientation = Qt::Horizontal;
    option.text = texte;
    return entete->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), entete)
        .width();
}

// These values double as stack indices, since the widgets are inserted at exactly these positions
// below.
enum Page { PageMessage, PageChargement, PageTable };

QPushButton *bouton(const QString &texte, const QString &icone, const QString &nom,
                    MaterialIcons::Teinte teinte) {
    auto *b = new QPushButton(MaterialIcons::icone(icone, teinte, 18), texte);
    b->setObjectName(nom);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// The default period runs from 2592000 seconds (30 days) before now up to now. Both ends keep the
// current time of day.
FluxBoissonsTab::FluxBoissonsTab(RapportsService &rapports, ParametresService &parametres,
                                 QWidget *parent)
    : QWidget(parent), _service(rapports), _parametres(parametres),
      _debut(QDateTime::currentDateTime().addSecs(-2592000)), _fin(QDateTime::currentDateTime()) {
    setObjectName(QStringLiteral("fluxBoissonsTab"));
    _document = new ActionDocument(this);
    connect(_document, &ActionDocument::termine, this, &FluxBoissonsTab::pdfTermine);
    // choisirDate is replaceable. By default it opens the date dialog bounded between a fixed
    // earliest day and today, ignoring which end is being picked.
    choisirDate = [this](const QDate &courante, bool) {
        return DialogChoixDate::demander(this, courante, QDate(2020, 1, 1), QDate::currentDate());
    };

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *barre = new QWidget;
    barre->setObjectName(QStringLiteral("barreFlux"));
    construireBarre(barre);
    racine->addWidget(barre);

    auto *trait = new QFrame;
    trait->setFrameShape(QFrame::HLine);
    trait->setProperty("divider", true);
    racine->addWidget(trait);

    _contenu = new QStackedWidget;
    _message = new QLabel;
    _message->setObjectName(QStringLiteral("message"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setProperty("role", QStringLiteral("emptyState"));
    _contenu->insertWidget(PageMessage, _message);

    auto *chargement = new QWidget;
    auto *lc = new QVBoxLayout(chargement);
    auto *barreProgres = new QProgressBar;
    barreProgres->setObjectName(QStringLiteral("chargement"));
    // A 0..0 range turns the bar into an indeterminate busy indicator.
    barreProgres->setRange(0, 0);
    barreProgres->setTextVisible(false);
    barreProgres->setFixedWidth(200);
    lc->addStretch(1);
    lc->addWidget(barreProgres, 0, Qt::AlignHCenter);
    lc->addStretch(1);
    _contenu->insertWidget(PageChargement, chargement);

    _modele = new FluxBoissonsTableModel(this);
    _table = new QTableView;
    _table->setObjectName(QStringLiteral("tableFlux"));
    _table->setModel(_modele);
    _table->setItemDelegate(new FluxBoissonsDelegate(_table));
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setFocusPolicy(Qt::NoFocus);
    _table->setWordWrap(true);
    _table->setTextElideMode(Qt::ElideRight);
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(48);
    QHeaderView *entete = _table->horizontalHeader();
    entete->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    entete->setFixedHeight(62);
    entete->setSectionResizeMode(QHeaderView::Fixed);
    entete->setHighlightSections(false);
    // Viewport resizes reach majLargeurs through eventFilter, so the product column follows the
    // window width.
    _table->viewport()->installEventFilter(this);
    _contenu->insertWidget(PageTable, _table);
    // The same side margins as the bar above, so the table does not touch the window edge.
    auto *cadre = new QVBoxLayout;
    cadre->setContentsMargins(12, 8, 12, 10);
    cadre->addWidget(_contenu);
    racine->addLayout(cadre, 1);

    // The first load runs at construction, with the default period and options.
    _charger();
}

FluxBoissonsTab::~FluxBoissonsTab() = default;

void FluxBoissonsTab::construireBarre(QWidget *barre) {
    auto *disposition = new DispositionBarre(barre, 8);
    disposition->setContentsMargins(12, 10, 12, 10);
    disposition->setHauteurControles(kHauteurControles);

    // Both date chips come from this factory; debut tells _pickDate which end to change.
    auto chipDate = [&](const QString &nom, bool debut) {
        QPushButton *b =
            bouton(QString(), QStringLiteral("calendar_today"), nom, MaterialIcons::Teinte::Accent);
        b->setProperty("chip", true);
        connect(b, &QPushButton::clicked, this, [this, debut] { _pickDate(debut); });
        return b;
    };
    _chipDebut = chipDate(QStringLiteral("chipDebut"), true);
    _chipFin = chipDate(QStringLiteral("chipFin"), false);
    auto *fleche = new QLabel;
    SuiviTheme::image(fleche, [](const AppTheme &t) {
        return MaterialIcons::pixmap(QStringLiteral("arrow_forward"), t.textMuted, 18);
    });
    disposition->ajouterGauche(_chipDebut);
    disposition->ajouterGauche(fleche);
    disposition->ajouterGauche(_chipFin);

    // Each chip is bound to an OptionsFlux field through a pointer to member, so basculer and
    // rafraichir handle all four options with one code path.
    const QList<std::tuple<QString, QString, bool OptionsFlux::*>> options{
        {QStringLiteral("Ventes"), QStringLiteral("optionVentes"), &OptionsFlux::ventes},
        {QStringLiteral("Retraits défectueux"), QStringLiteral("optionDefectueux"),
         &OptionsFlux::defectueux},
        {QStringLiteral("Entrées (commandes)"), QStringLiteral("optionEntrees"),
         &OptionsFlux::entrees},
        {QStringLiteral("Transferts / Réceptions"), QStringLiteral("optionTransferts"),
         &OptionsFlux::transferts},
    };
    for (const auto &[texte, nom, champ] : options) {
        auto *b = new QPushButton(texte);
        b->setObjectName(nom);
        b->setProperty("chip", true);
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        // champ is copied into c because a lambda cannot capture a structured binding before
        // C++20.
        connect(b, &QPushButton::clicked, this, [this, c = champ] { basculer(c); });
        _chipsOptions.append({b, champ});
        disposition->ajouterGauche(b);
    }

    _exporter = bouton(QStringLiteral("Exporter"), QStringLiteral("picture_as_pdf"),
                       QStringLiteral("exporter"), MaterialIcons::Teinte::Accent);
    _exporter->setProperty("variant", QStringLiteral("outlined"));
    _imprimer = bouton(QStringLiteral("Imprimer"), QStringLiteral("print"),
                       QStringLiteral("imprimer"), MaterialIcons::Teinte::SurPrimaire);
    connect(_exporter, &QPushButton::clicked, this, &FluxBoissonsTab::_exporterPdf);
    connect(_imprimer, &QPushButton::clicked, this, &FluxBoissonsTab::_imprimerListe);
    disposition->ajouterDroite(_exporter);
    disposition->ajouterDroite(_imprimer);
}

QString FluxBoissonsTab::nomFichierPropose(const QDateTime &maintenant) {
    return QStringLiteral("flux_boissons_%1.pdf")
        .arg(maintenant.toString(QStringLiteral("yyyyMMdd_HHmm")));
}

// Only the days change; the time of day already held on each end is kept.
void FluxBoissonsTab::setPeriode(const QDate &debut, const QDate &fin) {
    _debut = QDateTime(debut, _debut.time());
    _fin = QDateTime(fin, _fin.time());
    _charger();
}

void FluxBoissonsTab::setOptions(const OptionsFlux &options) {
    _options = options;
    _charger();
}

void FluxBoissonsTab::_charger() {
    // Every call bumps the counter, so a queued load older than the newest one sees a different
    // number and does nothing.
    const quint64 requete = ++_requeteChargement;
    _loading = true;
    // rafraichir runs with _loading set, so the busy page shows while the previous categories stay
    // in place.
    rafraichir();
    // Queued rather than run at once: changes made in a row collapse into the latest,
    // and an answer is shown only while its request is still the latest.
    QTimer::singleShot(0, this, [this, requete] {
        if (requete != _requeteChargement)
            return;
        const auto reponse = _service.getProduitsSortis(
            _debut.toString(formatRequete), _fin.toString(formatRequete), _options.defectueux,
            _options.entrees, _options.transferts, _options.ventes);
        // Checked again after the service answers, so a result is dropped if a newer request was
        // made in the meantime.
        if (requete != _requeteChargement)
            return;
        _categories = reponse.ouVide();
        // rafraichir shows this message when no categories came back.
        _echec = reponse.message;
        _loading = false;
        // The model receives this load's options, so its columns match the fetched data.
        _modele->setDonnees(_categories, _options);
        rafraichir();
        emit chargementTermine();
    });
}

// Nothing changes when no chooser is set, the choice is cancelled or the date is invalid.
// Otherwise only the date of the chosen end is replaced, and a reload starts.
void FluxBoissonsTab::_pickDate(bool debut) {
    QDateTime &jour = debut ? _debut : _fin;
    const std::optional<QDate> choisi =
        choisirDate ? choisirDate(jour.date(), debut) : std::nullopt;
    if (!choisi || !choisi->isValid())
        return;
    jour = QDateTime(*choisi, jour.time());
    _charger();
}

void FluxBoissonsTab::basculer(bool OptionsFlux::*option) {
    // Turning every option off still reloads; rafraichir then shows the hint to tick an option.
    _options.*option = !(_options.*option);
    _charger();
}

void FluxBoissonsTab::rafraichir() {
    _chipDebut->setText(_debut.toString(formatJour));
    _chipFin->setText(_fin.toString(formatJour));
    // Checked state and icon are rewritten from _options on each refresh, so a chip always matches
    // the options after a click.
    for (const auto &[b, champ] : _chipsOptions) {
        const bool coche = _options.*champ;
        b->setChecked(coche);
        b->setIcon(MaterialIcons::icone(
            coche ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
            coche ? MaterialIcons::Teinte::SurPrimaire : MaterialIcons::Teinte::Accent, 18));
    }
    // The buttons follow the categories currently held, which during a load are still those of the
    // previous answer.
    const bool donnees = !_categories.isEmpty();
    _exporter->setEnabled(donnees);
    _imprimer->setEnabled(donnees);

    // Priority order: no option ticked, then loading, then an empty answer (shown with the failure
    // text or the fallback text), then the table.
    if (_options.aucune()) {
        _message->setText(QStringLiteral("Cochez au moins une option ci-dessus"));
        _contenu->setCurrentIndex(PageMessage);
    } else if (_loading) {
        _contenu->setCurrentIndex(PageChargement);
    } else if (!donnees) {
        _message->setText(
            Lecture::vide(_echec, QStringLiteral("Aucun mouvement sur cette période")));
        _contenu->setCurrentIndex(PageMessage);
    } else {
        _contenu->setCurrentIndex(PageTable);
    }

    // While loading, spans and widths stay as they are; they are rebuilt when the load ends and
    // rafraichir runs again.
    if (_loading)
        return;
    // Old spans are cleared first because block boundaries change with every load.
    _table->clearSpans();
    majLargeurs();
    const QList<ColonneFlux> &colonnes = _modele->colonnes();
    for (int c = 0; c < colonnes.size(); ++c) {
        if (!colonneDeBloc(colonnes[c]))
            continue;
        // Each block column gets one vertical span per block over its rows; one-row blocks are
        // skipped, since such a span would cover a single cell.
        for (const GroupeFlux &g : _modele->blocs())
            if (g.fin - g.debut > 1)
                _table->setSpan(g.debut, c, g.fin - g.debut, 1);
    }
}

// Each width starts from the model's preferred width for that column and is raised to fit the
// widest single word of its heading. Only the product column is then shrunk, when the sum exceeds
// the viewport.
void FluxBoissonsTab::majLargeurs() {
    const QList<ColonneFlux> &colonnes = _modele->colonnes();
    QHeaderView *entete = _table->horizontalHeader();
    QList<int> largeurs;
    int total = 0;
    int produit = -1;
    for (int c = 0; c < colonnes.size(); ++c) {
        // A heading wraps between its words: its column is at least as wide as the widest.
        int mot = 0;
        for (const QString &m :
             _modele->headerData(c, Qt::Horizontal).toString().split(QLatin1Char(' ')))
            mot = std::max(mot, largeurSection(entete, m));
        largeurs << std::max(FluxBoissonsTableModel::largeur(colonnes[c]), mot);
        total += largeurs.last();
        if (colonnes[c] == ColonneFlux::Produit)
            produit = c;
    }
    // The product names give up room first, down to a readable width.
    const int exces = total - _table->viewport()->width();
    // Example: columns total 1000 in a 900 viewport, with product at 300. The excess of 100 is
    // under the 120 available above kProduitMin, so product becomes 200. With an excess of 200,
    // product stops at 180 and the remaining 80 overflows the viewport.
    if (produit >= 0 && exces > 0)
        largeurs[produit] -= std::min(exces, std::max(0, largeurs[produit] - kProduitMin));
    for (int c = 0; c < largeurs.size(); ++c)
        _table->setColumnWidth(c, largeurs[c]);
}

bool FluxBoissonsTab::eventFilter(QObject *objet, QEvent *event) {
    // Skipped while loading, because rafraichir recomputes the widths when the load ends.
    if (objet == _table->viewport() && event->type() == QEvent::Resize && !_loading)
        majLargeurs();
    return QWidget::eventFilter(objet, event);
}

// Takes a snapshot of the categories, options and period at call time; later loads do not change a
// document already handed over.
DocumentImprimable FluxBoissonsTab::documentFlux(const ConfigCave &cave) {
    FluxPdfArgs args;
    args.config = cave;
    args.categories = _categories;
    args.ventes = _options.ventes;
    args.defectueux = _options.defectueux;
    args.entrees = _options.entrees;
    args.transferts = _options.transferts;
    args.debut = _debut;
    args.fin = _fin;

    DocumentImprimable d;
    d.titre = QStringLiteral("Flux boissons");
    d.nomFichier = QStringLiteral("Document");
    // The document decides its own paper and orientation from the shop's format.
    d.construire = [args](const QString &, bool) { return genererFluxPdfBytesV2(args); };
    d.enArrierePlan = true;
    d.apercu.copie = OptionsApercu::Copie::Aucune;
    d.apercu.taille = QSize(900, 650);
    // The document counts as current only while no new load has started since it was made.
    d.toujoursValable = [this, chargement = _requeteChargement] {
        return chargement == _requeteChargement;
    };
    return d;
}

void FluxBoissonsTab::_imprimerListe() {
    // When no configuration comes back, printing stops here without going further.
    const std::optional<ConfigCave> cave = ConfigImpression::lue(this, _parametres.lireConfig());
    if (!cave)
        return;
    _document->imprimerOuApercu(documentFlux(*cave), QStringLiteral("Choisissez une action :"),
                                QStringLiteral("Imprimer Flux boissons"));
}

void FluxBoissonsTab::_exporterPdf() {
    // The proposed path uses the user's documents folder, or the home folder when none is given,
    // plus the timestamped file name.
    QString dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dossier.isEmpty())
        dossier = QDir::homePath();
    const QString propose = QDir(dossier).filePath(nomFichierPropose(QDateTime::currentDateTime()));
    const std::optional<ConfigCave> cave = ConfigImpression::lue(this, _parametres.lireConfig());
    if (!cave)
        return;
    _document->enregistrer(documentFlux(*cave), propose);
}
