/*
 * Keeps the user on a centred card until a personal password is stored: two password fields, an
 * error box and a busy button. A click runs _valider, which checks both fields with the static
 * verifiers, marks each field's error, and only when both pass hands the trimmed new password to
 * AuthService. _chargement blocks a second submission while one runs; on failure the button is
 * released and the service's message fills the error box.
 */
#include "forcer_changement_mdp_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/champ_texte.h"
#include "services/acces/auth_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

ForcerChangementMdpScreen::ForcerChangementMdpScreen(AuthService &auth,
                                                     const QString &motDePasseSecours,
                                                     QWidget *parent)
    : QWidget(parent), _auth(auth), _secours(motDePasseSecours) {
    setProperty("page", true);
    const AppTheme &t = AppTheme::current();

    auto *carte = new QFrame;
    carte->setProperty("card", true);
    carte->setMaximumWidth(420);
    auto *col = new QVBoxLayout(carte);
    col->setContentsMargins(28, 28, 28, 28);
    col->setSpacing(10);

    auto *badge = new QLabel;
    badge->setFixedSize(72, 72);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(MaterialIcons::pixmap(QStringLiteral("lock"), t.accent, 36));
    QColor fond = t.primary;
    // The badge background is the primary colour made translucent, more opaque on a dark theme (70
    // of 255) than on a light one (28); HexArgb keeps that alpha in the style sheet text.
    fond.setAlpha(t.isDark ? 70 : 28);
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 36px;").arg(fond.name(QColor::HexArgb)));
    col->addWidget(badge, 0, Qt::AlignHCenter);

    auto *titre = new QLabel(QStringLiteral("Définir votre mot de passe"));
    titre->setProperty("role", "title");
    titre->setAlignment(Qt::AlignCenter);
    col->addWidget(titre);
    auto *texte = new QLabel(QStringLiteral("Pour des raisons de sécurité, vous devez choisir\nun "
                                            "mot de passe personnel avant de continuer."));
    texte->setProperty("role", "subtitle");
    texte->setAlignment(Qt::AlignCenter);
    col->addWidget(texte);
    col->addSpacing(8);

    _nouveau = new ChampTexte(QStringLiteral("Nouveau mot de passe"), QString());
    _nouveau->setPlaceholder(QStringLiteral("Minimum 6 caractères"));
    _nouveau->setMotDePasse(true);
    _nouveau->setObjectName(QStringLiteral("nouveau"));
    col->addWidget(_nouveau);
    _confirmation = new ChampTexte(QStringLiteral("Confirmer le mot de passe"), QString());
    _confirmation->setPlaceholder(QStringLiteral("Répétez le mot de passe"));
    _confirmation->setMotDePasse(true);
    _confirmation->setObjectName(QStringLiteral("confirmation"));
    col->addWidget(_confirmation);

    _boiteErreur = new QFrame;
    _boiteErreur->setProperty("tone", "error");
    auto *ligneErreur = new QHBoxLayout(_boiteErreur);
    auto *iconeErreur = new QLabel;
    iconeErreur->setPixmap(MaterialIcons::pixmap(QStringLiteral("error_outline"), t.error, 20));
    _texteErreur = new QLabel;
    _texteErreur->setWordWrap(true);
    ligneErreur->addWidget(iconeErreur);
    ligneErreur->addWidget(_texteErreur, 1);
    // Hidden until afficherErreur receives a non-empty message.
    _boiteErreur->hide();
    col->addWidget(_boiteErreur);

    _bouton = new BusyButton(QStringLiteral("Enregistrer et continuer"));
    _bouton->setObjectName(QStringLiteral("valider"));
    col->addSpacing(6);
    col->addWidget(_bouton);
    connect(_bouton, &QPushButton::clicked, this, &ForcerChangementMdpScreen::_valider);

    auto *contenu = new QWidget;
    auto *centre = new QVBoxLayout(contenu);
    centre->addStretch();
    centre->addWidget(carte, 0, Qt::AlignHCenter);
    centre->addStretch();
    auto *defilement = new QScrollArea;
    defilement->setWidgetResizable(true);
    defilement->setWidget(contenu);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(16, 16, 16, 16);
    racine->addWidget(defilement);

    // Focus is given on the next turn of the event loop; the edit is the context object, so the
    // call is dropped if the edit is destroyed first.
    QTimer::singleShot(0, _nouveau->edit(), [e = _nouveau->edit()] { e->setFocus(); });
}

QString ForcerChangementMdpScreen::verifierNouveau(const QString &texte,
                                                   const QString &motDePasseSecours) {
    // Trimmed before every check, so "  abc  " counts as 3 characters and is refused as too short.
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Champ requis");
    if (t.size() < 6)
        return QStringLiteral("Minimum 6 caractères");
    // Case-insensitive: with a fallback password "Secret1", typing "secret1" is refused.
    if (t.toLower() == motDePasseSecours.toLower())
        return QStringLiteral("Ce mot de passe est trop simple");
    return QString();
}

QString ForcerChangementMdpScreen::verifierConfirmation(const QString &confirmation,
                                                        const QString &nouveau) {
    const QString c = confirmation.trimmed();
    if (c.isEmpty())
        return QStringLiteral("Champ requis");
    // Both sides are trimmed, so "abcdef " confirms "abcdef".
    if (c != nouveau.trimmed())
        return QStringLiteral("Les mots de passe ne correspondent pas");
    return QString();
}

void ForcerChangementMdpScreen::afficherErreur(const QString &message) {
    _texteErreur->setText(message);
    // An empty message both clears and hides the box.
    _boiteErreur->setVisible(!message.isEmpty());
}

void ForcerChangementMdpScreen::_valider() {
    if (_chargement)
        return;
    // Both checks run before returning so both fields show their messages at once.
    const QString erreurNouveau = verifierNouveau(_nouveau->texte(), _secours);
    const QString erreurConfirmation =
        verifierConfirmation(_confirmation->texte(), _nouveau->texte());
    _nouveau->setErreur(erreurNouveau);
    _confirmation->setErreur(erreurConfirmation);
    if (!erreurNouveau.isEmpty() || !erreurConfirmation.isEmpty())
        return;
    _chargement = true;
    afficherErreur(QString());
    _bouton->setBusy(true, QString());
    // Watches whether this screen still exists after the call, since on success the root may
    // replace and delete it.
    QPointer<ForcerChangementMdpScreen> encore(this);
    // On success the service notifies and the root replaces this screen.
    const Resultat r = _auth.forcerChangementMdp(_nouveau->texte().trimmed());
    // Only a failure on a screen still alive gets the button back and the message shown.
    if (!encore || r.success)
        return;
    _chargement = false;
    _bouton->setBusy(false);
    afficherErreur(r.message);
}
