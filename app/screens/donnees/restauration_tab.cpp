/*
 * Builds the restore tab and keeps it in step with the local backup service and the cloud service.
 * The tab shows a banner when the local service is not available, a fixed warning, and a card with
 * a source combo (local file, each registered account, an add-account entry). Under the combo sit
 * a main button and a cancel button, plus, when files were passed in, one tile per file that can
 * restore it. majEtat derives every widget's text, visibility and enabled state from the two
 * services and _source, and runs on each changed signal of either service. Asynchronous callbacks
 * hold a QPointer to the tab and return early if it was destroyed.
 */
#include "restauration_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/elements_page.h"
#include "elements_donnees.h"
#include "fichier_tile.h"
#include "services/donnees/sauvegarde_service.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Item data of the combo's special entries; account entries carry their email instead. kLocal
// equals the header's default _source, so a fresh tab starts on the local file.
const QString kLocal = u"__local__"_s;
const QString kNouveau = u"__nouveau__"_s;
const QString kChargement = u"__chargement__"_s;

// Tinted, bordered row with an icon and wrapping text whose stylesheet follows the theme: the
// background is the theme colour at 14% opacity and the border is the same colour opaque. The
// object name is the stylesheet selector, so the rule reaches this frame only and not its child
// labels.
QFrame *encadre(const QString &nom, const CouleurTheme &couleur, const QString &icone,
                const QString &texte, QWidget *parent) {
    auto *f = new QFrame(parent);
    f->setObjectName(nom);
    SuiviTheme::feuille(f, [nom, couleur](const AppTheme &t) {
        const QColor c = couleur(t);
        QColor teinte = c;
        teinte.setAlphaF(0.14);
        return u"QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }"_s.arg(
            nom, teinte.name(QColor::HexArgb), c.name());
    });
    auto *l = new QHBoxLayout(f);
    l->addWidget(ElementsPage::icone(icone, couleur, 22, f));
    auto *t = new QLabel(texte, f);
    t->setWordWrap(true);
    l->addWidget(t, 1);
    return f;
}

} // namespace

RestaurationTab::RestaurationTab(SauvegardeService &svc, GoogleDriveBackupService &drive,
                                 const QList<QFileInfo> &fichiers,
                                 InteractionsDonnees &interactions, QWidget *parent)
    : QWidget(parent), _svc(svc), _drive(drive), _fichiers(fichiers), _interactions(interactions) {
    setObjectName(u"RestaurationTab"_s);
    const AppTheme &t = AppTheme::current();
    QVBoxLayout *col = ElementsPage::installerPage(this, 860);
    col->setSpacing(14);
    _banniere = encadre(u"banniereServeurRequis"_s, &AppTheme::warning, u"computer"_s,
                        u"Disponible uniquement sur le poste serveur (MariaDB installé)."_s, this);
    col->addWidget(_banniere);
    col->addWidget(encadre(u"avertissementRestauration"_s, &AppTheme::warning, u"warning"_s,
                           u"La restauration écrase toutes les données actuelles. Cette "
                           "opération est irréversible."_s,
                           this));

    QFrame *carte = ElementsPage::carte(u"carteRestaurer"_s, false, this);
    auto *lc = new QVBoxLayout(carte);
    auto *tete = new QHBoxLayout;
    _iconeTitre = new QLabel(carte);
    tete->addWidget(_iconeTitre);
    tete->addWidget(ElementsDonnees::gras(u"Restaurer"_s, carte, 1), 1);
    _gerer = new QPushButton(MaterialIcons::icone(u"settings"_s, t.primary, 18),
                             u"Gérer les comptes"_s, carte);
    _gerer->setObjectName(u"gererComptes"_s);
    _gerer->setFlat(true);
    connect(_gerer, &QPushButton::clicked, this, &RestaurationTab::_gererComptes);
    tete->addWidget(_gerer);
    lc->addLayout(tete);
    lc->addWidget(new QLabel(u"Source"_s, carte));
    _sources = new QComboBox(carte);
    _sources->setObjectName(u"sourceRestauration"_s);
    // activated is emitted for user choices only, so the setCurrentIndex calls in remplirSources
    // do not re-enter choisirSource.
    connect(_sources, &QComboBox::activated, this,
            [this](int i) { choisirSource(_sources->itemData(i).toString()); });
    lc->addWidget(_sources);
    _aide = ElementsDonnees::muet(QString(), carte);
    _aide->setObjectName(u"aideSource"_s);
    lc->addWidget(_aide);
    auto *boutons = new QHBoxLayout;
    _principal = new BusyButton(QString(), QIcon(), carte);
    _principal->setObjectName(u"boutonRestaurer"_s);
    _principal->setMinimumHeight(38);
    // A local source opens the file picker; any other source goes through the account update,
    // which does nothing when _source names no known account.
    connect(_principal, &QPushButton::clicked, this, [this] {
        if (_source == kLocal)
            _choisirFichier();
        else
            _mettreAJourDepuisCompte();
    });
    boutons->addWidget(_principal, 1);
    _annuler = ElementsDonnees::boutonRouge(u"Annuler"_s, true, carte);
    _annuler->setObjectName(u"annulerRestauration"_s);
    // Cancel goes to whichever operation runs: a cloud update first, otherwise the local service's
    // restore.
    connect(_annuler, &QPushButton::clicked, this, [this] {
        if (_drive.miseAJourEnCours())
            _drive.annulerMiseAJour();
        else
            _svc.annuler();
    });
    boutons->addWidget(_annuler);
    lc->addLayout(boutons);
    col->addWidget(carte);

    // The file cards are built once from the list given at construction; nothing in this class
    // rebuilds them.
    if (!_fichiers.isEmpty()) {
        QFrame *liste = ElementsPage::carte(u"carteFichiersRestauration"_s, false, this);
        auto *ll = new QVBoxLayout(liste);
        auto *titre = new QHBoxLayout;
        titre->addWidget(ElementsPage::icone(u"history"_s, &AppTheme::primary, 20, liste));
        titre->addWidget(
            ElementsDonnees::gras(u"Restaurer depuis une sauvegarde existante"_s, liste, 1), 1);
        ll->addLayout(titre);
        for (const QFileInfo &f : std::as_const(_fichiers)) {
            FichierTile::Options o;
            o.modeRestauration = true;
            const QString chemin = f.filePath();
            // Availability is checked at click time, because the tiles themselves stay clickable
            // while the service is not local.
            o.onRestaurer = [this, chemin] {
                if (_svc.estDisponibleLocalement())
                    _restaurer(chemin);
            };
            ll->addWidget(new FichierTile(f, std::move(o), liste));
        }
        col->addWidget(liste);
    }
    col->addStretch(1);

    connect(&_svc, &SauvegardeService::changed, this, &RestaurationTab::majEtat);
    connect(&_drive, &GoogleDriveBackupService::changed, this, &RestaurationTab::majEtat);
    // The combo first shows the loading placeholder. Accounts are loaded by the zero-delay timer
    // only after control returns to the event loop, once construction is done.
    remplirSources();
    majEtat();
    QTimer::singleShot(0, this, &RestaurationTab::_chargerComptes);
}

// Linear search by email. The pointer points into _comptes and dangles once _chargerComptes
// reassigns the list, which is why callers copy the account before any asynchronous step.
const CompteDriveRestauration *RestaurationTab::compte(const QString &email) const {
    for (const CompteDriveRestauration &c : _comptes)
        if (c.email == email)
            return &c;
    return nullptr;
}

// Rebuilds the combo from scratch. While accounts load, index 1 is the placeholder and is disabled
// through the combo's standard item model. Labels over 40 characters become their first 39 plus an
// ellipsis, for example a 45-character label shows as 40 characters.
void RestaurationTab::remplirSources() {
    _sources->clear();
    _sources->addItem(u"Fichier local"_s, kLocal);
    if (_chargementComptes) {
        _sources->addItem(u"Chargement des comptes…"_s, kChargement);
        if (auto *m = qobject_cast<QStandardItemModel *>(_sources->model()))
            m->item(1)->setEnabled(false);
    } else {
        for (const CompteDriveRestauration &c : std::as_const(_comptes)) {
            const QString court = c.label.size() > 40 ? c.label.left(39) + u"…"_s : c.label;
            _sources->addItem(court, c.email);
        }
        _sources->addItem(u"+ Ajouter un compte Google"_s, kNouveau);
    }
    // findData returns -1 when _source is not in the list, and max turns that into index 0, the
    // local file entry.
    _sources->setCurrentIndex(std::max(0, _sources->findData(_source)));
}

// Busy means a local restore has started or a cloud update runs; the busy label names which. The
// main button is enabled only when idle, the service is local, and the source is the local file or
// a known account. The combo is locked while busy so the source cannot change mid-operation.
void RestaurationTab::majEtat() {
    const bool local = _svc.estDisponibleLocalement();
    _banniere->setVisible(!local);
    _gerer->setVisible(!_comptes.isEmpty());
    const bool estLocal = _source == kLocal;
    // estLocal is captured by value, so the title icon reflects the source as of this call until
    // majEtat runs again.
    SuiviTheme::image(_iconeTitre, [=](const AppTheme &t) {
        return MaterialIcons::icone(estLocal ? u"folder"_s : u"cloud_download"_s, t.primary, 22)
            .pixmap(22, 22);
    });
    const CompteDriveRestauration *c = compte(_source);
    if (estLocal)
        _aide->setText(u"Sélectionnez un fichier .sql sur votre ordinateur."_s);
    else if (c)
        _aide->setText(u"Télécharge la dernière sauvegarde en ligne ("_s + c->label + u" — "_s +
                       c->email + u") et remplace les données de ce poste."_s);
    else
        _aide->setText(u"Sélectionnez un compte Google enregistré, ou ajoutez-en un nouveau."_s);
    const bool parDrive = _drive.miseAJourEnCours();
    const bool occupe = _svc.restaurationCommencee() || parDrive;
    _principal->setBusy(occupe, parDrive ? u"Restauration en cours (via Google Drive)…"_s
                                         : u"Restauration en cours…"_s);
    if (!occupe) {
        // Text and icon are reset only when idle.
        _principal->setText(estLocal ? u"Parcourir et choisir un fichier .sql"_s
                                     : u"Mettre à jour les données"_s);
        SuiviTheme::icone(_principal, [=](const AppTheme &t) {
            return MaterialIcons::icone(estLocal ? u"folder_open"_s : u"cloud_download"_s,
                                        t.onPrimary, 18);
        });
    }
    _principal->setEnabled(!occupe && local && (estLocal || c));
    _annuler->setVisible(occupe);
    // Past the swap a restore goes to its end: a live button would refuse without a word.
    _annuler->setEnabled(!_svc.restaurationCommencee() || _svc.annulable());
    _sources->setEnabled(!occupe);
}

// Ends the loading state. A selected account that disappeared, for example one deleted in the
// manage dialog, sends the source back to the local file before the combo is rebuilt.
void RestaurationTab::_chargerComptes() {
    _comptes = _drive.listerComptesRestauration();
    _chargementComptes = false;
    if (_source != kLocal && _source != kNouveau && !compte(_source))
        _source = kLocal;
    remplirSources();
    majEtat();
}

void RestaurationTab::choisirSource(const QString &valeur) {
    // The placeholder is disabled, but the guard also ignores it if it is ever activated.
    if (valeur == kChargement)
        return;
    if (valeur == kNouveau) {
        // The combo now shows the add entry; rebuilding reselects the previous _source, which
        // stays unchanged here.
        remplirSources(); // the list shows the previous source again
        _ajouterCompte();
        return;
    }
    _source = valeur;
    majEtat();
}

bool RestaurationTab::_confirmer() {
    return _interactions.confirmer(
        {u"Confirmer la restauration"_s,
         u"Cette opération va écraser TOUTES les données actuelles par celles du fichier "
         "sélectionné.\n\nCette action est irréversible."_s,
         u"Annuler"_s, u"Oui, restaurer"_s, DialogConfirmation::Ton::Danger});
}

void RestaurationTab::_choisirFichier() {
    const std::optional<QString> chemin = _interactions.choisirFichierSql();
    if (!chemin)
        return;
    _restaurer(*chemin);
}

// majEtat runs right after the call so the button turns busy at once. Errors fall back to a fixed
// text when the service's message is absent or empty; messages stay 8000 ms.
void RestaurationTab::_restaurer(const QString &chemin) {
    if (!_confirmer())
        return;
    QPointer<RestaurationTab> moi(this);
    _svc.restaurer(chemin, [moi](bool ok) {
        if (!moi)
            return;
        if (ok) {
            ElementsPage::message(moi, true, moi->_svc.messageRestaurationReussie(), 8000);
            return;
        }
        const QString m = moi->_svc.dernierMessage().value_or(QString());
        ElementsPage::message(moi, false, m.isEmpty() ? u"Erreur lors de la restauration"_s : m,
                              8000);
    });
    majEtat();
}

void RestaurationTab::_mettreAJourDepuisCompte() {
    const CompteDriveRestauration *c = compte(_source);
    if (!c)
        return;
    // Copied because the callback runs later, needs the label and email, and _comptes may be
    // reloaded in between.
    const CompteDriveRestauration choisi = *c;
    if (!_interactions.confirmer(
            {u"Mettre à jour les données ?"_s,
             u"Cette opération va écraser TOUTES les données actuelles de ce poste par la "
             "dernière sauvegarde disponible sur le compte \""_s +
                 choisi.label + u"\" ("_s + choisi.email +
                 u").\n\nCette action est irréversible."_s,
             u"Annuler"_s, u"Oui, mettre à jour"_s, DialogConfirmation::Ton::Danger}))
        return;
    QPointer<RestaurationTab> moi(this);
    // The update is keyed by the copied email, not by _source, so a later source change does not
    // affect it.
    _drive.mettreAJourLesDonneesDepuisCompte(choisi.email, [moi, choisi](bool ok) {
        if (!moi)
            return;
        if (ok) {
            ElementsPage::message(moi, true,
                                  u"Données mises à jour depuis \""_s + choisi.label + u"\"."_s +
                                      moi->_svc.mentionCopieSecurite() +
                                      u" Redémarrez l'application pour actualiser."_s,
                                  8000);
            return;
        }
        const QString m = moi->_drive.dernierMessage().value_or(QString());
        ElementsPage::message(moi, false, m.isEmpty() ? u"Échec de la mise à jour"_s : m, 8000);
    });
    majEtat();
}

// Flow: connect an account in the browser, then ask for a label, then confirm or cancel the
// pending addition with the service. apres runs only when an account was really added.
void RestaurationTab::_ajouterCompte(std::function<void()> apres) {
    QPointer<RestaurationTab> moi(this);
    _drive.connecterCompteRestauration([moi, apres](std::optional<QString> adresse) {
        if (!moi)
            return;
        if (!adresse) {
            const QString m = moi->_drive.dernierMessage().value_or(QString());
            ElementsPage::message(moi, false, m.isEmpty() ? u"Connexion Google échouée"_s : m,
                                  6000);
            return;
        }
        const std::optional<QString> libelle = moi->_interactions.demanderTexte(
            u"Nommer ce compte"_s, u"Libellé (ex. Site Bouaké)"_s, *adresse, QString());
        // A cancelled label prompt cancels the pending account on the service side.
        if (!libelle) {
            moi->_drive.annulerAjoutCompteRestauration();
            return;
        }
        const QString propre = libelle->trimmed();
        // A blank or whitespace-only label falls back to the email address.
        moi->_drive.confirmerAjoutCompteRestauration(propre.isEmpty() ? *adresse : propre);
        moi->_chargerComptes();
        // _chargerComptes has already rebuilt the combo with the old source; setting _source
        // afterwards and rebuilding again selects the new account.
        moi->_source = *adresse;
        moi->remplirSources();
        moi->majEtat();
        if (apres)
            apres();
    });
}

// The dialog lives on the stack and its rows are redrawn in place. redessiner clears the body and
// rebuilds one row per account after each rename, deletion or addition.
void RestaurationTab::_gererComptes() {
    QDialog dialogue(this);
    dialogue.setObjectName(u"dialogComptesDrive"_s);
    dialogue.setWindowTitle(u"Comptes Google Drive enregistrés"_s);
    auto *racine = new QVBoxLayout(&dialogue);
    auto *corps = new QVBoxLayout;
    racine->addLayout(corps);
    const AppTheme &t = AppTheme::current();
    QPointer<QDialog> ouvert(&dialogue);
    auto redessiner = std::make_shared<std::function<void()>>();
    *redessiner = [this, &dialogue, corps, &t, redessinerFaible = std::weak_ptr(redessiner)] {
        ElementsPage::vider(corps);
        if (_comptes.isEmpty()) {
            corps->addWidget(new QLabel(u"Aucun compte enregistré."_s, &dialogue));
            return;
        }
        for (const CompteDriveRestauration &c : std::as_const(_comptes)) {
            auto *ligne = new QWidget(&dialogue);
            auto *l = new QHBoxLayout(ligne);
            auto *textes = new QVBoxLayout;
            textes->addWidget(ElementsDonnees::gras(c.label, ligne));
            textes->addWidget(ElementsDonnees::muet(c.email, ligne));
            l->addLayout(textes, 1);
            const QString email = c.email;
            const QString label = c.label;
            QToolButton *renommer = ElementsPage::boutonIcone(u"edit"_s, t.primary, u"Renommer"_s,
                                                              u"renommer_"_s + email, ligne);
            auto redessiner = redessinerFaible.lock();
            connect(renommer, &QToolButton::clicked, &dialogue, [this, email, label, redessiner] {
                // An empty initial value is left unset and the current label is passed as the last
                // argument.
                const std::optional<QString> r =
                    _interactions.demanderTexte(u"Renommer"_s, u"Libellé"_s, QString(), label);
                // A cancel or an all-blank name leaves the account unchanged.
                if (!r || r->trimmed().isEmpty())
                    return;
                _drive.renommerCompteRestauration(email, r->trimmed());
                // Reloading before redrawing keeps the combo, _source and the dialog rows on the
                // same list.
                _chargerComptes();
                (*redessiner)();
            });
            QToolButton *supprimer = ElementsPage::boutonIcone(u"delete"_s, t.error, u"Supprimer"_s,
                                                               u"supprimer_"_s + email, ligne);
            connect(supprimer, &QToolButton::clicked, &dialogue, [this, email, redessiner] {
                // Deleting the selected account also resets the source to the local file through
                // _chargerComptes.
                _drive.supprimerCompteRestauration(email);
                _chargerComptes();
                (*redessiner)();
            });
            l->addWidget(renommer);
            l->addWidget(supprimer);
            corps->addWidget(ligne);
        }
    };
    (*redessiner)();
    auto *actions = new QDialogButtonBox(&dialogue);
    QPushButton *ajouter = actions->addButton(u"Ajouter un compte"_s, QDialogButtonBox::ActionRole);
    SuiviTheme::icone(
        ajouter, [=](const AppTheme &t) { return MaterialIcons::icone(u"add"_s, t.primary, 18); });
    QPushButton *fermer = actions->addButton(u"Fermer"_s, QDialogButtonBox::RejectRole);
    fermer->setObjectName(u"fermerComptes"_s);
    connect(fermer, &QPushButton::clicked, &dialogue, &QDialog::reject);
    // The strong redessiner copy kept here can outlive the dialog, so ouvert decides whether it
    // may still run.
    connect(ajouter, &QPushButton::clicked, &dialogue, [this, ouvert, redessiner] {
        // The dialog may have been closed while the browser was open.
        _ajouterCompte([ouvert, redessiner] {
            if (ouvert)
                (*redessiner)();
        });
    });
    racine->addWidget(actions);
    _interactions.executer(dialogue);
}
