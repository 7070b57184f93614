/*
 * Shows the supplier order history tab. It keeps the loaded orders and narrows them in memory by
 * period, state and supplier through filtrer. The result goes to ModeleAppros, with one extra
 * column per packaging name delivered. Picked dates go to _debutSaisie/_finSaisie and take effect
 * only on Rechercher, while the state and supplier combos reapply at once. A clicked row's
 * DetailCommande shows in a PanneauFlottant, docked at the table's right or floating over it.
 * appliquer, majLargeurs and majPied rerun on each data change, selection and resize, so column
 * widths and the footer gap follow the space. Dialogs, printing and preview go through public
 * std::function members set in the constructor.
 */
#include "screens/fournisseur/appros_tab.h"

#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/widgets/etat_vide.h"

#include "core/theme/app_theme.h"

#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"
#include "core/utils/impression_pdf.h"
#include "core/utils/lecture.h"
#include "core/utils/repris_par_id.h"
#include "core/widgets/barre_filtres.h"
#include "core/widgets/delegue_badge.h"
#include "core/widgets/dialog_apercu_pdf.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/dialog_choix_impression.h"
#include "core/widgets/panneau_flottant.h"
#include "screens/fournisseur/elements_fournisseur.h"
#include "screens/fournisseur/historique_commandes_pdf.h"
#include "screens/fournisseur/modele_appros.h"
#include "services/parametres/parametres_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QColor kBleuNuit(0x1A, 0x3A, 0x5C);

// A date chip: an outlined button with the "event" icon. Its text is set later by setDebutSaisie
// or setFinSaisie.
QPushButton *puce(const QString &libelle) {
    auto *b = new QPushButton(libelle);
    b->setProperty("variant", "outlined");
    b->setIcon(MaterialIcons::icone(u"event"_s, MaterialIcons::Teinte::Accent, 16));
    return b;
}

} // namespace

// The default period starts 2592000 s (30 × 86400, thirty days) before now and ends now. The typed
// dates start equal to it.
ApprosTab::ApprosTab(const AuthService &auth, ParametresService &parametres,
                     const QList<StockAppro> &appros, const QString &echec,
                     const QList<Fournisseur> &fournisseurs, const DetailCommande::Actions &actions,
                     QWidget *parent)
    : QWidget(parent), _auth(auth), _parametres(parametres), _appros(appros), _echec(echec),
      _fournisseurs(fournisseurs), _actions(actions),
      _debut(QDateTime::currentDateTime().addSecs(-2592000)), _fin(QDateTime::currentDateTime()),
      _debutSaisie(_debut), _finSaisie(_fin), _puceDebut(puce(QString())),
      _puceFin(puce(QString())), _choixFournisseur(new QComboBox), _choixStatut(new QComboBox),
      _imprimer(new QPushButton(u"Imprimer liste"_s)),
      _caseFlottant(new QCheckBox(u"Fenêtre flottante"_s)), _zone(new QWidget),
      _table(new QTableView), _modele(new ModeleAppros(this)),
      _vide(new QLabel(u"Aucune commande sur cette période"_s)),
      _cadre(new PanneauFlottant(u"DÉTAIL DE LA COMMANDE"_s, u"local_shipping"_s, 220, 420)),
      _compte(new QLabel), _periode(new QLabel), _total(new QLabel),
      _libelleTotal(new QLabel(u"Montant Total : "_s)), _ecartPied(new QWidget) {
    setObjectName(u"ApprosTab"_s);
    // The four hooks are set here to the real dialogs and printing. Every call in the tab goes
    // through them, so replacing them afterwards changes what each action does.
    choisirDate = [this](const QDate &initial, const QDate &min, const QDate &max) {
        return DialogChoixDate::demander(this, initial, min, max);
    };
    choisirImpression = [this](int n) {
        return DialogChoixImpression::demander(this, u"%1 bon(s) de commande"_s.arg(n),
                                               u"Imprimer la liste"_s);
    };
    imprimer = [this](const QByteArray &pdf, const QString &nom) {
        imprimerDirect(this, pdf, nom);
    };
    apercu = [this](const std::function<QByteArray(const QString &)> &construire,
                    const QString &format) {
        OptionsApercu options;
        options.choixOrientation = false;
        options.taille = QSize(1040, 700);
        // The preview is only asked for the format; its second argument is ignored. Orientation
        // choice is turned off.
        ouvrirApercuPdf(
            this, [construire](const QString &f, bool) { return construire(f); },
            u"Historique des commandes"_s, format, u"historique_commandes"_s, false, options);
    };

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(24, 24, 24, 24);
    auto *carte = new QFrame;
    carte->setObjectName(u"carte"_s);
    carte->setFrameShape(QFrame::StyledPanel);
    carte->setMaximumWidth(1600);
    racine->addWidget(carte);
    auto *lc = new QVBoxLayout(carte);
    lc->setContentsMargins(0, 0, 0, 8);
    lc->setSpacing(6);

    auto *titre = new QLabel(u"Historique de commande"_s);
    titre->setAlignment(Qt::AlignCenter);
    titre->setStyleSheet(
        u"background: #1A3A5C; color: white; font-weight: bold; font-size: 15px; padding: 8px;"_s);
    lc->addWidget(titre);

    // Filter bar: on a narrow window it wraps, each label kept with its control.
    auto *barre = new BarreFiltres;
    barre->setObjectName(u"barreFiltres"_s);
    _puceDebut->setObjectName(u"puceDebut"_s);
    _puceFin->setObjectName(u"puceFin"_s);
    // A picked date changes only the typed start and its chip. The list keeps the old period until
    // _rechercher copies the typed dates over.
    connect(_puceDebut, &QPushButton::clicked, this, [this] {
        if (const auto d =
                choisirDate(_debutSaisie.date(), QDate(2020, 1, 1), QDate::currentDate()))
            setDebutSaisie(*d);
    });
    connect(_puceFin, &QPushButton::clicked, this, [this] {
        if (const auto d = choisirDate(_finSaisie.date(), QDate(2020, 1, 1), QDate::currentDate()))
            setFinSaisie(*d);
    });
    barre->ajouterFiltre(_puceDebut, u"Du"_s);
    barre->ajouterFiltre(_puceFin, u"Au"_s);
    _choixFournisseur->setObjectName(u"filtreFournisseur"_s);
    listerFournisseurs();
    _choixFournisseur->setMaximumWidth(200);
    _choixFournisseur->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _choixFournisseur->setMinimumContentsLength(8);
    // An entry without data clears the supplier filter. The list is reapplied at once, unlike the
    // dates.
    connect(_choixFournisseur, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QVariant v = _choixFournisseur->itemData(i);
        _fournisseurId = v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
        appliquer();
    });
    barre->ajouterFiltre(_choixFournisseur, u"Fournisseur"_s);
    _choixStatut->setObjectName(u"filtreEtat"_s);
    // The data keys are the ones filtrer tests. "tous" matches none of its tests, so it lets every
    // state through.
    _choixStatut->addItem(u"Tous"_s, u"tous"_s);
    _choixStatut->addItem(u"En cours"_s, u"en_cours"_s);
    _choixStatut->addItem(u"Réceptionné"_s, u"receptionne"_s);
    _choixStatut->addItem(u"Annulé"_s, u"annule"_s);
    connect(_choixStatut, &QComboBox::currentIndexChanged, this, [this](int i) {
        _statut = _choixStatut->itemData(i).toString();
        appliquer();
    });
    barre->ajouterFiltre(_choixStatut, u"État"_s);
    auto *rechercher = new QPushButton(u"Rechercher"_s);
    rechercher->setObjectName(u"rechercher"_s);
    rechercher->setIcon(MaterialIcons::icone(u"search"_s, MaterialIcons::Teinte::SurPrimaire, 18));
    connect(rechercher, &QPushButton::clicked, this, &ApprosTab::_rechercher);
    barre->ajouterFiltre(rechercher);
    _imprimer->setObjectName(u"imprimerListe"_s);
    _imprimer->setProperty("variant", "outlined");
    _imprimer->setIcon(MaterialIcons::icone(u"print"_s, MaterialIcons::Teinte::Accent, 18));
    connect(_imprimer, &QPushButton::clicked, this, &ApprosTab::_imprimerListe);
    barre->ajouterFiltre(_imprimer);
    _caseFlottant->setObjectName(u"fenetreFlottante"_s);
    // _flottant is set before majDetail so placerPanneau and majPied see the new mode. Floating,
    // the panel takes no width from the row and the table gets the whole zone; docked, it goes
    // back at the row's right end.
    connect(_caseFlottant, &QCheckBox::toggled, this, [this](bool f) {
        _flottant = f;
        // Floating, the panel leaves the row of the table for a place above it.
        auto *hz = static_cast<QHBoxLayout *>(_zone->layout());
        if (f)
            hz->removeWidget(_cadre);
        else
            hz->addWidget(_cadre);
        _cadre->setFlottant(f);
        majDetail();
    });
    barre->ajouterFiltre(_caseFlottant);
    lc->addWidget(barre);

    // List area: the table, and the fixed detail at its right.
    auto *hz = new QHBoxLayout(_zone);
    hz->setContentsMargins(0, 0, 0, 0);
    hz->setSpacing(0);
    auto *colonneTable = new QVBoxLayout;
    _table->setObjectName(u"tableCommandes"_s);
    _table->setModel(_modele);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setDefaultSectionSize(44);
    _table->horizontalHeader()->setFixedHeight(34);
    _table->horizontalHeader()->setStyleSheet(
        u"QHeaderView::section { background: #1A3A5C; color: white; font-weight: 600; "
        "border: none; padding: 0 2px; }"_s);
    _table->horizontalHeader()->setMinimumSectionSize(40);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setShowGrid(false);
    _table->setWordWrap(false);
    _table->setTextElideMode(Qt::ElideRight);
    _table->setFocusPolicy(Qt::NoFocus);
    // The state column is drawn by DelegueBadge instead of as plain text.
    _table->setItemDelegateForColumn(ModeleAppros::ColEtat, new DelegueBadge(_table));
    // The clicked row's order id is read from Qt::UserRole of the clicked cell.
    connect(_table, &QTableView::clicked, this,
            [this](const QModelIndex &i) { selectionner(_modele->data(i, Qt::UserRole).toInt()); });
    colonneTable->addWidget(_table, 1);
    _vide->setObjectName(u"videCommandes"_s);
    _vide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_vide, [](const AppTheme &t) {
        return u"color: %1; padding: 24px;"_s.arg(t.textMuted.name());
    });
    colonneTable->addWidget(_vide);
    hz->addLayout(colonneTable, 1);
    // The detail: a fixed column at the table's right, or a panel floating over it.
    _cadre->setTeinte(
        [](const AppTheme &t) {
            QColor fond = t.primary;
            fond.setAlpha(217);
            return fond;
        },
        &AppTheme::onPrimary);
    _cadre->setEntete(_table->horizontalHeader());
    _cadre->hide();
    connect(_cadre, &PanneauFlottant::fermer, this, &ApprosTab::fermerSelection);
    hz->addWidget(_cadre);
    // Resizes of _zone are caught in eventFilter to recompute the footer gap.
    _zone->installEventFilter(this);
    // The supplier column stretches or not by the table's own width, which settles after
    // the tab's.
    _table->viewport()->installEventFilter(this);
    lc->addWidget(_zone, 1);

    // Footer.
    auto *pied = new QHBoxLayout;
    pied->setContentsMargins(12, 0, 12, 0);
    _compte->setObjectName(u"compteCommandes"_s);
    pied->addWidget(_compte);
    pied->addSpacing(20);
    _periode->setObjectName(u"periode"_s);
    pied->addWidget(_periode);
    pied->addStretch();
    _libelleTotal->setProperty("role", "muted");
    _libelleTotal->setStyleSheet(u"font-size: 14px;"_s);
    pied->addWidget(_libelleTotal);
    _total->setObjectName(u"totalPeriode"_s);
    SuiviTheme::feuille(_total, [](const AppTheme &t) {
        return u"font-size: 16px; font-weight: bold; color: %1;"_s.arg(t.accent.name());
    });
    pied->addWidget(_total);
    _ecartPied->setObjectName(u"ecartPied"_s);
    // A zero-size spacer after the total. majPied sets its fixed width, which pushes the total
    // leftwards under the amount column.
    _ecartPied->setFixedSize(0, 0);
    pied->addWidget(_ecartPied);
    lc->addLayout(pied);

    // These calls set the chips' text. The next two lines put back the exact moments, so until a
    // date is picked the typed period equals _debut/_fin, time of day included.
    setDebutSaisie(_debutSaisie.date());
    setFinSaisie(_finSaisie.date());
    _debutSaisie = _debut;
    _finSaisie = _fin;
    appliquer();
}

QList<StockAppro> ApprosTab::filtrer(const QList<StockAppro> &appros, const QDateTime &debut,
                                     const QDateTime &fin, const QString &statut,
                                     std::optional<int> fournisseurId) {
    // Whole days: an order of the first or the last day of the period is in it.
    const QDate premier = debut.date();
    const QDate dernier = fin.date();
    QList<StockAppro> liste;
    for (const StockAppro &a : appros) {
        // With no supplier filter every order passes. Otherwise the order's fournisseurId must
        // equal the chosen id.
        if (fournisseurId && a.fournisseurId != fournisseurId)
            continue;
        // "en_cours" means neither cancelled nor received. Any key other than the three tested
        // lets every state through.
        if (statut == u"en_cours"_s && (a.estAnnule() || a.estReceptionne()))
            continue;
        if (statut == u"receptionne"_s && !a.estReceptionne())
            continue;
        if (statut == u"annule"_s && !a.estAnnule())
            continue;
        // Only the first ten characters, the yyyy-MM-dd part, are read. An order whose date does
        // not parse falls outside every period.
        const QDate jour = QDate::fromString(a.dateCommande.left(10), Qt::ISODate);
        if (!jour.isValid() || jour < premier || jour > dernier)
            continue;
        liste.append(a);
    }
    return liste;
}

// Only packaging with at least one unit sent gets a column. The set keeps each name once across
// all orders, and the list is then sorted by QString ordering.
QStringList ApprosTab::colonnesEmb(const QList<StockAppro> &commandes) {
    QSet<QString> vus;
    QStringList noms;
    for (const StockAppro &a : commandes)
        for (const ApproEmballageLigne &e : a.emballages)
            if (e.qteEnvoyees > 0 && !vus.contains(e.nom)) {
                vus.insert(e.nom);
                noms << e.nom;
            }
    std::sort(noms.begin(), noms.end());
    return noms;
}

void ApprosTab::listerFournisseurs() {
    // A supplier no longer listed is no longer a filter the user can see.
    if (!ElementsFournisseur::listerFournisseurs(_choixFournisseur, u"Tous"_s, _fournisseurs,
                                                 _fournisseurId))
        _fournisseurId.reset();
}

void ApprosTab::setDonnees(const QList<StockAppro> &appros, const QString &echec,
                           const QList<Fournisseur> &fournisseurs) {
    _appros = appros;
    _echec = echec;
    // A failed read lists no supplier: the filter keeps the ones it offered.
    if (echec.isEmpty()) {
        _fournisseurs = fournisseurs;
        listerFournisseurs();
    }
    _selection = reprisParId(_appros, _selection);
    // appliquer runs before majDetail so the model already holds the new list when the detail and
    // the widths are rebuilt.
    appliquer();
    majDetail();
}

// Returns the list left by the last appliquer, not a fresh filtering of _appros.
QList<StockAppro> ApprosTab::_filtered() const {
    return _liste;
}

// Sums montantTotal over the listed orders only, so the footer total follows the filters.
double ApprosTab::_totalPeriode() const {
    double t = 0.0;
    for (const StockAppro &a : _liste)
        t += a.montantTotal;
    return t;
}

// The order matters. The model must have its new packaging columns before majLargeurs sizes them,
// and the footer texts must be set before majPied measures them.
void ApprosTab::appliquer() {
    _liste = filtrer(_appros, _debut, _fin, _statut, _fournisseurId);
    _colonnes = colonnesEmb(_liste);
    _modele->setCommandes(_liste, _colonnes);
    _modele->setSelection(_selection ? std::optional<int>(_selection->id) : std::nullopt);
    _vide->setVisible(_liste.isEmpty());
    EtatVide::afficher(_vide, u"Aucune commande sur cette période"_s, _echec);
    _imprimer->setEnabled(!_liste.isEmpty());
    _compte->setText(Lecture::compte(_echec, u"%1 commande(s)"_s.arg(_liste.size())));
    _periode->setText(_debut.toString(u"dd/MM/yyyy"_s) + u" → "_s + _fin.toString(u"dd/MM/yyyy"_s));
    _total->setText(Lecture::compte(_echec, Formatters::montant(_totalPeriode())));
    majLargeurs();
    majPied();
}

// libre is the room left after the texts and fixed gaps; g is the gap wanted when the row is wide
// enough. Example: footer 1200, texts 400, packaging 100, no detail. libre = 1200 − 448 = 752, and
// 1200 ≥ 446 + 100 + 120, so g = 290 and the result is 290. With a footer of 600 the test fails, g
// = 0 and there is no gap.
int ApprosTab::ecartPied(int largeurPied, int largeurTextes, int largeurEmb, int largeurDetail) {
    const int libre = std::max(0, largeurPied - (largeurTextes + 20 + 28));
    const int colonnes = largeurEmb;
    const int g =
        largeurPied - largeurDetail >= 446 + colonnes + 120 ? colonnes + 190 + largeurDetail : 0;
    return std::min(libre, g);
}

int ApprosTab::ecartPiedActuel() const {
    return _ecartPied->width();
}

void ApprosTab::majPied() {
    // ensurePolished applies the style sheet's font first, so the 14 px and 16 px sizes are the
    // ones measured.
    const auto largeur = [](const QLabel *l) {
        l->ensurePolished();
        return l->fontMetrics().horizontalAdvance(l->text());
    };
    const int textes =
        largeur(_compte) + largeur(_periode) + largeur(_libelleTotal) + largeur(_total);
    // Only a docked detail takes width from the row. A floating panel or no selection counts as 0.
    const int detail = _selection && !_flottant ? _largeurDetailAuto(_zone->width()) : 0;
    _ecartPied->setFixedWidth(ecartPied(_zone->width(), textes, largeurEmb(), detail));
}

int ApprosTab::largeurColonneEmb(int colonne) const {
    // The heading's face (the theme's 9 pt semi-bold), its 2 px padding each side and a
    // little air.
    QFont f = _table->horizontalHeader()->font();
    f.setPointSizeF(9);
    f.setWeight(QFont::DemiBold);
    const QString titre = _modele->headerData(colonne, Qt::Horizontal, Qt::DisplayRole).toString();
    // Example: a heading 30 px wide gives 30 + 4 + 12 = 46. One 20 px wide gives 36, raised to 44.
    return std::max(44, QFontMetrics(f).horizontalAdvance(titre) + 2 * 2 + 12);
}

// Sums the columns after the fixed ones, that is the packaging columns.
int ApprosTab::largeurEmb() const {
    int l = 0;
    for (int c = ModeleAppros::NbFixes; c < _modele->columnCount(); ++c)
        l += largeurColonneEmb(c);
    return l;
}

void ApprosTab::majLargeurs() {
    QHeaderView *h = _table->horizontalHeader();
    // Widths by column index for the columns before NbFixes. The supplier column is skipped in the
    // loop and sized after it.
    const int fixes[] = {90, 90, 0, 60, 100, 90};
    for (int c = 0; c < _modele->columnCount(); ++c) {
        if (c == ModeleAppros::ColFournisseur)
            continue;
        h->setSectionResizeMode(c, QHeaderView::Fixed);
        _table->setColumnWidth(c, c < ModeleAppros::NbFixes ? fixes[c] : largeurColonneEmb(c));
    }
    const int m = 446 + largeurEmb();
    const int vue = _table->viewport()->width();
    // With no packaging, m = 446 and the supplier column stretches once the viewport is at least
    // 550 wide.
    if (vue >= m + 120 - 16) {
        h->setSectionResizeMode(ModeleAppros::ColFournisseur, QHeaderView::Stretch);
        return;
    }
    // Too narrow: the supplier's name gives way, elided, down to 90; the amount stays whole
    // within sight, and what follows it scrolls sideways.
    int avantMontant = 0;
    for (int c = 0; c <= ModeleAppros::ColMontant; ++c)
        if (c != ModeleAppros::ColFournisseur)
            avantMontant += fixes[c];
    // Example with no packaging: tous = 430. A viewport of 540 leaves 110, so the supplier column
    // gets 110. One of 500 leaves 70, under 90, so the room before the amount decides instead;
    // either way the result is clamped to 90..150.
    const int tous = m - 16;
    const int libre = vue - tous >= 90 ? vue - tous : vue - avantMontant;
    h->setSectionResizeMode(ModeleAppros::ColFournisseur, QHeaderView::Fixed);
    _table->setColumnWidth(ModeleAppros::ColFournisseur, std::clamp(libre, 90, 150));
}

// Returns 0 without a selection. Otherwise the larger of two needs: the widest product name at 12
// px plus 256, and the bold 14 px total line plus 190. That is clamped between 300 and the zone's
// width minus 32, itself held to 300..560.
int ApprosTab::_largeurDetailAuto(int w) const {
    if (!_selection)
        return 0;
    QFont f12 = font();
    f12.setPixelSize(12);
    int a = 0;
    for (const StockApproLigne &l : _selection->lignes)
        a = std::max(a, QFontMetrics(f12).horizontalAdvance(l.produitNom));
    QFont f14 = font();
    f14.setPixelSize(14);
    f14.setBold(true);
    const int t = std::max(0, QFontMetrics(f14).horizontalAdvance(
                                  u"Total : "_s + Formatters::nombre(_selection->montantTotal)));
    // Example: a zone of 1000 gives a cap of 560. A widest name of 150 needs 406 and a total of
    // 120 needs 310, so the detail is 406 wide. Below a zone of 332 the result is always 300.
    const int haut = std::clamp(w - 32, 300, 560);
    // Beside the name: the three figure columns (184), their gaps and the row's, the
    // panel's margins and room for a scroll bar.
    return std::clamp(std::max(a + 256, t + 190), 300, haut);
}

void ApprosTab::_rechercher() {
    // Only here do the typed dates become the applied period.
    _debut = _debutSaisie;
    _fin = _finSaisie;
    appliquer();
}

void ApprosTab::setDebutSaisie(const QDate &jour) {
    // Picked days are stored at midnight. filtrer compares whole days, so an order of the end day
    // is still listed.
    _debutSaisie = QDateTime(jour, QTime(0, 0));
    _puceDebut->setText(jour.toString(u"dd/MM/yyyy"_s));
}

void ApprosTab::setFinSaisie(const QDate &jour) {
    _finSaisie = QDateTime(jour, QTime(0, 0));
    _puceFin->setText(jour.toString(u"dd/MM/yyyy"_s));
}

void ApprosTab::setStatut(const QString &statut) {
    // An unknown key gives index −1 and an empty combo. itemData(−1) then reads as an empty state
    // key, which filtrer treats like "tous".
    _choixStatut->setCurrentIndex(_choixStatut->findData(statut));
}

void ApprosTab::setFournisseur(std::optional<int> id) {
    // No id selects the first entry. An id not in the combo gives −1, and the handler then finds
    // no data and clears the filter.
    _choixFournisseur->setCurrentIndex(id ? _choixFournisseur->findData(*id) : 0);
}

void ApprosTab::setFlottant(bool flottant) {
    // Going through the checkbox lets its toggled handler move the panel. Setting the same value
    // emits nothing and changes nothing.
    _caseFlottant->setChecked(flottant);
}

void ApprosTab::selectionner(int approId) {
    // The order is looked up among all loaded orders, not only the listed ones. An id not found
    // leaves the previous selection as it was.
    for (const StockAppro &a : _appros)
        if (a.id == approId) {
            _selection = a;
            break;
        }
    _modele->setSelection(_selection ? std::optional<int>(_selection->id) : std::nullopt);
    majDetail();
}

void ApprosTab::fermerSelection() {
    _selection.reset();
    _modele->setSelection(std::nullopt);
    majDetail();
}

void ApprosTab::majDetail() {
    // The panel lets the old detail go later: its own button may be the one that asked.
    _detail = _selection ? new DetailCommande(*_selection, _auth, _actions) : nullptr;
    _cadre->setContenu(_detail);
    placerPanneau();
    if (_selection)
        majLargeurs();
    majPied();
}

void ApprosTab::placerPanneau() {
    if (!_selection) {
        _cadre->hide();
        return;
    }
    const int largeur = _largeurDetailAuto(_zone->width());
    // Floating, the panel is placed within the zone's size and raised above the table. Docked, it
    // keeps a fixed width in the row.
    if (_flottant) {
        _cadre->placer(_zone->size(), largeur);
        _cadre->raise();
    } else {
        _cadre->setFixedWidth(largeur);
    }
    _cadre->show();
}

void ApprosTab::resizeEvent(QResizeEvent *event) {
    // The panel is placed before the widths are recomputed, since its width changes the room left
    // to the table.
    QWidget::resizeEvent(event);
    placerPanneau();
    majLargeurs();
    majPied();
}

bool ApprosTab::eventFilter(QObject *objet, QEvent *event) {
    // The footer's blank follows the list area's width, known once it is laid out.
    if (objet == _zone && event->type() == QEvent::Resize)
        majPied();
    if (objet == _table->viewport() && event->type() == QEvent::Resize)
        majLargeurs();
    return QWidget::eventFilter(objet, event);
}

void ApprosTab::_imprimerListe() {
    HistoriqueCommandesPdfArgs args;
    args.commandes = _liste;
    // An empty list returns before any dialog is shown.
    if (args.commandes.isEmpty())
        return;
    // The choice dialog can run an event loop during which the tab may be destroyed. The QPointer
    // check stops the method from touching it afterwards; an empty choice means cancelled.
    QPointer<ApprosTab> moi(this);
    const QString choix = choisirImpression(static_cast<int>(args.commandes.size()));
    if (!moi || choix.isEmpty())
        return;
    const std::optional<ConfigCave> cave = ConfigImpression::lue(this, _parametres.lireConfig());
    // When the shop configuration cannot be read, nothing is printed or previewed.
    if (!cave)
        return;
    args.config = *cave;
    args.debut = _debut;
    args.fin = _fin;
    args.statut = _statut;
    args.imprimeLe = QDateTime::currentDateTime();
    // Only a configured "A5" gives A5; any other value prints on A4.
    const QString format = args.config.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
    if (choix == u"imprimer"_s)
        imprimer(construireHistoriqueCommandesPdf(args, format), u"historique_commandes"_s);
    else if (choix == u"apercu"_s)
        apercu([args](const QString &f) { return construireHistoriqueCommandesPdf(args, f); },
               format);
}
