/*
 * Asks for a super-admin's user name and password and checks them with AuthService. Return in the
 * name field moves focus to the password; Return there or a click on Valider runs _valider, which
 * allows one blocking check at a time. A success keeps the value the service returned in _compte
 * and accepts the dialog. A refusal shows the service's message, or a default one, under the
 * fields.
 */
#include "dialog_restauration_super_admin.h"

#include "appel_bloquant.h"
#include "core/widgets/champ_texte.h"
#include "services/acces/auth_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialogRestaurationSuperAdmin::DialogRestaurationSuperAdmin(AuthService &auth, QWidget *parent)
    : DialogCadre(parent), _auth(auth) {
    setWindowTitle(QStringLiteral("Restauration Super-Admin"));
    setFixedWidth(340);
    setModal(true);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(10);

    col->addWidget(DialogCadre::titre(QStringLiteral("Restauration Super-Admin")));

    _login = new ChampTexte(QStringLiteral("Nom d'utilisateur"), QStringLiteral("person"));
    _login->setObjectName(QStringLiteral("login"));
    col->addWidget(_login);
    _motDePasse = new ChampTexte(QStringLiteral("Mot de passe"), QStringLiteral("lock"));
    _motDePasse->setObjectName(QStringLiteral("motDePasse"));
    _motDePasse->edit()->setEchoMode(QLineEdit::Password);
    col->addWidget(_motDePasse);

    // Kept even while empty: the message never moves the fields.
    _erreur = new QLabel;
    _erreur->setObjectName(QStringLiteral("erreur"));
    _erreur->setProperty("role", "fieldError");
    _erreur->setWordWrap(true);
    // Polishing first applies the fieldError style, so the two-line height is measured in the font
    // the message will use.
    _erreur->ensurePolished();
    _erreur->setMinimumHeight(2 * _erreur->fontMetrics().lineSpacing());
    _erreur->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    col->addWidget(_erreur);
    col->addSpacing(6);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *annuler = new QPushButton(QStringLiteral("Annuler"));
    annuler->setObjectName(QStringLiteral("annuler"));
    annuler->setProperty("variant", "text");
    _boutonValider = new QPushButton(QStringLiteral("Valider"));
    _boutonValider->setObjectName(QStringLiteral("valider"));
    // Enter is handled by the fields themselves.
    annuler->setAutoDefault(false);
    _boutonValider->setAutoDefault(false);
    actions->addWidget(annuler);
    actions->addWidget(_boutonValider);
    col->addLayout(actions);

    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(_boutonValider, &QPushButton::clicked, this, &DialogRestaurationSuperAdmin::_valider);
    // Return in the name field only moves on to the password; it never submits.
    connect(_login->edit(), &QLineEdit::returnPressed, _motDePasse->edit(),
            qOverload<>(&QWidget::setFocus));
    connect(_motDePasse->edit(), &QLineEdit::returnPressed, this,
            &DialogRestaurationSuperAdmin::_valider);
}

void DialogRestaurationSuperAdmin::_valider() {
    // Each refused check counts towards the account's lock: a second Enter must not
    // send the same credentials again.
    if (_verification)
        return;
    _verification = true;
    // The button stays disabled until the answer arrives, matching the _verification guard above.
    _boutonValider->setEnabled(false);
    // The name is trimmed, but the password is sent exactly as typed, spaces included.
    const QString login = _login->texte().trimmed();
    const QString motDePasse = _motDePasse->texte();
    lancerAppelBloquant(
        this, [this, login, motDePasse] { return _auth.verifierSuperAdmin(login, motDePasse); },
        [this](std::optional<int> compte) {
            // Reset on every answer, so after a refusal the reader can correct the fields and try
            // again at once.
            _verification = false;
            _boutonValider->setEnabled(true);
            if (compte) {
                // The value the service returned, kept for the caller to read after accept.
                _compte = compte;
                accept();
                return;
            }
            // The service's words when the account is locked; otherwise the usual refusal.
            const QString message = _auth.dernierMessageSuperAdmin();
            // An empty message from the service selects the default refusal text.
            _erreur->setText(message.isEmpty()
                                 ? QStringLiteral("Identifiants incorrects ou compte non "
                                                  "Super-Admin")
                                 : message);
        });
}
