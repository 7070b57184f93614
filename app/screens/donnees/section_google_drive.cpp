/*
 * Builds the cloud-drive card and rebuilds its whole body from the service's state each time it
 * draws. The constructor sets up the frame and heading once. dessiner() then discards the previous
 * body and draws either the connect prompt or, once connected, the account, the uploading
 * workstation, the interval, the upload-after-closing option and the manual upload. The service's
 * changed signal triggers dessiner(). Each action slot first sets a local flag and redraws so the
 * buttons show it, then calls the service. The uploading workstation is read only in
 * _rafraichirPosteMaitre(), which ends by redrawing.
 */
#include "section_google_drive.h"

#include "choix_intervalle.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/lecture.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/elements_page.h"
#include "elements_donnees.h"
#include "services/donnees/google_drive_backup_service.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Flat text button whose style sheet is given as a function of the theme, so its colour is taken
// from whichever theme SuiviTheme applies. The object name lets callers and tests find the button.
QPushButton *boutonTexte(const QString &texte, const CouleurTheme &couleur, const QString &nom,
                         QWidget *parent) {
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    SuiviTheme::feuille(b, [couleur](const AppTheme &t) {
        return u"QPushButton { color: %1; border: none; padding: 4px 8px; "
               "background: transparent; font-weight: 600; }"_s.arg(couleur(t).name());
    });
    return b;
}

} // namespace

// The heading stays fixed while _zone receives each rebuilt body. The first draw happens before
// the uploading workstation is known; _rafraichirPosteMaitre() then reads it and draws again.
SectionGoogleDrive::SectionGoogleDrive(GoogleDriveBackupService &service, QWidget *parent)
    : QFrame(parent), _service(service) {
    setObjectName(u"sectionGoogleDrive"_s);
    SuiviTheme::feuille(this, [=](const AppTheme &t) {
        return u"QFrame#sectionGoogleDrive { background: %1; border: 1px solid %2; "
               "border-radius: 10px; }"_s.arg(t.surface.name(), t.border.name());
    });
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(16, 14, 16, 14);
    auto *tete = new QHBoxLayout;
    tete->addWidget(ElementsPage::icone(u"cloud"_s, &AppTheme::primary, 22, this));
    tete->addWidget(ElementsDonnees::gras(u"Sauvegarde en ligne (Google Drive)"_s, this, 1), 1);
    racine->addLayout(tete);
    _zone = new QVBoxLayout;
    racine->addLayout(_zone);
    // Connected before the first draw, so any later notification of the service rebuilds the card.
    connect(&_service, &GoogleDriveBackupService::changed, this, &SectionGoogleDrive::dessiner);
    dessiner();
    _rafraichirPosteMaitre();
}

void SectionGoogleDrive::dessiner() {
    // A new body each time: its rows hold nested layouts, which go whole with their widget.
    ElementsPage::vider(_zone);
    // The body is a fresh widget placed in _zone, and _corps is repointed at its layout so
    // dessinerConnecte() fills the new one.
    auto *corps = new QWidget(this);
    _zone->addWidget(corps);
    _corps = new QVBoxLayout(corps);
    _corps->setContentsMargins(0, 0, 0, 0);
    _corps->setSpacing(8);
    const AppTheme &t = AppTheme::current();
    // When connected, the rest is drawn by dessinerConnecte(); otherwise only the explanation and
    // the connect button are shown.
    if (_service.connecte()) {
        dessinerConnecte();
        return;
    }
    _corps->addWidget(ElementsDonnees::muet(
        u"Envoie automatiquement un exemplaire de la sauvegarde sur Google Drive — utile pour "
        "restaurer les données sur un autre poste en cas de panne."_s,
        this));
    auto *connecter = new BusyButton(u"Connecter Google Drive"_s,
                                     MaterialIcons::icone(u"login"_s, t.onPrimary, 18), this);
    connecter->setObjectName(u"connecterDrive"_s);
    connecter->setMinimumHeight(38);
    // _connexionEnCours is set by _connecter() while the browser sign-in is pending; the button
    // then shows its busy state with that text.
    connecter->setBusy(_connexionEnCours, u"Ouverture du navigateur…"_s);
    connect(connecter, &QPushButton::clicked, this, &SectionGoogleDrive::_connecter);
    _corps->addWidget(connecter);
}

void SectionGoogleDrive::dessinerConnecte() {
    const AppTheme &t = AppTheme::current();
    // An expired connection still shows the account, but the icon and the address take the error
    // colour and the reconnect alert is added.
    const bool expiree = _service.connexionExpiree();
    auto *compte = new QHBoxLayout;
    compte->addWidget(ElementsPage::icone(
        expiree ? u"error"_s : u"check_circle"_s,
        [expiree](const AppTheme &th) { return expiree ? th.error : th.success; }, 20, this));
    // Without a known address, a generic connected label stands in its place.
    auto *adresse = new QLabel(_service.emailCompte().value_or(u"Compte connecté"_s), this);
    adresse->setObjectName(u"compteDrive"_s);
    if (expiree)
        SuiviTheme::feuille(adresse,
                            [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.error.name()); });
    compte->addWidget(adresse, 1);
    QPushButton *deconnecter =
        boutonTexte(u"Déconnecter"_s, &AppTheme::error, u"deconnecterDrive"_s, this);
    connect(deconnecter, &QPushButton::clicked, this, &SectionGoogleDrive::_deconnecter);
    compte->addWidget(deconnecter);
    _corps->addLayout(compte);

    if (expiree) {
        auto *alerte = new QFrame(this);
        alerte->setObjectName(u"alerteExpiree"_s);
        // The tint is the error colour of the theme current at drawing time, at 10 % opacity. It
        // is written as #AARRGGBB so the sheet keeps the alpha, while the border is read from the
        // theme handed to the sheet.
        QColor teinte = t.error;
        teinte.setAlphaF(0.10);
        SuiviTheme::feuille(alerte, [=](const AppTheme &t) {
            return u"QFrame#alerteExpiree { background: %1; border: 1px solid %2; "
                   "border-radius: 8px; }"_s.arg(teinte.name(QColor::HexArgb), t.error.name());
        });
        auto *la = new QHBoxLayout(alerte);
        la->addWidget(ElementsPage::icone(u"warning"_s, &AppTheme::error, 20, alerte));
        auto *texte = new QLabel(u"Connexion Google expirée — la sauvegarde en ligne ne fonctionne "
                                 "plus tant que le compte n'est pas reconnecté."_s,
                                 alerte);
        texte->setWordWrap(true);
        la->addWidget(texte, 1);
        auto *reconnecter = new QPushButton(u"Se reconnecter"_s, alerte);
        reconnecter->setObjectName(u"reconnecterDrive"_s);
        // Disabled while a connection started from this card is still pending.
        reconnecter->setEnabled(!_connexionEnCours);
        connect(reconnecter, &QPushButton::clicked, this, &SectionGoogleDrive::_connecter);
        la->addWidget(reconnecter);
        _corps->addWidget(alerte);
    }

    auto *trait = new QFrame(this);
    trait->setFrameShape(QFrame::HLine);
    SuiviTheme::feuille(trait,
                        [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.border.name()); });
    _corps->addWidget(trait);

    const QString hote = _service.nomHote();
    // True only when a name was read and it equals this host's name; an unread workstation makes
    // it false.
    const bool estMaitre = _posteMaitre && *_posteMaitre == hote;
    auto *maitre = new QHBoxLayout;
    maitre->addWidget(ElementsPage::icone(u"dns"_s, &AppTheme::textMuted, 20, this));
    auto *colonne = new QVBoxLayout;
    colonne->addWidget(ElementsDonnees::muet(u"Poste responsable de l'envoi"_s, this));
    auto *valeur = new QLabel(this);
    valeur->setObjectName(u"posteMaitre"_s);
    // _echecPoste goes with the fallback text so that a failed read is not shown as "no
    // workstation designated".
    if (!_posteMaitre)
        valeur->setText(Lecture::vide(_echecPoste, u"Aucun poste désigné"_s));
    else if (estMaitre) {
        valeur->setText(hote + u" (ce poste)"_s);
        SuiviTheme::feuille(valeur, [=](const AppTheme &t) {
            return u"color: %1; font-weight: 600;"_s.arg(t.success.name());
        });
    } else
        valeur->setText(*_posteMaitre);
    colonne->addWidget(valeur);
    maitre->addLayout(colonne, 1);
    // The designate button appears only when this workstation is not the uploader; during a
    // designation it is disabled and relabelled.
    if (!estMaitre) {
        QPushButton *designer =
            boutonTexte(_designationEnCours ? u"Désignation…"_s : u"Désigner ce poste"_s,
                        &AppTheme::accent, u"designerPoste"_s, this);
        designer->setEnabled(!_designationEnCours);
        connect(designer, &QPushButton::clicked, this, &SectionGoogleDrive::_designerPosteMaitre);
        maitre->addWidget(designer);
    }
    _corps->addLayout(maitre);

    _corps->addWidget(new QLabel(u"Fréquence"_s, this));
    // The grid is marked with the service's current interval key, and a choice hands the chosen
    // key straight to the service.
    ChoixIntervalle::grille(_corps, _service.intervalle(), u"driveIntervalle_"_s, this,
                            [this](const QString &cle) { _service.definirIntervalle(cle); });

    auto *apres = new QCheckBox(u"Après chaque arrêt de caisse"_s, this);
    apres->setObjectName(u"apresArretCaisse"_s);
    apres->setChecked(_service.apresArretCaisse());
    // Each toggle is written to the service at once; there is no separate save step.
    connect(apres, &QCheckBox::toggled, this,
            [this](bool v) { _service.definirApresArretCaisse(v); });
    _corps->addWidget(apres);

    // Shown only when the service has a last upload date.
    if (const auto &derniere = _service.derniereSauvegarde()) {
        auto *l = new QLabel(u"✓ Dernière sauvegarde en ligne : "_s +
                                 derniere->toString(u"dd/MM/yyyy à HH:mm"_s),
                             this);
        l->setObjectName(u"derniereSauvegardeDrive"_s);
        SuiviTheme::feuille(l, [=](const AppTheme &t) {
            return u"color: %1; font-size: 12px;"_s.arg(t.success.name());
        });
        _corps->addWidget(l);
    }

    auto *envoi = new QHBoxLayout;
    auto *maintenant =
        new BusyButton(u"Sauvegarder maintenant sur Drive"_s,
                       MaterialIcons::icone(u"cloud_upload"_s, t.onPrimary, 18), this);
    maintenant->setObjectName(u"sauvegarderDrive"_s);
    maintenant->setMinimumHeight(38);
    // The busy state is read from the service at drawing time. While an upload runs, a cancel
    // button is added beside the upload button.
    const bool enCours = _service.sauvegardeEnCours();
    maintenant->setBusy(enCours);
    connect(maintenant, &QPushButton::clicked, this, &SectionGoogleDrive::_sauvegarderMaintenant);
    envoi->addWidget(maintenant, 1);
    if (enCours) {
        QPushButton *annuler = ElementsDonnees::boutonRouge(u"Annuler"_s, true, this);
        annuler->setObjectName(u"annulerDrive"_s);
        connect(annuler, &QPushButton::clicked, this, [this] { _service.annulerSauvegarde(); });
        envoi->addWidget(annuler);
    }
    _corps->addLayout(envoi);
}

void SectionGoogleDrive::_rafraichirPosteMaitre() {
    // Both the name (or nothing) and the read's failure message are kept, so dessinerConnecte()
    // can tell an unread workstation from none designated. The card is then redrawn.
    const auto lu = _service.getPosteMaitreActuel();
    _posteMaitre = lu.ouVide();
    _echecPoste = lu.message;
    dessiner();
}

void SectionGoogleDrive::_connecter() {
    // The flag is set and drawn before the call, so the buttons show the pending state during the
    // sign-in.
    _connexionEnCours = true;
    dessiner();
    // The callback may arrive after the card is destroyed; the QPointer turns that case into a
    // plain return.
    QPointer<SectionGoogleDrive> moi(this);
    _service.connecter([moi](bool ok) {
        if (!moi)
            return;
        moi->_connexionEnCours = false;
        if (!ok) {
            // An empty service message falls back to the generic connection-failure text.
            const QString m = moi->_service.dernierMessage().value_or(QString());
            ElementsPage::message(moi, false, m.isEmpty() ? u"Connexion Google échouée"_s : m,
                                  6000);
        }
        // On success or failure the workstation is read again, which redraws the card with the
        // cleared flag.
        moi->_rafraichirPosteMaitre();
    });
}

void SectionGoogleDrive::_deconnecter() {
    QPointer<SectionGoogleDrive> moi(this);
    _service.deconnecter([moi](bool ok) {
        if (!moi)
            return;
        // Only a failure shows a message, taken from the service's last message.
        if (!ok)
            ElementsPage::message(moi, false, moi->_service.dernierMessage().value_or(QString()),
                                  6000);
        moi->_rafraichirPosteMaitre();
    });
}

// The service call is synchronous, so the flag is drawn, the call runs, and the flag is cleared
// right after. On success the reread redraws the card. On failure the card is redrawn to re-enable
// the button, and a message follows.
void SectionGoogleDrive::_designerPosteMaitre() {
    _designationEnCours = true;
    dessiner();
    const bool ok = _service.designerCePosteCommeMaitre();
    _designationEnCours = false;
    if (ok) {
        _rafraichirPosteMaitre();
        return;
    }
    dessiner();
    // A workstation allowed to administer gets the generic failure text; otherwise the service's
    // own message explains the refusal.
    ElementsPage::message(this, false,
                          _service.peutAdministrer()
                              ? u"Échec de la désignation du poste maître"_s
                              : _service.dernierMessage().value_or(QString()),
                          4000);
}

void SectionGoogleDrive::_sauvegarderMaintenant() {
    // Nothing is drawn here, since the button's busy state comes from the service when the card is
    // drawn. The callback only reports the outcome for 6 seconds, and does nothing if the card is
    // gone.
    QPointer<SectionGoogleDrive> moi(this);
    _service.sauvegarderMaintenant([moi](bool ok) {
        if (!moi)
            return;
        if (ok) {
            ElementsPage::message(moi, true, u"Sauvegarde envoyée sur Google Drive"_s, 6000);
            return;
        }
        const QString m = moi->_service.dernierMessage().value_or(QString());
        ElementsPage::message(moi, false, m.isEmpty() ? u"Échec de la sauvegarde en ligne"_s : m,
                              6000);
    });
}
