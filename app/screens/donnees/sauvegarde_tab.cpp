/*
 * Builds the backup tab. Its parts are a server-only banner, a manual backup card with busy and
 * cancel buttons, an automatic backup card with an interval grid, a list of backup files with
 * multi-selection and deletion, and, when possible, a cloud section. The file list comes from the
 * caller: after a backup or deletion the tab only calls _onRafraichir, and the tiles change when a
 * list arrives through setFichiers. The selection is kept twice, as a set for membership and a
 * list in click order, and the list sets the order of bulk deletion. majEtat mirrors the service
 * state and runs on each changed signal.
 */
#include "sauvegarde_tab.h"

#include "choix_intervalle.h"
#include "core/theme/app_theme.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/elements_page.h"
#include "elements_donnees.h"
#include "fichier_tile.h"
#include "section_google_drive.h"
#include "services/donnees/sauvegarde_service.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using ElementsDonnees::boutonRouge;

QLabel *titre(const QString &t, QWidget *parent) {
    return ElementsDonnees::gras(t, parent, 1);
}

// Muted text that wraps; plain text when not `muet`.
QLabel *texte(const QString &t, QWidget *parent, bool muet = true) {
    QLabel *l = ElementsDonnees::muet(t, parent);
    // The banner passes false so its warning text is not shown muted.
    if (!muet)
        l->setProperty("role", QVariant());
    return l;
}

} // namespace

SauvegardeTab::SauvegardeTab(SauvegardeService &service, const QList<QFileInfo> &fichiers,
                             std::function<void()> onRafraichir, InteractionsDonnees &interactions,
                             GoogleDriveBackupService *drive, QWidget *parent)
    : QWidget(parent), _service(service), _fichiers(fichiers),
      _onRafraichir(std::move(onRafraichir)), _interactions(interactions) {
    setObjectName(u"SauvegardeTab"_s);
    const AppTheme &t = AppTheme::current();
    QVBoxLayout *col = ElementsPage::installerPage(this, 860);
    col->setSpacing(14);

    _banniere = new QFrame(this);
    _banniere->setObjectName(u"banniereServeurRequis"_s);
    {
        // The tint is computed once from the theme current at construction and captured. The
        // border colour comes from the theme passed to the lambda, so only the border follows
        // later theme changes.
        QColor teinte = t.warning;
        teinte.setAlphaF(0.14);
        SuiviTheme::feuille(_banniere, [=](const AppTheme &t) {
            return u"QFrame#banniereServeurRequis { background: %1; "
                   "border: 1px solid %2; border-radius: 8px; }"_s.arg(teinte.name(QColor::HexArgb),
                                                                       t.warning.name());
        });
        auto *l = new QHBoxLayout(_banniere);
        l->addWidget(ElementsPage::icone(u"computer"_s, &AppTheme::warning, 22, _banniere));
        l->addWidget(texte(u"Disponible uniquement sur le poste serveur (MariaDB installé)."_s,
                           _banniere, false),
                     1);
    }
    col->addWidget(_banniere);

    // Manual backup.
    QFrame *manuel = ElementsPage::carte(u"carteManuelle"_s, false, this);
    auto *lm = new QVBoxLayout(manuel);
    lm->addWidget(titre(u"Sauvegarde manuelle"_s, manuel));
    QLabel *dossier =
        texte(u"Crée un fichier .sql horodaté dans "_s +
                  ElementsDonnees::dossierAffiche(_service.emplacements().dossierSauvegardes) +
                  u" (10 dernières conservées)"_s,
              manuel);
    dossier->setObjectName(u"dossierSauvegardes"_s);
    lm->addWidget(dossier);
    auto *boutons = new QHBoxLayout;
    _sauvegarder = new BusyButton(u"Sauvegarder maintenant"_s, QIcon(), manuel);
    _sauvegarder->setObjectName(u"sauvegarderMaintenant"_s);
    _sauvegarder->setMinimumHeight(38);
    // The member function name ends with an underscore so it does not clash with the _sauvegarder
    // button field.
    connect(_sauvegarder, &QPushButton::clicked, this, &SauvegardeTab::_sauvegarder_);
    _annuler = boutonRouge(u"Annuler"_s, false, manuel);
    _annuler->setObjectName(u"annulerSauvegarde"_s);
    // Cancel is shown only while a backup runs; majEtat decides whether it can be pressed.
    connect(_annuler, &QPushButton::clicked, this, [this] { _service.annuler(); });
    boutons->addWidget(_sauvegarder, 1);
    boutons->addWidget(_annuler);
    lm->addLayout(boutons);
    col->addWidget(manuel);

    // Automatic backup.
    QFrame *auto_ = ElementsPage::carte(u"carteAutomatique"_s, false, this);
    auto *la = new QVBoxLayout(auto_);
    auto *entete = new QHBoxLayout;
    auto *gauche = new QVBoxLayout;
    gauche->addWidget(titre(u"Sauvegarde automatique"_s, auto_));
    gauche->addWidget(texte(u"Déclenchée à chaque déconnexion et fermeture du logiciel, plus la "
                            "fréquence choisie ci-dessous."_s,
                            auto_));
    _derniere = new QLabel(auto_);
    _derniere->setObjectName(u"derniereSauvegarde"_s);
    SuiviTheme::feuille(_derniere,
                        [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.success.name()); });
    gauche->addWidget(_derniere);
    entete->addLayout(gauche, 1);
    auto *fichiersAuto = texte(u"korvanel_auto.sql\nkorvanel_auto_prev.sql"_s, auto_);
    fichiersAuto->setAlignment(Qt::AlignRight | Qt::AlignTop);
    fichiersAuto->setWordWrap(false);
    entete->addWidget(fichiersAuto);
    la->addLayout(entete);
    la->addWidget(new QLabel(u"Fréquence"_s, auto_));
    // Filled by construireIntervalles once the whole page is laid out.
    _intervalles = new QVBoxLayout;
    la->addLayout(_intervalles);
    col->addWidget(auto_);

    // Backup files.
    QFrame *liste = ElementsPage::carte(u"carteFichiers"_s, false, this);
    auto *ll = new QVBoxLayout(liste);
    auto *tete = new QHBoxLayout;
    tete->addWidget(titre(u"Fichiers de sauvegarde"_s, liste));
    _compte = texte(QString(), liste);
    _compte->setObjectName(u"compteFichiers"_s);
    _compte->setWordWrap(false);
    tete->addWidget(_compte);
    tete->addStretch(1);
    QToolButton *actualiser =
        ElementsPage::boutonIcone(u"refresh"_s, t.primary, u"Actualiser"_s, u"actualiser"_s, liste);
    // The tab holds no file scanning itself; refreshing is entirely the caller's job.
    connect(actualiser, &QToolButton::clicked, this, [this] { _onRafraichir(); });
    tete->addWidget(actualiser);
    ll->addLayout(tete);
    _liste = new QVBoxLayout;
    _liste->setSpacing(2);
    ll->addLayout(_liste);
    col->addWidget(liste);
    // The cloud copy is made from the workstation that holds the dump tool only.
    if (drive && _service.estDisponibleLocalement()) {
        // Created only on this condition, so _drive can stay null.
        _drive = new SectionGoogleDrive(*drive, this);
        col->addWidget(_drive);
    }
    col->addStretch(1);

    // Both builders run before the first majEtat, which walks the rows that construireIntervalles
    // puts into _intervalles.
    construireIntervalles();
    construireFichiers();
    connect(&_service, &SauvegardeService::changed, this, &SauvegardeTab::majEtat);
    majEtat();
}

void SauvegardeTab::majEtat() {
    const bool local = _service.estDisponibleLocalement();
    _banniere->setVisible(!local);
    const bool enCours = _service.enCours();
    _sauvegarder->setBusy(enCours, u"Sauvegarde en cours…"_s);
    // The backup button needs both an idle service and local availability.
    _sauvegarder->setEnabled(!enCours && local);
    _annuler->setVisible(enCours);
    // The safety copy of a restore past its swap cannot be stopped: a live button would do
    // nothing.
    _annuler->setEnabled(_service.annulable());
    const auto &derniere = _service.derniereSauvegarde();
    _derniere->setVisible(derniere.has_value());
    // Hidden until the service reports a last backup; the date is shown as day/month/year and
    // hours:minutes.
    if (derniere)
        _derniere->setText(u"Dernière : "_s + derniere->toString(u"dd/MM/yyyy à HH:mm"_s));
    // The grid is two levels deep: each item of _intervalles is a row layout whose widgets are
    // ChoixIntervalle. The one whose "cle" property equals the service interval is marked; other
    // items are skipped.
    for (int i = 0; i < _intervalles->count(); ++i)
        if (QLayout *rangee = _intervalles->itemAt(i)->layout())
            for (int j = 0; j < rangee->count(); ++j)
                if (auto *c = qobject_cast<ChoixIntervalle *>(rangee->itemAt(j)->widget()))
                    c->setSelectionne(c->property("cle").toString() == _service.intervalle());
}

void SauvegardeTab::construireIntervalles() {
    // A click stores the new interval, then majEtat moves the mark to it.
    ChoixIntervalle::grille(_intervalles, _service.intervalle(), u"intervalle_"_s, this,
                            [this](const QString &cle) {
                                _service.definirIntervalle(cle);
                                majEtat();
                            });
}

// Keeps only selected paths still in the new list. For example, selection {a, b} with new files
// {b, c} leaves {b}, and the ordered list is filtered the same way.
void SauvegardeTab::setFichiers(const QList<QFileInfo> &fichiers) {
    _fichiers = fichiers;
    QSet<QString> listes;
    for (const QFileInfo &f : _fichiers)
        listes.insert(f.filePath());
    _selection.intersect(listes);
    _ordreSelection.removeIf([&](const QString &c) { return !_selection.contains(c); });
    construireFichiers();
}

// Rebuilt completely on every change. The count reads "0 fichier", "1 fichier", "3 fichiers"; the
// plural starts at 2.
void SauvegardeTab::construireFichiers() {
    ElementsPage::vider(_liste);
    const int n = static_cast<int>(_fichiers.size());
    _compte->setText(QString::number(n) + u" fichier"_s + (n >= 2 ? u"s"_s : QString()));
    // With no files, neither the select-all bar nor any delete button is shown.
    if (_fichiers.isEmpty()) {
        _liste->addWidget(ElementsPage::messageVide(u"Aucune sauvegarde trouvée"_s, this));
        return;
    }
    // Comparing sizes is enough because setFichiers and the toggles only ever keep paths taken
    // from _fichiers.
    const bool tous = _selection.size() == _fichiers.size();
    auto *barre = new QWidget(this);
    auto *lb = new QHBoxLayout(barre);
    lb->setContentsMargins(0, 0, 0, 0);
    auto *toutes = new QCheckBox(tous ? u"Tout désélectionner"_s : u"Tout sélectionner"_s, barre);
    toutes->setObjectName(u"toutSelectionner"_s);
    toutes->setChecked(tous);
    connect(toutes, &QCheckBox::clicked, this, &SauvegardeTab::_toggleTout);
    lb->addWidget(toutes);
    lb->addStretch(1);
    // The delete-selection button appears only with a non-empty selection and shows its size, for
    // example "Supprimer (2)".
    if (!_selection.isEmpty()) {
        auto *sel = boutonRouge(u"Supprimer (%1)"_s.arg(_selection.size()), true, barre);
        sel->setObjectName(u"supprimerSelection"_s);
        connect(sel, &QPushButton::clicked, this, &SauvegardeTab::_supprimerSelection);
        lb->addWidget(sel);
    }
    auto *tout = boutonRouge(u"Tout supprimer"_s, false, barre);
    tout->setObjectName(u"toutSupprimer"_s);
    connect(tout, &QPushButton::clicked, this, &SauvegardeTab::_supprimerTout);
    lb->addWidget(tout);
    _liste->addWidget(barre);
    for (const QFileInfo &f : std::as_const(_fichiers)) {
        const QString chemin = f.filePath();
        FichierTile::Options o;
        o.selectionne = _selection.contains(chemin);
        o.onToggle = [this, chemin] { _toggleSelection(chemin); };
        // Availability is checked at click time, since the tile's delete action stays clickable.
        o.onSupprimer = [this, chemin] {
            if (_service.estDisponibleLocalement())
                _supprimer(chemin);
        };
        _liste->addWidget(new FichierTile(f, std::move(o), this));
    }
}

void SauvegardeTab::_toggleSelection(const QString &chemin) {
    // remove returns true when the path was present, so one call both tests and unselects.
    if (_selection.remove(chemin)) {
        _ordreSelection.removeAll(chemin);
    } else {
        _selection.insert(chemin);
        _ordreSelection << chemin;
    }
    construireFichiers();
}

void SauvegardeTab::_toggleTout() {
    // When every file is selected this clears everything. Otherwise the missing paths are appended
    // in file order after those already chosen.
    if (_selection.size() == _fichiers.size()) {
        _selection.clear();
        _ordreSelection.clear();
    } else {
        for (const QFileInfo &f : std::as_const(_fichiers))
            if (!_selection.contains(f.filePath())) {
                _selection.insert(f.filePath());
                _ordreSelection << f.filePath();
            }
    }
    construireFichiers();
}

void SauvegardeTab::_sauvegarder_() {
    QPointer<SauvegardeTab> moi(this);
    // majEtat below shows the busy state at once; the callback reports either the error, with a
    // fallback text, or the saved file name, then asks for a refresh.
    _service.sauvegarderMaintenant([moi](std::optional<QString> chemin) {
        if (!moi)
            return;
        if (!chemin) {
            const QString m = moi->_service.dernierMessage().value_or(QString());
            ElementsPage::message(moi, false, m.isEmpty() ? u"Erreur lors de la sauvegarde"_s : m,
                                  6000);
            return;
        }
        ElementsPage::message(
            moi, true, u"Sauvegarde enregistrée : "_s + FichierTile::_nomFichier(*chemin), 5000);
        moi->_onRafraichir();
    });
    majEtat();
}

void SauvegardeTab::_supprimer(const QString &chemin) {
    // The confirmation body is just the file name.
    if (!_interactions.confirmer({u"Supprimer cette sauvegarde ?"_s,
                                  FichierTile::_nomFichier(chemin), u"Annuler"_s, u"Supprimer"_s,
                                  DialogConfirmation::Ton::Danger}))
        return;
    // On failure the list is not refreshed, since nothing changed.
    if (!_service.supprimer(chemin)) {
        ElementsPage::message(
            this, false,
            _service.dernierMessage().value_or(u"Impossible de supprimer le fichier"_s));
        return;
    }
    _onRafraichir();
}

void SauvegardeTab::_supprimerSelection() {
    const qsizetype k = _ordreSelection.size();
    if (k == 0)
        return;
    const bool pl = k >= 2;
    // For k = 1: "1 fichier sera supprimé."; for k = 3: "3 fichiers seront supprimés."
    const QString phrase = QString::number(k) + u" fichier"_s + (pl ? u"s"_s : QString()) +
                           (pl ? u" seront"_s : u" sera"_s) + u" supprimé"_s +
                           (pl ? u"s"_s : QString()) + u"."_s;
    if (!_interactions.confirmer({u"Supprimer la sélection ?"_s, phrase, u"Annuler"_s,
                                  u"Supprimer"_s, DialogConfirmation::Ton::Danger}))
        return;
    bool ok = true;
    for (const QString &c : std::as_const(_ordreSelection))
        ok = _service.supprimer(c) && ok;
    // After a partial failure the selection is kept. Paths that were deleted leave it only when
    // setFichiers gets a list without them.
    if (!ok) {
        ElementsPage::message(
            this, false,
            _service.dernierMessage().value_or(u"Certains fichiers n'ont pas pu être supprimés"_s));
        _onRafraichir();
        return;
    }
    _selection.clear();
    _ordreSelection.clear();
    _onRafraichir();
}

void SauvegardeTab::_supprimerTout() {
    if (_fichiers.isEmpty())
        return;
    if (!_interactions.confirmer(
            {u"Tout supprimer ?"_s,
             u"Les %1 fichiers de sauvegarde seront supprimés définitivement."_s.arg(
                 _fichiers.size()),
             u"Annuler"_s, u"Tout supprimer"_s, DialogConfirmation::Ton::Danger}))
        return;
    // Unlike the selection deletion, the selection is cleared here whether or not every file went.
    if (!_service.supprimerTout())
        ElementsPage::message(
            this, false,
            _service.dernierMessage().value_or(u"Certains fichiers n'ont pas pu être supprimés"_s));
    _selection.clear();
    _ordreSelection.clear();
    _onRafraichir();
}
