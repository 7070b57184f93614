/*
 * Builds a frameless sheet for one user account. The constructor lays out a rounded frame with a
 * small bar, a title row with a close button, the scrolling form from construireFormulaire, a
 * hidden message label and the Annuler and save buttons. Choosing a role goes through choisirRole,
 * which resets the permission tree to that role's defaults and refills the register list. A click
 * on save runs _sauvegarder: verifier marks each field, _construire merges the form into the
 * loaded account, and onSave runs to completion before the sheet accepts or shows the failure. The
 * first showEvent places the sheet against the parent window's bottom edge and focuses the name
 * field.
 */
#include "dialog_utilisateur.h"

#include "arbre_permissions.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/choix_libelle.h"
#include "core/widgets/interrupteur.h"
#include "services/acces/permissions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Two widgets share the row with equal stretch, and both are aligned to the top, so a taller one
// neither stretches nor recentres its neighbour.
QHBoxLayout *rangee(QWidget *a, QWidget *b) {
    auto *l = new QHBoxLayout;
    l->setSpacing(12);
    l->addWidget(a, 1, Qt::AlignTop);
    l->addWidget(b, 1, Qt::AlignTop);
    return l;
}

// The list is taken by value and returned sorted, so comparing trie(a) with trie(b) ignores order:
// {3,1} equals {1,3}. Duplicates are kept, so {1,1,3} still differs from {1,3}.
QList<int> trie(QList<int> codes) {
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace

// _roleCourant and _caisseId are set in the initialiser list because construireFormulaire reads
// both. A new account starts as a cashier with no register.
DialogUtilisateur::DialogUtilisateur(const std::optional<Utilisateur> &utilisateur,
                                     const QList<Caisse> &caisses, bool gereDroits,
                                     Enregistrement onSave, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), _utilisateur(utilisateur),
      _caisses(caisses), _gereDroits(gereDroits), _onSave(std::move(onSave)),
      _roleCourant(utilisateur ? utilisateur->role : RoleUtilisateur::caissier),
      _caisseId(utilisateur ? utilisateur->caisseId : std::nullopt) {
    const AppTheme &t = AppTheme::current();
    const QString titre = utilisateur ? u"Modifier l'utilisateur"_s : u"Nouvel utilisateur"_s;
    setWindowTitle(titre);
    setObjectName(u"DialogUtilisateur"_s);
    // Together with the frameless hint, this leaves the area outside the frame's rounded top
    // corners see-through.
    setAttribute(Qt::WA_TranslucentBackground);

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    auto *feuille = new QFrame(this);
    feuille->setObjectName(u"feuille"_s);
    // With no bottom border and only the top corners rounded, the frame reads as a sheet resting
    // on the window's bottom edge, which is where placer puts it.
    feuille->setStyleSheet(
        u"QFrame#feuille { background: %1; border: 1px solid %2; "
        "border-bottom: none; border-top-left-radius: 16px; "
        "border-top-right-radius: 16px; }"_s.arg(t.surface.name(), t.border.name()));
    racine->addWidget(feuille);
    auto *col = new QVBoxLayout(feuille);
    col->setContentsMargins(0, 8, 0, 12);
    col->setSpacing(0);

    auto *poignee = new QFrame(feuille);
    poignee->setFixedSize(40, 4);
    poignee->setStyleSheet(u"background: %1; border-radius: 2px;"_s.arg(t.textMuted.name()));
    col->addWidget(poignee, 0, Qt::AlignHCenter);

    auto *entete = new QHBoxLayout;
    entete->setContentsMargins(24, 8, 12, 8);
    auto *libelle = new QLabel(titre, feuille);
    libelle->setStyleSheet(u"font-size: 17px; font-weight: 700;"_s);
    auto *fermer = new QToolButton(feuille);
    fermer->setObjectName(u"fermer"_s);
    fermer->setIcon(MaterialIcons::icone(u"close"_s, t.textMuted, 22));
    fermer->setToolTip(u"Fermer"_s);
    connect(fermer, &QToolButton::clicked, this, &QDialog::reject);
    entete->addWidget(libelle, 1);
    entete->addWidget(fermer);
    col->addLayout(entete);

    auto *defile = new QScrollArea(feuille);
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    // The form must be built before _message and _enregistrer exist, and nothing in
    // construireFormulaire touches either of them.
    defile->setWidget(construireFormulaire());
    col->addWidget(defile, 1);

    _message = new QLabel(feuille);
    _message->setObjectName(u"message"_s);
    _message->setProperty("role", "fieldError");
    _message->setWordWrap(true);
    _message->setContentsMargins(24, 6, 24, 0);
    _message->hide();
    col->addWidget(_message);

    auto *pied = new QHBoxLayout;
    pied->setContentsMargins(24, 10, 24, 0);
    pied->addStretch(1);
    auto *annuler = new QPushButton(u"Annuler"_s, feuille);
    annuler->setObjectName(u"annuler"_s);
    annuler->setProperty("variant", "text");
    // With auto-default off on both buttons, neither becomes the dialog's default, so pressing
    // Return in a field neither cancels nor saves.
    annuler->setAutoDefault(false);
    _enregistrer =
        new BusyButton(utilisateur ? u"Enregistrer"_s : u"Créer le compte"_s, QIcon(), feuille);
    _enregistrer->setObjectName(u"enregistrer"_s);
    _enregistrer->setAutoDefault(false);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(_enregistrer, &QPushButton::clicked, this, &DialogUtilisateur::_sauvegarder);
    pied->addWidget(annuler);
    pied->addWidget(_enregistrer);
    col->addLayout(pied);
}

QWidget *DialogUtilisateur::construireFormulaire() {
    auto *corps = new QWidget;
    auto *col = new QVBoxLayout(corps);
    col->setContentsMargins(24, 4, 24, 8);
    col->setSpacing(14);

    _nom = new ChampTexte(u"Nom et Prénom *"_s, u"person"_s, corps);
    _nom->setObjectName(u"nom"_s);
    _nom->edit()->setMaxLength(100);
    col->addWidget(_nom);

    _login = new ChampTexte(u"Identifiant *"_s, u"badge"_s, corps);
    _login->setObjectName(u"login"_s);
    _login->edit()->setMaxLength(100);
    _login->edit()->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    _role = new QComboBox(corps);
    _role->setObjectName(u"role"_s);
    // Each item stores its role as an int. The index chosen is the role's position in
    // allRolesUtilisateur, which matches the order the items were added. A role missing from that
    // list gives -1, and then nothing is selected.
    for (RoleUtilisateur r : allRolesUtilisateur())
        _role->addItem(roleUtilisateurLabel(r), static_cast<int>(r));
    _role->setCurrentIndex(static_cast<int>(allRolesUtilisateur().indexOf(_roleCourant)));
    // Only an administrator changes an existing account's role.
    _role->setEnabled(_gereDroits || !_utilisateur);
    // activated fires only when the user makes a choice, not on the setCurrentIndex above, so
    // opening an existing account never resets its permission tree.
    connect(_role, &QComboBox::activated, this, [this](int i) {
        choisirRole(static_cast<RoleUtilisateur>(_role->itemData(i).toInt()));
    });
    col->addLayout(rangee(_login, choixLibelle(u"Fonction principale"_s, _role, corps)));

    _caisse = new QComboBox(corps);
    _caisse->setObjectName(u"caisse"_s);
    _caisse->setPlaceholderText(u"Choisir une caisse"_s);
    _erreurCaisse = new QLabel;
    _blocCaisse = choixLibelle(u"Caisse *"_s, _caisse, corps, _erreurCaisse);
    // The chosen id stays in _caisseId even after the role moves away from cashier, so switching
    // back reselects the same register.
    connect(_caisse, &QComboBox::activated, this, [this](int i) {
        _caisseId = _caisse->itemData(i).toInt();
        _erreurCaisse->hide();
    });
    // Requires both _caisse and _blocCaisse, which exist by this point.
    remplirCaisses();
    col->addWidget(_blocCaisse);

    // The tree shows the role's defaults unless an existing account has a non-empty stored list.
    // An empty stored list therefore shows the defaults, although _construire may still keep the
    // stored one.
    QList<int> permissions = Permissions::permissionsDefautRole(_roleCourant);
    if (_utilisateur && !_utilisateur->permissions.isEmpty())
        permissions = _utilisateur->permissions;
    _arbre = new ArbrePermissions(permissions, corps);
    _arbre->setModifiable(_gereDroits);
    col->addWidget(_arbre);

    // On an edit the password may be left empty. verifier then skips both password checks, and
    // _sauvegarder sends no password.
    _mdp = new ChampTexte(_utilisateur ? u"Nouveau mot de passe (laisser vide)"_s
                                       : u"Mot de passe *"_s,
                          u"lock"_s, corps);
    _mdp->setObjectName(u"mdp"_s);
    _confirmation = new ChampTexte(_utilisateur ? u"Confirmer nouveau mot de passe"_s
                                                : u"Confirmer mot de passe *"_s,
                                   u"lock"_s, corps);
    _confirmation->setObjectName(u"confirmation"_s);
    for (ChampTexte *c : {_mdp, _confirmation}) {
        c->setMotDePasse(true);
        c->edit()->setMaxLength(128);
    }
    col->addLayout(rangee(_mdp, _confirmation));

    auto *ligneActif = new QHBoxLayout;
    auto *libelleActif = new QLabel(u"Actif"_s, corps);
    libelleActif->setStyleSheet(u"font-weight: 600;"_s);
    _actif = new Interrupteur(corps);
    _actif->setObjectName(u"actif"_s);
    _actif->setAccessibleName(u"Actif"_s);
    _actif->setCouleur(QColor(0x27AE60));
    _actif->setChecked(_utilisateur ? _utilisateur->actif : true);
    ligneActif->addWidget(libelleActif);
    ligneActif->addStretch(1);
    ligneActif->addWidget(_actif);
    col->addLayout(ligneActif);
    col->addStretch(1);

    // nomComplet() is also the reference text _construire compares against to decide whether the
    // name was changed.
    if (_utilisateur) {
        _nom->setTexte(_utilisateur->nomComplet());
        _login->setTexte(_utilisateur->login);
    }
    return corps;
}

// Only active registers are listed, plus the account's current one even if it is inactive, so an
// edit does not lose it. If the id is not in the list, findData gives -1 and the placeholder
// shows. The block is visible only for a cashier.
void DialogUtilisateur::remplirCaisses() {
    _caisse->clear();
    for (const Caisse &c : std::as_const(_caisses))
        if (c.actif || (_caisseId && c.id == *_caisseId))
            _caisse->addItem(c.nom, c.id);
    _caisse->setCurrentIndex(_caisseId ? _caisse->findData(*_caisseId) : -1);
    _blocCaisse->setVisible(_roleCourant == RoleUtilisateur::caissier);
}

// Also called when a new account's role changes without gereDroits, since the combo is then
// enabled.
void DialogUtilisateur::choisirRole(RoleUtilisateur role) {
    _roleCourant = role;
    // A role's defaults replace whatever was set by hand.
    _arbre->setPermissions(Permissions::permissionsDefautRole(role));
    remplirCaisses();
}

// Like message(), this returns the text only while the label is visible.
QString DialogUtilisateur::erreurCaisse() const {
    return _erreurCaisse->isHidden() ? QString() : _erreurCaisse->text();
}

QString DialogUtilisateur::message() const {
    return _message->isHidden() ? QString() : _message->text();
}

// Every check runs even after one fails, so all errors appear at once. controle sets or clears
// each field's error and folds the result into ok. For a login, "  " gives "Requis" and "ab" gives
// "3 caractères minimum".
bool DialogUtilisateur::verifier() {
    bool ok = true;
    const auto controle = [&ok](ChampTexte *champ, const QString &erreur) {
        champ->setErreur(erreur);
        ok = ok && erreur.isEmpty();
    };
    controle(_nom, _nom->texte().trimmed().isEmpty() ? u"Requis"_s : QString());
    const QString login = _login->texte().trimmed();
    controle(_login, login.isEmpty()    ? u"Requis"_s
                     : login.size() < 3 ? u"3 caractères minimum"_s
                                        : QString());
    // The register error text is set on each call but shown only for a cashier with no selection.
    const bool sansCaisse =
        _roleCourant == RoleUtilisateur::caissier && _caisse->currentIndex() < 0;
    _erreurCaisse->setText(u"Caisse requise pour un caissier"_s);
    _erreurCaisse->setVisible(sansCaisse);
    ok = ok && !sansCaisse;
    // Lengths and the comparison take the texts as typed.
    const QString mdp = _mdp->texte();
    // A password is required for a new account. On an edit it is checked only once something is
    // typed: "12345" fails at 5 characters, while an empty one passes both checks whatever the
    // confirmation holds.
    const bool exige = !_utilisateur || !mdp.isEmpty();
    controle(_mdp, exige && mdp.size() < 6 ? u"6 caractères minimum"_s : QString());
    controle(_confirmation, exige && _confirmation->texte() != mdp
                                ? u"Les mots de passe ne correspondent pas"_s
                                : QString());
    return ok;
}

Utilisateur DialogUtilisateur::_construire() const {
    // An edit starts from the account as loaded and takes only what the user changed: a field
    // left alone may have been changed meanwhile on another workstation.
    Utilisateur u = _utilisateur.value_or(Utilisateur{});
    // The untrimmed text is compared with nomComplet(), so "  X" against a stored "X" counts as a
    // change. The trimmed name then goes into nom and prenom is cleared, because the form has a
    // single name field.
    if (!_utilisateur || _nom->texte() != _utilisateur->nomComplet()) {
        u.nom = _nom->texte().trimmed();
        u.prenom = QString();
    }
    if (!_utilisateur || _login->texte() != _utilisateur->login)
        u.login = _login->texte().trimmed();
    u.role = _roleCourant;
    u.actif = _actif->isChecked();
    // Whoever may not change rights leaves the stored list as it is, even an empty one; the
    // same rights in another order are no change.
    const QList<int> arbre = _arbre->permissions();
    // A new account always takes the tree. An edit takes it only when gereDroits is set and the
    // sorted lists differ.
    if ((_gereDroits || !_utilisateur) && (!_utilisateur || trie(arbre) != trie(u.permissions)))
        u.permissions = arbre;
    // A cashier gets the last register chosen, or the loaded one. Another role clears the register
    // for a new account or after a role change. An edit that keeps a non-cashier role keeps
    // whatever is stored.
    if (_roleCourant == RoleUtilisateur::caissier)
        u.caisseId = _caisseId;
    else if (!_utilisateur || _utilisateur->role != _roleCourant)
        u.caisseId = std::nullopt;
    return u;
}

void DialogUtilisateur::_sauvegarder() {
    if (_enregistrer->isBusy() || !verifier())
        return;
    _message->hide();
    _enregistrer->setBusy(true, u""_s);
    // The password sent is trimmed, and an empty one becomes std::nullopt.
    const QString mdp = _mdp->texte().trimmed();
    // onSave may destroy the sheet. If it does, the pointer is null afterwards and no member is
    // touched.
    QPointer<DialogUtilisateur> moi(this);
    const Resultat r = _onSave(_utilisateur.value_or(Utilisateur{}), _construire(),
                               mdp.isEmpty() ? std::nullopt : std::optional<QString>(mdp));
    if (!moi)
        return;
    _enregistrer->setBusy(false);
    if (r.success) {
        accept();
        return;
    }
    // The sheet stays open with what was typed, so nothing is lost.
    _message->setText(r.message.isEmpty() ? u"Erreur lors de l'enregistrement"_s : r.message);
    _message->show();
}

void DialogUtilisateur::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Placement waits for the first show and happens only once, so later shows keep the position
    // and the focus the user left.
    if (!_place) {
        _place = true;
        placer();
        _nom->edit()->setFocus();
    }
}

void DialogUtilisateur::placer() {
    // A sheet along the bottom edge of the window, centred.
    QWidget *fenetre = parentWidget() ? parentWidget()->window() : nullptr;
    if (!fenetre)
        return;
    // Example: a 1000×800 window at (100,50) gives width 720 and height qRound(736.0)=736. Then x
    // is 100+(1000−720)/2=240 and y is 849+1−736=114, so the sheet's bottom meets the window's
    // bottom.
    const QRect zone(fenetre->mapToGlobal(QPoint(0, 0)), fenetre->size());
    const int largeur = qMin(zone.width(), 720);
    // A window narrower than 720 gets a sheet as wide as itself, placed flush with its left edge.
    // Without a parent window the geometry is left as Qt set it.
    const int hauteur = qRound(zone.height() * 0.92);
    setGeometry(zone.x() + (zone.width() - largeur) / 2, zone.bottom() + 1 - hauteur, largeur,
                hauteur);
}
