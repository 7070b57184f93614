/*
 * Changes the signed-in user's password through a dialog. The three fields are checked locally
 * first. The old and new passwords then go to `_auth.changerMotDePasse` through
 * `lancerAppelBloquant`, while the Modify button shows its spinner and Cancel is disabled. On
 * success the dialog emits `motDePasseModifie` with the service's message and closes as accepted.
 * On failure it shows that message in a snack bar over the window beneath it. `ouvrir` creates it,
 * and it deletes itself when closed.
 */
#include "dialog_changer_mot_de_passe.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/fermeture_au_clic_exterieur.h"
#include "core/widgets/snack_bar.h"
#include "screens/auth/appel_bloquant.h"
#include "services/acces/auth_service.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kRequis = QStringLiteral("Requis");

} // namespace

// The returned dialog is deleted on close. Focus goes to the old-password field only after
// `show()`, once the field is visible.
DialogChangerMotDePasse *DialogChangerMotDePasse::ouvrir(AuthService &auth, QWidget *parent) {
    auto *dialogue = new DialogChangerMotDePasse(auth, parent);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->show();
    dialogue->_ancien->edit()->setFocus();
    return dialogue;
}

DialogChangerMotDePasse::DialogChangerMotDePasse(AuthService &auth, QWidget *parent)
    : DialogCadre(parent), _auth(auth) {
    setObjectName(QStringLiteral("dialogChangerMotDePasse"));
    setWindowTitle(QStringLiteral("Changer mon mot de passe"));
    setFermeAuClicExterieur(true);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(12);
    // The dialog's size is fixed to the layout's size hint and follows it as that hint changes.
    col->setSizeConstraint(QLayout::SetFixedSize);

    col->addLayout(DialogCadre::enTete(QStringLiteral("Changer mon mot de passe"),
                                       QStringLiteral("lock_reset")));
    col->addSpacing(2);

    auto *formulaire = new QWidget;
    formulaire->setFixedWidth(380);
    auto *champs = new QVBoxLayout(formulaire);
    champs->setContentsMargins(0, 0, 0, 0);
    champs->setSpacing(12);
    const auto champ = [&](const QString &libelle, const char *nom) {
        auto *c = new ChampTexte(libelle, QStringLiteral("lock"));
        c->setObjectName(QString::fromLatin1(nom));
        champs->addWidget(c);
        // Enter submits; the saving flag keeps a second one from sending again.
        connect(c->edit(), &QLineEdit::returnPressed, this, &DialogChangerMotDePasse::_modifier);
        return c;
    };
    // The old password is always hidden, and has no eye.
    _ancien = champ(QStringLiteral("Ancien mot de passe"), "ancien");
    _ancien->edit()->setEchoMode(QLineEdit::Password);
    _nouveau = champ(QStringLiteral("Nouveau mot de passe"), "nouveau");
    _confirmation = champ(QStringLiteral("Confirmer le nouveau mot de passe"), "confirmation");
    // One show flag for both new-password fields: either eye shows or hides the two.
    for (ChampTexte *c : {_nouveau, _confirmation}) {
        c->setMotDePasse(true);
        // Relies on `ChampTexte` naming its eye action "oeil".
        QAction *oeil = c->findChild<QAction *>(QStringLiteral("oeil"));
        // The clicked eye has already toggled its own field; its new state is then applied to both
        // fields, so they never disagree.
        connect(oeil, &QAction::triggered, this, [this, c] { _setAfficher(c->texteVisible()); });
    }
    col->addWidget(formulaire);
    col->addSpacing(4);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    _boutonAnnuler = new QPushButton(QStringLiteral("Annuler"));
    _boutonAnnuler->setObjectName(QStringLiteral("annuler"));
    _boutonAnnuler->setProperty("variant", "text");
    _boutonModifier = new BusyButton(QStringLiteral("Modifier"));
    _boutonModifier->setObjectName(QStringLiteral("modifier"));
    _boutonModifier->setStyleSheet(QStringLiteral("font-weight: 700;"));
    // Enter belongs to the fields, not to a default button.
    _boutonAnnuler->setAutoDefault(false);
    _boutonModifier->setAutoDefault(false);
    actions->addWidget(_boutonAnnuler);
    actions->addWidget(_boutonModifier);
    col->addLayout(actions);

    connect(_boutonAnnuler, &QPushButton::clicked, this, [this] { _fermerApresTrace(false); });
    connect(_boutonModifier, &QPushButton::clicked, this, &DialogChangerMotDePasse::_modifier);
}

void DialogChangerMotDePasse::_setAfficher(bool afficher) {
    _nouveau->setTexteVisible(afficher);
    _confirmation->setTexteVisible(afficher);
}

bool DialogChangerMotDePasse::_verifier() {
    // Values are checked as typed: nothing is trimmed, spaces count.
    const QString nouveau = _nouveau->texte();
    const QString confirmation = _confirmation->texte();
    // Every field's error is set or cleared on each call, so all three show at once instead of
    // stopping at the first. Example: new "abc" and confirmation "abc" give only "Minimum 6
    // caractères" on the new field, and the method returns false.
    _ancien->setErreur(_ancien->texte().isEmpty() ? kRequis : QString());
    _nouveau->setErreur(nouveau.isEmpty()      ? kRequis
                        : nouveau.length() < 6 ? QStringLiteral("Minimum 6 caractères")
                                               : QString());
    _confirmation->setErreur(confirmation.isEmpty() ? kRequis
                             : confirmation != nouveau
                                 ? QStringLiteral("Les mots de passe ne correspondent pas")
                                 : QString());
    return _ancien->erreur().isEmpty() && _nouveau->erreur().isEmpty() &&
           _confirmation->erreur().isEmpty();
}

void DialogChangerMotDePasse::_setEnregistrement(bool enregistrement) {
    _enregistrement = enregistrement;
    // The spinner takes the place of the label.
    _boutonModifier->setBusy(enregistrement, QStringLiteral(""));
    _boutonAnnuler->setEnabled(!enregistrement);
}

void DialogChangerMotDePasse::_modifier() {
    // A second Enter or click while a change is being sent does nothing.
    if (_enregistrement || !_verifier())
        return;
    _setEnregistrement(true);
    // The texts are copied before the call, so edits made meanwhile do not change what is sent.
    const QString ancien = _ancien->texte();
    const QString nouveau = _nouveau->texte();
    lancerAppelBloquant(
        this, [this, ancien, nouveau] { return _auth.changerMotDePasse(ancien, nouveau); },
        [this](const Resultat &r) {
            // Cleared before anything else, so Cancel and Modify work again whatever the outcome,
            // even if the dialog was dismissed.
            _setEnregistrement(false);
            // Dismissed meanwhile: the change is made, but nothing is shown.
            if (!isVisible())
                return;
            if (r.success) {
                // Emitted before the close, while the dialog still exists.
                emit motDePasseModifie(r.message);
                _fermerApresTrace(true);
            } else {
                SnackBar::erreur(_hoteMessages(), r.message);
            }
        });
}

void DialogChangerMotDePasse::_fermerApresTrace(bool accepte) {
    // Focus is dropped from whichever field holds it before the close.
    if (QWidget *focus = focusWidget())
        focus->clearFocus();
    // Deferred to the event loop, so the current click or callback returns before the dialog
    // closes and, being delete-on-close, is deleted.
    QTimer::singleShot(0, this, accepte ? &QDialog::accept : &QDialog::reject);
}

// The parent's top-level window when there is a parent, otherwise the dialog itself.
QWidget *DialogChangerMotDePasse::_hoteMessages() {
    // The messages belong to the screen under the dialog, like every other message.
    return parentWidget() ? parentWidget()->window() : this;
}
