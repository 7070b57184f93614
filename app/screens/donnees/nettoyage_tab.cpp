/*
 * Gives the support account two ways to remove data: duplicate reports per table, each on a card
 * that either removes the surplus rows or, in emptying mode, wipes the whole table, and a list of
 * every table where several can be selected and emptied together. Each section is rebuilt from
 * scratch out of the tab's state: _rapports, _modeVidage and _tablesEnCours feed construireCartes,
 * while _tables, _selection, _chargementTables and _vidageEnCours feed construireTables. Analysis,
 * listing and duplicate removal are direct service calls wrapped in essayer. Emptying goes through
 * a typed or ticked confirmation dialog and reports back through a callback guarded by a QPointer.
 */
#include "nettoyage_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/diagnostic.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/elements_page.h"
#include "core/widgets/notice_view.h"
#include "elements_donnees.h"
#include "fichier_tile.h"
#include "services/acces/auth_service.h"
#include "services/donnees/nettoyage_service.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using ElementsDonnees::gras;
using ElementsDonnees::muet;
using ElementsDonnees::styleRouge;

// Builds the loading indicator that stands in for a whole section. A range of 0 to 0 turns the
// QProgressBar into an indeterminate busy bar, so no value ever has to be set.
QProgressBar *anneau(QWidget *parent) {
    auto *p = new QProgressBar(parent);
    p->setObjectName(u"chargement"_s);
    p->setRange(0, 0);
    p->setMaximumWidth(160);
    p->setTextVisible(false);
    return p;
}

// Takes the font by value and returns the changed copy. The Monospace style hint lets Qt fall back
// to a fixed-pitch font when no family called "monospace" exists.
QFont monospace(QFont f) {
    f.setFamily(u"monospace"_s);
    f.setStyleHint(QFont::Monospace);
    return f;
}

// Runs a cleaning operation: its failure's text, or none.
template <typename Work> std::optional<QString> essayer(Work &&work) {
    try {
        work();
        return std::nullopt;
    } catch (const std::exception &e) {
        // Uses the screen message from Diagnostic::pourEcran when it has one, and otherwise the
        // full Diagnostic::texte, so the user never sees an empty reason. Exceptions not derived
        // from std::exception are not caught here.
        const QString pourquoi = Diagnostic::pourEcran(e).message;
        return pourquoi.isEmpty() ? Diagnostic::texte(e) : pourquoi;
    }
}

// What the tab says of an emptying that did not happen: a missing safety copy or tables all
// gone in their own words, any other failure after "Erreur lors du vidage : ".
QString texteEchecVidage(const std::exception_ptr &echec) {
    // Rethrows only to sort the failure by type. The two known failures keep their own what()
    // text, and catch (...) lets every other type fall through to the generic prefixed message
    // below.
    try {
        std::rethrow_exception(echec);
    } catch (const CopieSecuriteImpossible &e) {
        return QString::fromUtf8(e.what());
    } catch (const AucuneTableAVider &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    const auto erreur = essayer([&] { std::rethrow_exception(echec); });
    return u"Erreur lors du vidage : "_s + erreur.value_or(QString());
}

} // namespace

// Without the support role, only a notice is laid out and the function returns early. _cartes and
// _listeTables then stay null, and _analyser and _chargerTables test for that before doing
// anything.
NettoyageTab::NettoyageTab(NettoyageService &service, AuthService &auth,
                           InteractionsDonnees &interactions, QWidget *parent)
    : QWidget(parent), _service(service), _auth(auth), _interactions(interactions) {
    setObjectName(u"NettoyageTab"_s);
    if (!estSupport()) {
        auto *l = new QVBoxLayout(this);
        l->addWidget(new NoticeView(u"lock"_s, u"Accès réservé"_s,
                                    u"Cet onglet est réservé au compte de support KORVANEL."_s,
                                    this));
        return;
    }
    const AppTheme &t = AppTheme::current();
    // The page column is set up by ElementsPage::installerPage with 860 as its argument. Both
    // sections' layouts are added to it before the first load at the end of the constructor.
    QVBoxLayout *col = ElementsPage::installerPage(this, 860);
    col->setSpacing(12);
    auto *tete = new QHBoxLayout;
    tete->addWidget(gras(u"Nettoyage des données"_s, this, 3));
    tete->addStretch(1);
    QToolButton *reanalyser =
        ElementsPage::boutonIcone(u"refresh"_s, t.primary, u"Réanalyser"_s, u"reanalyser"_s, this);
    connect(reanalyser, &QToolButton::clicked, this, &NettoyageTab::_analyser);
    tete->addWidget(reanalyser);
    col->addLayout(tete);
    col->addWidget(muet(u"Détecte les doublons créés par un import rejoué (Import KORVANEL). "
                        "Le vidage complet d'une table déclenche une sauvegarde de sécurité "
                        "automatique."_s,
                        this));
    // Holds the duplicate cards. construireCartes empties and refills this layout on every state
    // change.
    _cartes = new QVBoxLayout;
    _cartes->setSpacing(10);
    col->addLayout(_cartes);
    auto *trait = new QFrame(this);
    trait->setProperty("divider", true);
    col->addWidget(trait);
    auto *tete2 = new QHBoxLayout;
    tete2->addWidget(gras(u"Toutes les tables"_s, this, 1));
    tete2->addStretch(1);
    QToolButton *reactualiser = ElementsPage::boutonIcone(
        u"refresh"_s, t.primary, u"Réactualiser"_s, u"reactualiser"_s, this);
    connect(reactualiser, &QToolButton::clicked, this, &NettoyageTab::_chargerTables);
    tete2->addWidget(reactualiser);
    col->addLayout(tete2);
    col->addWidget(muet(u"Sélectionne une ou plusieurs tables à vider entièrement (sauvegarde "
                        "automatique avant suppression). Nombre de lignes approximatif."_s,
                        this));
    // Holds the select/deselect bar and the table list, rebuilt by construireTables.
    _listeTables = new QVBoxLayout;
    col->addLayout(_listeTables);
    col->addStretch(1);
    // The first analysis and the first table listing run right away, synchronously, while the tab
    // is being built.
    _analyser();
    _chargerTables();
}

bool NettoyageTab::estSupport() const {
    // The role is lowercased before comparing, so any casing of super_admin is accepted. A missing
    // role becomes an empty string and never matches.
    return _auth.role().value_or(QString()).toLower() == u"super_admin"_s;
}

void NettoyageTab::snack(const QString &texte, bool erreur) {
    // ElementsPage::message is given the opposite of erreur, so an error call (erreur true) passes
    // false.
    ElementsPage::message(this, !erreur, texte, 5000);
}

void NettoyageTab::_analyser() {
    if (!_cartes)
        return;
    // Rebuilds twice: once with the flag set, which shows the busy ring, and once after the
    // service call, which shows the reports.
    _analyseEnCours = true;
    construireCartes();
    QList<DoublonRapport> r;
    // A failed analysis ends its progress state and says why.
    if (const auto erreur = essayer([&] { r = _service.analyser(); }))
        snack(u"Erreur lors de l'analyse : "_s + *erreur, true);
    // On failure r stays empty, so every card disappears instead of showing reports from an
    // earlier run.
    _rapports = r;
    _analyseEnCours = false;
    construireCartes();
}

void NettoyageTab::_chargerTables() {
    if (!_listeTables)
        return;
    _chargementTables = true;
    construireTables();
    QList<TableInfo> tables;
    if (const auto erreur = essayer([&] { tables = _service.listerToutesLesTables(); }))
        snack(u"Erreur lors de la lecture des tables : "_s + *erreur, true);
    _tables = tables;
    // Drops selected names that are no longer listed. For example, a selection {a, b} with tables
    // now {a, c} becomes {a}. A failed listing leaves _tables empty, which clears the whole
    // selection.
    QSet<QString> listes;
    for (const TableInfo &t : std::as_const(_tables))
        listes.insert(t.nom);
    _selection.intersect(listes);
    _chargementTables = false;
    construireTables();
}

// Each card takes its look and its action from two sets keyed by table name. A table in
// _modeVidage gets a red border, a red "Vider la table" button and a ticked mode box. A table in
// _tablesEnCours gets a busy, disabled button.
void NettoyageTab::construireCartes() {
    ElementsPage::vider(_cartes);
    if (_analyseEnCours) {
        _cartes->addWidget(anneau(this), 0, Qt::AlignHCenter);
        return;
    }
    const QColor orange(0xE67E22);
    for (const DoublonRapport &r : std::as_const(_rapports)) {
        const bool vidage = _modeVidage.contains(r.table);
        const bool enCours = _tablesEnCours.contains(r.table);
        QFrame *carte = ElementsPage::carte(u"carte_"_s + r.table, false, this);
        if (vidage)
            SuiviTheme::feuille(carte, [=](const AppTheme &t) {
                return u"QFrame#carte_%1 { border: 2px solid %2; }"_s.arg(r.table, t.error.name());
            });
        auto *lc = new QVBoxLayout(carte);
        auto *haut = new QHBoxLayout;
        auto *textes = new QVBoxLayout;
        textes->addWidget(gras(r.label, carte));
        textes->addWidget(muet(u"Table : "_s + r.table, carte));
        auto *statut = new QLabel(carte);
        statut->setObjectName(u"statut"_s);
        if (r.excedent < 1) {
            // Twins whose only surplus a closing needs: nothing to remove, but not nothing.
            statut->setText(r.gardees > 0 ? u"Aucun doublon à supprimer"_s
                                          : u"Aucun doublon détecté"_s);
            SuiviTheme::feuille(
                statut, [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.success.name()); });
        } else {
            statut->setText(
                u"%1 groupe(s) dupliqué(s) — %2 ligne(s) en trop"_s.arg(r.n).arg(r.excedent));
            // Only the fixed orange is captured. The text colour is whatever Contraste::encre
            // returns for that orange and the theme passed in.
            SuiviTheme::feuille(statut, [orange](const AppTheme &t) {
                return u"color: %1;"_s.arg(Contraste::encre(t, orange).name());
            });
        }
        textes->addWidget(statut);
        if (r.gardees > 0) {
            auto *gardees = new QLabel(r.garde, carte);
            gardees->setObjectName(u"gardees"_s);
            gardees->setWordWrap(true);
            SuiviTheme::feuille(
                gardees, [](const AppTheme &t) { return u"color: %1;"_s.arg(t.accent.name()); });
            textes->addWidget(gardees);
        }
        haut->addLayout(textes, 1);
        auto *action =
            new BusyButton(vidage ? u"Vider la table"_s : u"Nettoyer les doublons"_s,
                           MaterialIcons::icone(vidage ? u"delete_sweep"_s : u"cleaning_services"_s,
                                                Qt::white, 18),
                           carte);
        action->setObjectName(u"action"_s);
        if (vidage)
            styleRouge(action);
        action->setBusy(enCours);
        // The button is enabled only when no operation is running on this table and there is
        // something to do. For example, excedent 0 in duplicate mode gives a disabled button, but
        // ticking emptying mode on the same card enables it.
        action->setEnabled(!enCours && (vidage || r.excedent >= 1));
        // Captures the report and the mode as they were when the card was built. Every mode toggle
        // rebuilds the card, so the captured mode always matches the button's label.
        connect(action, &QPushButton::clicked, this, [this, r, vidage] {
            if (vidage)
                _viderTable(r);
            else
                _nettoyerDoublons(r);
        });
        haut->addWidget(action);
        lc->addLayout(haut);
        auto *trait = new QFrame(carte);
        trait->setProperty("divider", true);
        lc->addWidget(trait);
        auto *mode = new QCheckBox(
            u"Supprimer TOUTES les données de cette table (pas seulement les doublons)"_s, carte);
        mode->setObjectName(u"modeVidage"_s);
        mode->setChecked(vidage);
        if (vidage)
            SuiviTheme::feuille(
                mode, [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.error.name()); });
        // Only the table name is captured. basculerModeVidage toggles that name's membership
        // itself, so the box's checked state is not read.
        connect(mode, &QCheckBox::clicked, this,
                [this, table = r.table] { basculerModeVidage(table); });
        lc->addWidget(mode);
        _cartes->addWidget(carte);
    }
}

// Rebuilds the select/deselect bar and one row per table from _tables, with each box ticked when
// its name is in _selection.
void NettoyageTab::construireTables() {
    ElementsPage::vider(_listeTables);
    if (_chargementTables) {
        _listeTables->addWidget(anneau(this), 0, Qt::AlignHCenter);
        return;
    }
    auto *barre = new QWidget(this);
    auto *lb = new QHBoxLayout(barre);
    lb->setContentsMargins(0, 0, 0, 0);
    auto *tout = new QPushButton(u"Tout cocher"_s, barre);
    tout->setObjectName(u"toutCocher"_s);
    connect(tout, &QPushButton::clicked, this, [this] { toutCocher(true); });
    auto *rien = new QPushButton(u"Tout décocher"_s, barre);
    rien->setObjectName(u"toutDecocher"_s);
    connect(rien, &QPushButton::clicked, this, [this] { toutCocher(false); });
    lb->addWidget(tout);
    lb->addWidget(rien);
    lb->addStretch(1);
    // The bulk-empty button exists only while something is selected, and its label carries the
    // count, e.g. "Vider la sélection (3)". While busy it stays clickable, and _viderSelection
    // ignores clicks while _vidageEnCours is set.
    if (!_selection.isEmpty()) {
        auto *vider =
            new BusyButton(u"Vider la sélection (%1)"_s.arg(_selection.size()), QIcon(), barre);
        vider->setObjectName(u"viderSelection"_s);
        styleRouge(vider);
        vider->setBusy(_vidageEnCours);
        connect(vider, &QPushButton::clicked, this, &NettoyageTab::_viderSelection);
        lb->addWidget(vider);
    }
    _listeTables->addWidget(barre);
    QFrame *cadre = ElementsPage::carte(u"listeTables"_s, false, this);
    auto *lc = new QVBoxLayout(cadre);
    lc->setSpacing(0);
    for (const TableInfo &t : std::as_const(_tables)) {
        auto *ligne = new QHBoxLayout;
        auto *c = new QCheckBox(t.nom, cadre);
        c->setObjectName(u"table_"_s + t.nom);
        c->setFont(monospace(c->font()));
        c->setChecked(_selection.contains(t.nom));
        // The accounts, the settings and the schema version are never emptied.
        const bool protegee = NettoyageService::tablesProtegees().contains(t.nom);
        // A protected table's box is disabled, so it cannot be ticked by hand. toutCocher skips
        // the same set.
        c->setEnabled(!protegee);
        if (protegee)
            c->setToolTip(u"Table protégée : jamais vidée"_s);
        connect(c, &QCheckBox::clicked, this,
                [this, nom = t.nom](bool coche) { basculerSelection(nom, coche); });
        ligne->addWidget(c, 1);
        // The row count is shown after "~" because the listed figure is approximate.
        ligne->addWidget(muet(u"~"_s + QString::number(t.lignes) + u" ligne(s)"_s, cadre));
        lc->addLayout(ligne);
    }
    _listeTables->addWidget(cadre);
}

void NettoyageTab::basculerModeVidage(const QString &table) {
    // QSet::remove returns false when the name was absent, which turns this into a toggle: remove
    // if present, otherwise insert.
    if (!_modeVidage.remove(table))
        _modeVidage.insert(table);
    construireCartes();
}

void NettoyageTab::basculerSelection(const QString &nom, bool cochee) {
    if (cochee)
        _selection.insert(nom);
    else
        _selection.remove(nom);
    construireTables();
}

// Replaces the selection instead of adding to it. Checking all selects every unprotected table in
// the current list, and unchecking leaves the selection empty.
void NettoyageTab::toutCocher(bool cocher) {
    _selection.clear();
    if (cocher)
        for (const TableInfo &t : std::as_const(_tables))
            if (!NettoyageService::tablesProtegees().contains(t.nom))
                _selection.insert(t.nom);
    construireTables();
}

// Asks for confirmation and marks the table busy, then runs the removal synchronously. On success
// it reports and re-analyses; on failure it only clears the busy mark.
void NettoyageTab::_nettoyerDoublons(const DoublonRapport &rapport) {
    QString question = u"%1 ligne(s) en trop seront supprimées dans \"%2\", la ligne "
                       "la plus ancienne de chaque groupe est conservée."_s.arg(rapport.excedent)
                           .arg(rapport.label);
    // The report's garde text is added to the question only when some rows are kept (gardees > 0).
    if (rapport.gardees > 0)
        question += u" "_s + rapport.garde + u"."_s;
    if (!_interactions.confirmer({u"Supprimer les doublons ?"_s, question, u"Annuler"_s,
                                  u"Supprimer les doublons"_s, DialogConfirmation::Ton::Danger}))
        return;
    // Marks the table before the call so its card is rebuilt with a busy, disabled button.
    _tablesEnCours.insert(rapport.table);
    construireCartes();
    DoublonsSupprimes fin;
    const auto erreur = essayer([&] { fin = _service.nettoyerDoublons(rapport.table); });
    if (erreur) {
        snack(u"Erreur lors du nettoyage : "_s + *erreur, true);
    } else {
        QString texte =
            u"%1 ligne(s) supprimée(s) dans \"%2\""_s.arg(fin.supprimees).arg(rapport.label);
        if (fin.gardees > 0)
            texte += u". "_s + fin.garde +
                     u". Un arrêt de caisse enregistré doit toujours correspondre aux lignes de "
                     "sa période."_s;
        snack(texte, false);
        // The mark is cleared before _analyser, because _analyser rebuilds the cards from
        // _tablesEnCours. The failure path below clears it and rebuilds without re-analysing.
        _tablesEnCours.remove(rapport.table);
        _analyser();
        return;
    }
    _tablesEnCours.remove(rapport.table);
    construireCartes();
}

// Builds the dialog but does not run it; the caller owns it. Confirming requires typing the exact
// table name, compared case-sensitively after trimming. For the table ventes, " ventes " enables
// the button and "Ventes" does not.
QDialog *NettoyageTab::dialogViderTable(const DoublonRapport &rapport, QWidget *parent) {
    auto *d = new DialogCadre(parent);
    d->setObjectName(u"dialogViderTable"_s);
    d->setWindowTitle(u"Vider entièrement la table ?"_s);
    d->setMinimumWidth(460);
    auto *l = new QVBoxLayout(d);
    l->setContentsMargins(DialogCadre::kMarges);
    auto *tete = new QHBoxLayout;
    tete->addWidget(ElementsPage::icone(u"warning"_s, &AppTheme::error, 26, d));
    tete->addWidget(gras(u"Vider entièrement la table ?"_s, d, 2), 1);
    l->addLayout(tete);
    auto *texte = new QLabel(u"Cette action supprime DÉFINITIVEMENT toutes les données de \"%1\" "
                             "(table `%2`), pas seulement les doublons. Une sauvegarde de "
                             "sécurité sera prise automatiquement avant la suppression."_s.arg(
                                 rapport.label, rapport.table),
                             d);
    texte->setWordWrap(true);
    l->addWidget(texte);
    l->addWidget(new QLabel(u"Tape le nom exact de la table pour confirmer :"_s, d));
    auto *champ = new QLineEdit(d);
    champ->setObjectName(u"nomTable"_s);
    champ->setPlaceholderText(rapport.table);
    l->addWidget(champ);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    auto *annuler = new QPushButton(u"Annuler"_s, d);
    auto *vider = new QPushButton(u"Vider la table"_s, d);
    vider->setObjectName(u"confirmer"_s);
    styleRouge(vider);
    vider->setEnabled(false);
    // The vider button is the connection's context object, so the connection ends when the button
    // is destroyed. The table name is captured by value.
    QObject::connect(champ, &QLineEdit::textChanged, vider,
                     [vider, table = rapport.table](const QString &s) {
                         vider->setEnabled(s.trimmed() == table);
                     });
    QObject::connect(annuler, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(vider, &QPushButton::clicked, d, &QDialog::accept);
    boutons->addWidget(annuler);
    boutons->addWidget(vider);
    l->addLayout(boutons);
    champ->setFocus();
    return d;
}

// Like dialogViderTable but for a list of names. Here a tick on the acknowledgement box, not a
// typed name, is what enables the confirm button.
QDialog *NettoyageTab::dialogViderSelection(const QStringList &noms, QWidget *parent) {
    auto *d = new DialogCadre(parent);
    d->setObjectName(u"dialogViderSelection"_s);
    const QString titre = u"Vider %1 table(s) sélectionnée(s) ?"_s.arg(noms.size());
    d->setWindowTitle(titre);
    d->setMinimumWidth(460);
    auto *l = new QVBoxLayout(d);
    l->setContentsMargins(DialogCadre::kMarges);
    auto *tete = new QHBoxLayout;
    tete->addWidget(ElementsPage::icone(u"warning"_s, &AppTheme::error, 26, d));
    tete->addWidget(gras(titre, d, 2), 1);
    l->addLayout(tete);
    auto *texte = new QLabel(u"Les %1 table(s) suivante(s) seront vidées DÉFINITIVEMENT. Une "
                             "sauvegarde de sécurité sera prise automatiquement avant la "
                             "suppression."_s.arg(noms.size()),
                             d);
    texte->setWordWrap(true);
    l->addWidget(texte);
    auto *defile = new QScrollArea(d);
    defile->setMaximumHeight(160);
    defile->setWidgetResizable(true);
    // Shows one bullet per name, one per line. For example, {a, b} gives "• a" and "• b" on two
    // lines inside a scroll area capped at 160 pixels.
    auto *liste = new QLabel(u"• "_s + noms.join(u"\n• "_s), defile);
    liste->setFont(monospace(liste->font()));
    liste->setTextInteractionFlags(Qt::TextSelectableByMouse);
    defile->setWidget(liste);
    l->addWidget(defile);
    auto *compris = new QCheckBox(
        u"Je comprends que toutes les données de ces tables seront supprimées définitivement."_s,
        d);
    compris->setObjectName(u"compris"_s);
    // A check box does not wrap: the card is as wide as its sentence (in the font it is
    // polished with), which ends whole.
    compris->setSizePolicy(QSizePolicy::Minimum, compris->sizePolicy().verticalPolicy());
    l->addWidget(compris);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    auto *annuler = new QPushButton(u"Annuler"_s, d);
    auto *vider = new QPushButton(u"Vider la sélection"_s, d);
    vider->setObjectName(u"confirmer"_s);
    styleRouge(vider);
    vider->setEnabled(false);
    QObject::connect(compris, &QCheckBox::toggled, vider, &QPushButton::setEnabled);
    QObject::connect(annuler, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(vider, &QPushButton::clicked, d, &QDialog::accept);
    boutons->addWidget(annuler);
    boutons->addWidget(vider);
    l->addLayout(boutons);
    return d;
}

// Checks the role again even though the tab is only built for support, then runs the typed-name
// dialog. The unique_ptr deletes the dialog once executer returns.
void NettoyageTab::_viderTable(const DoublonRapport &rapport) {
    if (!estSupport()) {
        snack(u"Le vidage complet d'une table est réservé au compte de support."_s, true);
        return;
    }
    std::unique_ptr<QDialog> d(dialogViderTable(rapport, this));
    if (_interactions.executer(*d) != QDialog::Accepted)
        return;
    _tablesEnCours.insert(rapport.table);
    construireCartes();
    snack(u"Sauvegarde de sécurité en cours…"_s, false);
    // The callback may run after the tab is gone. The QPointer is null then, and the callback
    // returns without touching anything.
    QPointer<NettoyageTab> moi(this);
    _service.viderTable(rapport.table, [moi, rapport](const NettoyageService::Vidage &v) {
        if (!moi)
            return;
        if (v.echec) {
            moi->snack(texteEchecVidage(v.echec), true);
        } else {
            // Reports the count of the first entry in comptes; QList::value gives a default pair,
            // so 0, when comptes is empty. Only the safety copy's file name is shown, not its full
            // path.
            moi->snack(u"%1 ligne(s) supprimée(s) dans \"%2\". Sauvegarde de sécurité : %3"_s
                           .arg(v.comptes.value(0).second)
                           .arg(rapport.label, FichierTile::_nomFichier(v.copieSecurite)),
                       false);
            moi->_tablesEnCours.remove(rapport.table);
            moi->_analyser();
            return;
        }
        moi->_tablesEnCours.remove(rapport.table);
        moi->construireCartes();
    });
}

// Ignores the call when nothing is selected or an emptying is already running, which also stops
// repeated clicks on the busy button.
void NettoyageTab::_viderSelection() {
    if (_selection.isEmpty() || _vidageEnCours)
        return;
    if (!estSupport()) {
        snack(u"Le vidage de tables est réservé au compte de support."_s, true);
        return;
    }
    // Copies the set into a sorted list, so the dialog and the service see the names in
    // alphabetical order instead of hash order.
    QStringList noms(_selection.begin(), _selection.end());
    noms.sort();
    std::unique_ptr<QDialog> d(dialogViderSelection(noms, this));
    if (_interactions.executer(*d) != QDialog::Accepted)
        return;
    // Sets the flag before the rebuild so the bulk button shows as busy until the callback clears
    // it.
    _vidageEnCours = true;
    construireTables();
    snack(u"Sauvegarde de sécurité en cours…"_s, false);
    QPointer<NettoyageTab> moi(this);
    _service.viderTables(noms, [moi](const NettoyageService::Vidage &v) {
        if (!moi)
            return;
        if (v.echec) {
            moi->snack(texteEchecVidage(v.echec), true);
        } else {
            // Adds up every table's count. For example, comptes {(a, 3), (b, 5)} gives "8 ligne(s)
            // supprimée(s) sur 2 table(s)".
            int total = 0;
            for (const auto &c : std::as_const(v.comptes))
                total += c.second;
            QString texte = u"%1 ligne(s) supprimée(s) sur %2 table(s). Sauvegarde de sécurité : "
                            "%3"_s.arg(total)
                                .arg(v.comptes.size())
                                .arg(FichierTile::_nomFichier(v.copieSecurite));
            if (!v.absentes.isEmpty())
                texte += u". Non vidée(s), car absente(s) de la base : "_s +
                         v.absentes.join(u", "_s) + u"."_s;
            moi->snack(texte, false);
            // Clears the selection and the flag first, then reloads the table list for the new row
            // counts and re-analyses, since the duplicate reports change once tables are emptied.
            moi->_selection.clear();
            moi->_vidageEnCours = false;
            moi->_chargerTables();
            moi->_analyser();
            return;
        }
        // On failure the selection is kept and the bulk button leaves its busy state with the next
        // rebuild.
        moi->_vidageEnCours = false;
        // Tables gone from the base leave the list and the selection.
        if (!v.absentes.isEmpty())
            moi->_chargerTables();
        else
            moi->construireTables();
    });
}
