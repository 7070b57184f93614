/*
 * Draws the round avatar button and, on a click, opens a pop-up with two choices: change one's own
 * password, or sign out. The constructor builds the themed menu once and wires each choice to its
 * public method, so callers may also run them directly. While a sign-out is under way, both
 * choices do nothing. When a backup service is present and available locally, the sign-out first
 * runs the automatic backup and signs out from its callback whatever the outcome. Messages for the
 * user go to the window through a guarded pointer.
 */
#include "user_menu_button.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/snack_bar.h"
#include "dialog_changer_mot_de_passe.h"
#include "services/acces/auth_service.h"
#include "services/donnees/sauvegarde_service.h"

#include <QFocusEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace {
// Diameter of the drawn disc in pixels; the size hint and the focus ring are both derived from it.
constexpr int kDiametre = 32;
}

UserMenuButton::UserMenuButton(const ServicesPartages &services, QWidget *parent)
    : QAbstractButton(parent), _services(services), _menu(new QMenu(this)) {
    setObjectName(QStringLiteral("menuUtilisateur"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);

    const AppTheme &t = AppTheme::current();
    _menu->setStyleSheet(
        QStringLiteral("QMenu { padding: 6px 0px; border-radius: 6px; }"
                       "QMenu::item { padding: 9px 24px 9px 20px; }"
                       "QMenu::icon { padding-left: 14px; }"
                       "QMenu::separator { height: 1px; background: %1; margin: 4px 0px; }")
            .arg(t.border.name()));
    // The separator's colour comes from the theme's border colour and is set once, at
    // construction.
    QAction *changer = _menu->addAction(MaterialIcons::icone(QStringLiteral("lock_reset"), t.text),
                                        QStringLiteral("Changer mot de passe"));
    changer->setObjectName(QStringLiteral("changer_mdp"));
    _menu->addSeparator();
    QAction *sortir = _menu->addAction(MaterialIcons::icone(QStringLiteral("logout"), t.text),
                                       QStringLiteral("Déconnexion"));
    sortir->setObjectName(QStringLiteral("deconnexion"));
    connect(changer, &QAction::triggered, this, &UserMenuButton::ouvrirChangementMdp);
    connect(sortir, &QAction::triggered, this, &UserMenuButton::deconnecter);
    // A click only opens the pop-up; the actions themselves are reached through the menu's
    // triggered signals.
    connect(this, &QAbstractButton::clicked, this, &UserMenuButton::_afficherMenu);
}

QSize UserMenuButton::sizeHint() const {
    // An 8-pixel margin around the 32-pixel disc gives 40×40. That leaves room for the focus ring,
    // which is 3 pixels wider on each side (38 pixels).
    return {kDiametre + 8, kDiametre + 8};
}

void UserMenuButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor or_ = AppTheme::current().secondary;
    // Hovered or pressed, the disc is drawn 12% lighter.
    if (underMouse() || isDown())
        or_ = or_.lighter(112);
    const QRectF disque((width() - kDiametre) / 2.0, (height() - kDiametre) / 2.0, kDiametre,
                        kDiametre);
    p.setPen(Qt::NoPen);
    p.setBrush(or_);
    p.drawEllipse(disque);
    const QPixmap personne = MaterialIcons::pixmap(QStringLiteral("person"), Qt::white, 20);
    // The 20-pixel icon is moved back by half its size (10, 10) so that it sits on the disc's
    // centre.
    p.drawPixmap(disque.center() - QPointF(10, 10), personne);
    if (_focusClavier && hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawEllipse(disque.adjusted(-3, -3, 3, 3));
    }
}

void UserMenuButton::focusInEvent(QFocusEvent *event) {
    QAbstractButton::focusInEvent(event);
    // The focus ring is for keyboard users only.
    _focusClavier =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
}

void UserMenuButton::_afficherMenu() {
    // Right-aligned under the avatar, so that it stays inside the window.
    const QSize taille = _menu->sizeHint();
    // The menu's left edge is placed at the button's width minus the menu's width, so both right
    // edges line up; it sits 4 pixels below the button.
    _menu->popup(mapToGlobal(QPoint(width() - taille.width(), height() + 4)));
}

void UserMenuButton::ouvrirChangementMdp() {
    if (_deconnexionEnCours)
        return;
    // The dialog opens even when the announcement is off; the flag only decides whether its
    // success signal is listened to.
    auto *dialogue = DialogChangerMotDePasse::ouvrir(*_services.auth, window());
    if (!_annonceChangementMdp)
        return;
    QPointer<QWidget> fenetre = window();
    connect(dialogue, &DialogChangerMotDePasse::motDePasseModifie, this,
            [fenetre](const QString &message) {
                // The window may already be gone when the signal fires (for example after a
                // sign-out); then no message is shown.
                if (fenetre)
                    SnackBar::succes(fenetre, message);
            });
}

void UserMenuButton::deconnecter() {
    // A second choice while the backup runs changes nothing: one sign-out is under way.
    if (_deconnexionEnCours)
        return;
    // Set before any other step, so a second trigger during the asynchronous backup returns at
    // once.
    _deconnexionEnCours = true;
    AuthService *auth = _services.auth;
    SauvegardeService *sauvegarde = _services.sauvegarde;
    // With no backup service, or none available locally, there is nothing to back up and the
    // sign-out happens at once.
    if (!sauvegarde || !sauvegarde->estDisponibleLocalement()) {
        auth->deconnecter();
        return;
    }
    // The message goes to the window, which outlives this screen and shows the sign-in.
    QPointer<QWidget> fenetre = window();
    sauvegarde->sauvegarderAuto([auth, sauvegarde, fenetre](bool ok) {
        if (!ok && fenetre)
            SnackBar::erreur(fenetre, QStringLiteral("La sauvegarde automatique a échoué : ") +
                                          sauvegarde->dernierMessage().value_or(
                                              QStringLiteral("erreur inconnue")));
        // Runs after the snack bar whether the backup succeeded or failed.
        auth->deconnecter();
    });
}
