/*
 * Builds the shared frame of the supplier input dialogs and runs their action. The constructor
 * lays out the icon and title line, the body layout that subclasses fill through corps(), then the
 * cancel and confirm buttons. A confirm click reaches the subclass's valider() only while the
 * button is not busy. valider() then calls executer(), which keeps the button busy while the
 * action runs and closes the dialog or reports the failure, depending on the result.
 */
#include "screens/fournisseur/dialog_action.h"

#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/widgets/bouton_plein.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/snack_bar.h"
#include "screens/fournisseur/elements_fournisseur.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DialogAction::DialogAction(const QString &titre, const QString &icone, const QColor &couleur,
                           const QString &libelleValider, int largeur, QWidget *parent)
    : QDialog(parent), _corps(new QVBoxLayout), _valider(new BusyButton(libelleValider)) {
    setWindowTitle(titre);
    setMinimumWidth(largeur);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(20, 18, 20, 16);
    racine->setSpacing(12);
    auto *entete = new QHBoxLayout;
    auto *i = new QLabel;
    // The hue in the shade that stands out on the dialog in either theme.
    SuiviTheme::image(i, [=](const AppTheme &t) {
        return MaterialIcons::pixmap(icone, Contraste::encre(t, couleur, Contraste::kIcone), 22);
    });
    auto *t = new QLabel(titre);
    t->setObjectName(u"titreDialogue"_s);
    t->setStyleSheet(u"font-size: 16px; font-weight: bold;"_s);
    entete->addWidget(i);
    entete->addWidget(t, 1);
    racine->addLayout(entete);
    _corps->setSpacing(10);
    racine->addLayout(_corps);
    racine->addStretch();

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *annuler = new QPushButton(u"Annuler"_s);
    annuler->setObjectName(u"annuler"_s);
    _valider->setObjectName(u"valider"_s);
    _valider->setDefault(true);
    BoutonPlein::teinter(
        _valider, couleur,
        u"border: none; border-radius: 6px; padding: 7px 16px; font-weight: bold;"_s);
    boutons->addWidget(annuler);
    boutons->addWidget(_valider);
    racine->addLayout(boutons);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    // A click that arrives while the action is still running is dropped here, so one confirmation
    // starts the action only once.
    connect(_valider, &QPushButton::clicked, this, [this] {
        if (!_valider->isBusy())
            valider();
    });
}

void DialogAction::executer(const std::function<bool()> &action, const QString &erreur,
                            int dureeMs) {
    _valider->setBusy(true);
    // The action may end up deleting this dialog. The guard turns null in that case, and nothing
    // below may then touch the dialog's members.
    QPointer<DialogAction> moi(this);
    const bool ok = action();
    if (!moi)
        return;
    _valider->setBusy(false);
    // On failure the fields keep what was typed, so the user can try again. The message is
    // raisonEchec's answer when it is non-empty, otherwise `erreur`.
    if (ok)
        accept();
    else
        SnackBar::erreur(this, ElementsFournisseur::messageEchec(raisonEchec, erreur), dureeMs);
}
