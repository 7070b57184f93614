/*
 * Signs a user in, or lets a super administrator restore a database backup. A centred column holds
 * either the form or a server panel, chosen from the ReglageServeur connection state. The cellar
 * name, logo and active users are read only after the first frame, and again whenever the
 * connection comes back up. The identifier is picked from a list of active users or typed, and
 * _identifiant holds it in both modes. Sign-in runs through lancerAppelBloquant under a busy
 * button; a restore goes from the super-admin dialog to a file choice, a confirmation,
 * SauvegardeService and a snack bar.
 */
#include "login_screen.h"

#include "appel_bloquant.h"
#include "bouton_config_serveur.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/cache_images.h"
#include "core/utils/etat_serveur.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/dialog_cadre.h"
#include "core/widgets/ligne_message.h"
#include "core/widgets/snack_bar.h"
#include "dialog_config_serveur.h"
#include "dialog_restauration_super_admin.h"
#include "panneau_serveur.h"
#include "services/acces/auth_service.h"
#include "services/base/reglage_serveur.h"
#include "services/donnees/sauvegarde_service.h"

#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

// The picture shipped in the application library; a static library keeps it only when
// something asks for it by name.
static void chargerRessources() {
    // A function-local static is initialised once, so the resource registration runs on the first
    // call only.
    static const bool fait = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    Q_UNUSED(fait);
}

namespace {

// The wait cursor over the whole program while it lives, when asked for.
class CurseurAttente {
public:
    // The cursor is set only when asked for and restored in the destructor only in that case, so
    // set and restore stay paired.
    explicit CurseurAttente(bool actif) : _actif(actif) {
        if (_actif)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CurseurAttente() {
        if (_actif)
            QGuiApplication::restoreOverrideCursor();
    }
    // Copies are forbidden: two objects would each restore the cursor once.
    CurseurAttente(const CurseurAttente &) = delete;
    CurseurAttente &operator=(const CurseurAttente &) = delete;

private:
    bool _actif;
};

// Item data of the last list entry, which switches to typed input; the other entries carry a
// login.
const QString kAutre = QStringLiteral("__autre__");
const QString kLogoParDefaut = QStringLiteral(":/images/korvanel_logo.png");
constexpr int kLargeurMax = 420;
constexpr int kHauteurLogo = 72;

// Returns an empty path when the user cancels, which _choisirEtRestaurer takes as giving up.
QString choisirFichierSql(QWidget *parent) {
    return QFileDialog::getOpenFileName(parent,
                                        QStringLiteral("Choisir un fichier de sauvegarde .sql"),
                                        QString(), QStringLiteral("Sauvegarde SQL (*.sql)"));
}

// The last word before the database is replaced. Anything but "Restaurer", a click
// outside included, is a no.
bool confirmerRestauration(QWidget *parent) {
    // Deleted on close; the local loop below also quits on destroyed, so it cannot wait forever on
    // a dialog that is gone.
    auto *dialogue = new DialogCadre(parent);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setWindowTitle(QStringLiteral("Confirmer la restauration"));
    dialogue->setFixedWidth(380);
    auto *col = new QVBoxLayout(dialogue);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(12);
    col->addWidget(DialogCadre::titre(QStringLiteral("Confirmer la restauration")));
    auto *texte = new QLabel(QStringLiteral(
        "Cette action remplace toutes les données actuelles par celles de la sauvegarde "
        "choisie. Cette action est irréversible. Continuer ?"));
    texte->setWordWrap(true);
    col->addWidget(texte);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *annuler = new QPushButton(QStringLiteral("Annuler"));
    annuler->setProperty("variant", "text");
    auto *restaurer = new QPushButton(QStringLiteral("Restaurer"));
    restaurer->setProperty("variant", "danger");
    // Neither button is auto-default, so the Enter key does not fall through to Restaurer.
    annuler->setAutoDefault(false);
    restaurer->setAutoDefault(false);
    actions->addWidget(annuler);
    actions->addWidget(restaurer);
    col->addLayout(actions);
    QObject::connect(annuler, &QPushButton::clicked, dialogue, &QDialog::reject);
    QObject::connect(restaurer, &QPushButton::clicked, dialogue, &QDialog::accept);
    dialogue->setFermeAuClicExterieur(true);

    // A local event loop makes the call wait for the answer while events keep flowing; oui is
    // written by reference from the finished handler.
    bool oui = false;
    QEventLoop boucle;
    QObject::connect(dialogue, &QDialog::finished, &boucle, [&](int r) {
        oui = r == QDialog::Accepted;
        boucle.quit();
    });
    QObject::connect(dialogue, &QObject::destroyed, &boucle, &QEventLoop::quit);
    dialogue->show();
    // Keyboard focus starts on the harmless choice.
    annuler->setFocus();
    boucle.exec();
    return oui;
}

} // namespace

// File choice and confirmation are stored as callables and called through them by the restore
// path; _sauvegarde stays a pointer and may be null, while the other services are dereferenced
// here and must exist.
LoginScreen::LoginScreen(const ServicesPartages &services, QWidget *parent)
    : QWidget(parent), _auth(*services.auth), _serveur(*services.serveur),
      _sauvegarde(services.sauvegarde), _donnees(*services.loginDonnees),
      _choixFichier(choisirFichierSql), _confirmation(confirmerRestauration) {
    chargerRessources();
    setProperty("page", true);
    auto *colonne = new QWidget;
    colonne->setMaximumWidth(kLargeurMax);
    auto *col = new QVBoxLayout(colonne);
    col->setContentsMargins(0, 0, 0, 0);
    _formulaire = _buildFormulaire();
    _panneau = new PanneauServeur;
    col->addWidget(_formulaire);
    col->addWidget(_panneau);
    connect(_panneau, &PanneauServeur::configurerDemande, this, &LoginScreen::_ouvrirConfigServeur);

    // The column takes the width it is offered up to its maximum; the margins share the rest.
    auto *ligne = new QHBoxLayout;
    ligne->addStretch(1);
    ligne->addWidget(colonne, 100);
    ligne->addStretch(1);
    auto *contenu = new QWidget;
    auto *centre = new QVBoxLayout(contenu);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addStretch();
    centre->addLayout(ligne);
    centre->addStretch();
    // In its place before it is filled: a widget polished outside the window's tree would
    // be polished again once moved into it.
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    auto *defilement = new QScrollArea(this);
    racine->addWidget(defilement);
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setWidget(contenu);

    // Floats over the content, outside any layout; placed on every resize.
    _boutonConfig = new BoutonConfigServeur(_serveur, this);
    // Stacked above its sibling, the scroll area, so the content never covers it.
    _boutonConfig->raise();

    // The last known state lets _onDbChange reload only on a change from down to up.
    _dbConnecte = _serveur.connecte();
    connect(&_serveur, &ReglageServeur::changed, this, &LoginScreen::_onDbChange);

    // The remembered name shows at once; the database reads wait for the first frame
    // (paintEvent).
    const QString nomRetenu = QSettings().value(QStringLiteral("cave_nom")).toString();
    if (!nomRetenu.isEmpty())
        _nomCave = nomRetenu;
    _majNomCave();
    _majLogo();
    _majIdentifiant();
    _majErreur();
    // Each update shows the state known so far, before any database read.
    _majContenu();
}

void LoginScreen::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    // The database reads wait for the first frame: the window shows before they answer.
    if (_premiereImage)
        return;
    // Set before scheduling so later paints queue nothing; the zero delay lets this frame reach
    // the screen before the reads, and the call is dropped if the screen is destroyed.
    _premiereImage = true;
    QTimer::singleShot(0, this, [this] {
        _chargerNomCave();
        _chargerUtilisateurs();
    });
}

QWidget *LoginScreen::_buildFormulaire() {
    const AppTheme &t = AppTheme::current();
    auto *formulaire = new QWidget;
    formulaire->setObjectName(QStringLiteral("formulaire"));
    auto *col = new QVBoxLayout(formulaire);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    _logo = _buildLogo();
    col->addWidget(_logo, 0, Qt::AlignHCenter);

    _labelNomCave = new QLabel;
    _labelNomCave->setObjectName(QStringLiteral("nomCave"));
    _labelNomCave->setProperty("role", "brand");
    _labelNomCave->setAlignment(Qt::AlignCenter);
    _labelNomCave->setWordWrap(true);
    col->addWidget(_labelNomCave);
    _filetNomCave = new QFrame;
    _filetNomCave->setFixedSize(48, 3);
    _filetNomCave->setProperty("role", "filetOr");
    col->addWidget(_filetNomCave, 0, Qt::AlignHCenter);

    auto *titre = new QLabel(QStringLiteral("Connexion"));
    titre->setProperty("role", "title");
    titre->setAlignment(Qt::AlignCenter);
    auto *sousTitre = new QLabel(QStringLiteral("Accédez à votre espace cave"));
    sousTitre->setProperty("role", "subtitle");
    sousTitre->setAlignment(Qt::AlignCenter);
    auto *entete = new QVBoxLayout;
    entete->setSpacing(2);
    entete->addWidget(titre);
    entete->addWidget(sousTitre);
    col->addLayout(entete);
    col->addSpacing(4);

    col->addWidget(_buildChampIdentifiant());

    _motDePasse = new ChampTexte(QStringLiteral("Mot de passe"), QStringLiteral("lock"));
    _motDePasse->setObjectName(QStringLiteral("motDePasse"));
    _motDePasse->setMotDePasse(true);
    col->addWidget(_motDePasse);
    connect(_motDePasse->edit(), &QLineEdit::returnPressed, this, [this] {
        if (!_chargement)
            _connecter();
    });

    _boiteErreur = new QFrame;
    _boiteErreur->setObjectName(QStringLiteral("boiteErreur"));
    _boiteErreur->setProperty("tone", "error");
    auto *ligneErreur = new QHBoxLayout(_boiteErreur);
    ligneErreur->setContentsMargins(12, 10, 12, 10);
    auto *iconeErreur = new QLabel;
    iconeErreur->setPixmap(MaterialIcons::pixmap(QStringLiteral("error_outline"), t.error, 20));
    _texteErreur = new QLabel;
    _texteErreur->setObjectName(QStringLiteral("texteErreur"));
    _texteErreur->setWordWrap(true);
    ligneErreur->addWidget(iconeErreur, 0, Qt::AlignTop);
    ligneErreur->addWidget(_texteErreur, 1);
    col->addWidget(_boiteErreur);

    col->addSpacing(4);
    _boutonConnexion =
        new BusyButton(QStringLiteral("Se connecter"),
                       MaterialIcons::icone(QStringLiteral("login"), t.onPrimary, 18));
    _boutonConnexion->setObjectName(QStringLiteral("seConnecter"));
    // Not auto-default: Enter in the password field submits through its own returnPressed handler
    // instead.
    _boutonConnexion->setAutoDefault(false);
    col->addWidget(_boutonConnexion);
    connect(_boutonConnexion, &QPushButton::clicked, this, &LoginScreen::_connecter);

    auto *fermer = new QPushButton(
        MaterialIcons::icone(QStringLiteral("close"), MaterialIcons::Teinte::Accent, 18),
        QStringLiteral("Fermer"));
    fermer->setObjectName(QStringLiteral("fermer"));
    fermer->setProperty("variant", "outlined");
    fermer->setAutoDefault(false);
    col->addWidget(fermer);
    // Signed out, closing the window is not intercepted: the program ends.
    connect(fermer, &QPushButton::clicked, this, [this] { window()->close(); });

    auto *restauration = new QPushButton(QStringLiteral("Restauration Super-Admin"));
    restauration->setObjectName(QStringLiteral("restaurationSuperAdmin"));
    restauration->setProperty("variant", "text");
    restauration->setProperty("petit", true);
    restauration->setAutoDefault(false);
    col->addWidget(restauration, 0, Qt::AlignHCenter);
    connect(restauration, &QPushButton::clicked, this, &LoginScreen::_ouvrirRestaurationSuperAdmin);
    return formulaire;
}

QWidget *LoginScreen::_buildChampIdentifiant() {
    auto *bloc = new QWidget;
    auto *col = new QVBoxLayout(bloc);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    _blocListe = new QWidget;
    auto *colListe = new QVBoxLayout(_blocListe);
    colListe->setContentsMargins(0, 0, 0, 0);
    colListe->setSpacing(4);
    auto *libelle = new QLabel(QStringLiteral("Identifiant"));
    libelle->setProperty("role", "fieldLabel");
    _liste = new QComboBox;
    _liste->setObjectName(QStringLiteral("listeIdentifiants"));
    _liste->setAccessibleName(QStringLiteral("Identifiant"));
    _liste->setPlaceholderText(QStringLiteral("Choisissez votre identifiant"));
    // Long names must not widen the form: the box keeps the column's width.
    _liste->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _liste->setMinimumContentsLength(12);
    // The person icon sits in the box itself, like the icons of the text fields, so it
    // shows before anything is chosen too.
    _liste->setProperty("iconeInterne", true);
    auto *icone = new QLabel;
    icone->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("person"), AppTheme::current().textMuted, 20));
    icone->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *dansLaListe = new QHBoxLayout(_liste);
    dansLaListe->setContentsMargins(10, 0, 0, 0);
    dansLaListe->addWidget(icone);
    dansLaListe->addStretch();

    // The list's message line is kept like a text field's: "Requis" moves nothing.
    _erreurListe = LigneMessage::creer();
    _erreurListe->setObjectName(QStringLiteral("erreurListe"));
    colListe->addWidget(libelle);
    colListe->addWidget(_liste);
    colListe->addWidget(_erreurListe);
    col->addWidget(_blocListe);

    _champLibre = new ChampTexte(QStringLiteral("Identifiant"), QStringLiteral("person"));
    _champLibre->setObjectName(QStringLiteral("identifiantLibre"));
    _champLibre->edit()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    col->addWidget(_champLibre);
    _boutonListe = new QPushButton(QStringLiteral("Choisir dans la liste"));
    _boutonListe->setObjectName(QStringLiteral("choisirDansLaListe"));
    _boutonListe->setProperty("variant", "text");
    _boutonListe->setProperty("petit", true);
    _boutonListe->setAutoDefault(false);
    col->addWidget(_boutonListe, 0, Qt::AlignRight);

    // Runs on user choices only; it clears any "Requis" mark and re-polishes because the style
    // sheet reads the "invalid" property only when polishing. "Autre identifiant…" switches to the
    // typed field with an empty identifier; any other entry stores its login and sends focus to
    // the password.
    connect(_liste, &QComboBox::activated, this, [this](int index) {
        const QString valeur = _liste->itemData(index).toString();
        _erreurListe->clear();
        _liste->setProperty("invalid", false);
        _liste->style()->unpolish(_liste);
        _liste->style()->polish(_liste);
        if (valeur == kAutre) {
            _saisieLibre = true;
            _identifiant.clear();
            _majIdentifiant();
            _champLibre->edit()->setFocus();
            return;
        }
        _identifiant = valeur;
        // Deferred to the next turn of the event loop, after the activation has finished.
        QTimer::singleShot(0, _motDePasse->edit(), [e = _motDePasse->edit()] { e->setFocus(); });
    });
    // Typed text becomes the identifier as is; it is trimmed only when sent.
    connect(_champLibre->edit(), &QLineEdit::textChanged, this,
            [this](const QString &texte) { _identifiant = texte; });
    connect(_champLibre->edit(), &QLineEdit::returnPressed, this,
            [this] { _motDePasse->edit()->setFocus(); });
    // Back to the list with nothing chosen and the typed field's error cleared.
    connect(_boutonListe, &QPushButton::clicked, this, [this] {
        _saisieLibre = false;
        _identifiant.clear();
        _champLibre->setErreur(QString());
        _majIdentifiant();
    });
    return bloc;
}

QLabel *LoginScreen::_buildLogo() {
    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedHeight(kHauteurLogo);
    logo->setAlignment(Qt::AlignCenter);
    return logo;
}

void LoginScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Placed 16 pixels from the top right corner; being outside any layout it must be moved by
    // hand.
    _boutonConfig->move(width() - 16 - _boutonConfig->width(), 16);
}

void LoginScreen::_onDbChange() {
    const bool connecte = _serveur.connecte();
    // Only a change from down to up reloads; a notification while already connected reloads
    // nothing.
    if (connecte && !_dbConnecte) {
        _dbConnecte = true;
        // Before the first frame the reads wait for it (paintEvent).
        if (_premiereImage) {
            _chargerNomCave();
            _chargerUtilisateurs();
        }
    } else if (!connecte) {
        _dbConnecte = false;
    }
    _majContenu();
}

void LoginScreen::_majContenu() {
    // While the first connection is being opened, the form shows as it will in most cases.
    const bool connecte = _serveur.connecte() || _serveur.connexionEnCours();
    _formulaire->setVisible(connecte);
    _panneau->setVisible(!connecte);
    // Tells the panel whether the server reports the database as missing.
    _panneau->montrerBaseAbsente(EtatServeur::instance().baseManquante());
    _boutonConfig->actualiser();
}

void LoginScreen::_chargerUtilisateurs() {
    // A failed read keeps the list shown; the form stays usable with a typed identifier.
    if (auto liste = _donnees.utilisateursActifs()) {
        _utilisateurs = std::move(*liste);
        _remplirListe();
    }
}

void LoginScreen::_chargerNomCave() {
    // A non-empty name from the database wins over the remembered one; the logo address is
    // replaced even when empty, which brings back the shipped picture.
    const QString nomRetenu = QSettings().value(QStringLiteral("cave_nom")).toString();
    if (!nomRetenu.isEmpty())
        _nomCave = nomRetenu;
    if (const auto cave = _donnees.nomEtLogoCave()) {
        if (!cave->nom.isEmpty())
            _nomCave = cave->nom;
        _logoUrl = cave->logoUrl;
    }
    _majNomCave();
    _majLogo();
}

void LoginScreen::_remplirListe() {
    const QFontMetrics fm(_liste->font());
    // The widest text that fits the column beside the icon and the arrow.
    const int largeurTexte = kLargeurMax - 90;
    // Blocks the list's signals while it is rebuilt.
    QSignalBlocker bloque(_liste);
    _liste->clear();
    for (const UtilisateurChoix &u : std::as_const(_utilisateurs)) {
        _liste->addItem(fm.elidedText(u.nom, Qt::ElideRight, largeurTexte), u.login);
        _liste->setItemData(_liste->count() - 1, u.nom, Qt::ToolTipRole);
    }
    // Always the last entry, after every user.
    _liste->addItem(QStringLiteral("Autre identifiant…"), kAutre);
    _majIdentifiant();
}

void LoginScreen::_majIdentifiant() {
    // The list shows only with users to choose from and outside typed input; the "back to list"
    // button only when there are users to go back to.
    const bool avecListe = !_saisieLibre && !_utilisateurs.isEmpty();
    _blocListe->setVisible(avecListe);
    _champLibre->setVisible(!avecListe);
    _boutonListe->setVisible(!avecListe && !_utilisateurs.isEmpty());
    {
        QSignalBlocker bloque(_liste);
        // findData gives -1 for an identifier absent from the list, such as a typed login, so
        // nothing is selected; signals are blocked while the index changes.
        _liste->setCurrentIndex(_identifiant.isEmpty() ? -1 : _liste->findData(_identifiant));
    }
    // Written only when different, so an unchanged field is not reset and its textChanged handler
    // does not run.
    if (_champLibre->texte() != _identifiant)
        _champLibre->setTexte(_identifiant);
}

void LoginScreen::_majNomCave() {
    _labelNomCave->setText(_nomCave.toUpper());
    _labelNomCave->setVisible(!_nomCave.isEmpty());
    _filetNomCave->setVisible(!_nomCave.isEmpty());
}

void LoginScreen::_majLogo() {
    const qreal dpr = devicePixelRatioF();
    // Physical pixels: a 360 × 72 area at a device pixel ratio of 2 gives 720 × 144.
    const QSize taille = QSize(kLargeurMax - 60, kHauteurLogo) * dpr;
    QPixmap image;
    QString source = _logoUrl;
    // No network access is linked into the program: a web address cannot be fetched and
    // shows the shipped picture, like any other picture that cannot be read.
    if (!source.isEmpty() && !source.startsWith(QLatin1String("http")))
        image.load(source);
    if (image.isNull()) {
        // The shipped picture, scaled once for all starts (see CacheImages).
        source = kLogoParDefaut;
        // The key carries the physical size, for example "logo|720x144", so each size is scaled
        // and stored once.
        const QString cle = QStringLiteral("logo|%1x%2").arg(taille.width()).arg(taille.height());
        if (const std::optional<QImage> deja = CacheImages::trouver(cle)) {
            image = QPixmap::fromImage(*deja);
        } else {
            image.load(source);
            image = image.scaled(taille, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            CacheImages::ranger(cle, image.toImage());
        }
    } else {
        // A custom logo is scaled again on each call, never stored in the cache.
        image = image.scaled(taille, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // With the ratio set, the pixmap shows at its logical size and stays sharp.
    image.setDevicePixelRatio(dpr);
    _logo->setPixmap(image);
    // Records which picture is actually shown, the shipped one whenever the custom one could not
    // be used.
    _logo->setProperty("source", source);
}

void LoginScreen::_majErreur() {
    _texteErreur->setText(_erreur.value_or(QString()));
    _boiteErreur->setVisible(_erreur.has_value());
}

bool LoginScreen::_verifierFormulaire() {
    bool ok = true;
    const QString requis = QStringLiteral("Requis");
    // Visibility is judged relative to this screen, so the check holds even while the screen
    // itself is hidden.
    if (_blocListe->isVisibleTo(this)) {
        const bool choisi = _liste->currentIndex() >= 0;
        _erreurListe->setText(choisi ? QString() : requis);
        _liste->setProperty("invalid", !choisi);
        _liste->style()->unpolish(_liste);
        _liste->style()->polish(_liste);
        ok = choisi;
    } else if (_champLibre->texte().isEmpty()) {
        // Spaces pass: they are trimmed away only when the identifier is sent.
        _champLibre->setErreur(requis);
        ok = false;
    }
    if (_motDePasse->texte().isEmpty()) {
        _motDePasse->setErreur(requis);
        ok = false;
    }
    return ok;
}

void LoginScreen::_connecter() {
    // _verifierFormulaire also marks each missing field, so a refused click still shows why.
    if (_chargement || !_verifierFormulaire())
        return;
    _chargement = true;
    _erreur.reset();
    _majErreur();
    _boutonConnexion->setBusy(true, QStringLiteral("Connexion…"));
    // The identifier is trimmed but the password is sent exactly as typed.
    const QString login = _identifiant.trimmed();
    const QString motDePasse = _motDePasse->texte();
    // The sign-in waits for a connection still being opened, under the wait cursor.
    auto curseur = std::make_shared<CurseurAttente>(_serveur.connexionEnCours());
    // On success AuthService notifies and the root replaces this screen.
    lancerAppelBloquant(
        this,
        [this, login, motDePasse, curseur]() mutable {
            Resultat r = _auth.connecter(login, motDePasse);
            // Resetting the shared pointer ends the wait cursor as soon as the call returns,
            // before the result is handled.
            curseur.reset();
            return r;
        },
        [this](const Resultat &resultat) {
            // Runs on success too: the flag and the button are reset either way.
            _chargement = false;
            _boutonConnexion->setBusy(false);
            if (!resultat.success) {
                _erreur = resultat.message;
                _majErreur();
            }
            // An attempt that found the server gone leaves the connection marked down
            // without a notification: the panel must replace the form now.
            _onDbChange();
        });
}

void LoginScreen::_ouvrirConfigServeur() {
    DialogConfigServeur::ouvrir(_serveur, this);
}

void LoginScreen::_ouvrirRestaurationSuperAdmin() {
    // open() shows it without blocking; it deletes itself once closed.
    auto *dialogue = new DialogRestaurationSuperAdmin(_auth, this);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialogue, &QDialog::finished, this, [this, dialogue](int reponse) {
        // The next step opens its own dialogs: let this one finish closing first. The
        // account just checked goes with the restore, which checks it again as stored.
        const std::optional<int> compte = dialogue->compteVerifie();
        if (reponse == QDialog::Accepted && compte)
            QTimer::singleShot(0, this, [this, compte] { _choisirEtRestaurer(*compte); });
    });
    dialogue->open();
}

void LoginScreen::_choisirEtRestaurer(int superAdmin) {
    // The file dialog and the confirmation wait in nested event loops during which this screen may
    // be deleted, hence the checks after each.
    QPointer<LoginScreen> encore(this);
    const QString chemin = _choixFichier(this);
    if (!encore || chemin.isEmpty())
        return;
    const bool confirme = _confirmation(this);
    if (!encore || !confirme)
        return;
    // Without a backup service the restore fails at once with the default message.
    if (!_sauvegarde) {
        _finRestauration(false, std::nullopt);
        return;
    }
    // The service is watched too: if it is gone when the callback runs, no message is passed and
    // the default text is used.
    QPointer<SauvegardeService> service = _sauvegarde;
    _sauvegarde->restaurer(
        chemin,
        [encore, service](bool ok) {
            // Success takes the service's success message; failure takes its last message, which
            // may itself be absent.
            if (encore)
                encore->_finRestauration(
                    ok, !service ? std::nullopt
                        : ok     ? std::optional<QString>(service->messageRestaurationReussie())
                                 : service->dernierMessage());
        },
        superAdmin);
}

void LoginScreen::_finRestauration(bool ok, const std::optional<QString> &message) {
    // 8000 ms, so eight seconds on screen for either outcome.
    constexpr int kDuree = 8000;
    if (ok) {
        SnackBar::succes(this,
                         message.value_or(QStringLiteral("Restauration réussie. Redémarrez "
                                                         "l'application pour actualiser les "
                                                         "données.")),
                         kDuree);
        return;
    }
    // An empty message is treated like an absent one and replaced by the generic error.
    SnackBar::erreur(this,
                     message && !message->isEmpty()
                         ? *message
                         : QStringLiteral("Erreur lors de la restauration"),
                     kDuree);
}
