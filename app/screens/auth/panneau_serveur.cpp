/*
 * Builds the warning panel the sign-in screen shows while the database is out of reach: an icon, a
 * title, a wrapping explanation and a button whose click is passed on as configurerDemande. The
 * constructor fills the labels with the "server not reached" wording. montrerBaseAbsente later
 * switches the title and text between that case and a server that answers without the database.
 * The icon and button stay as they are.
 */
#include "panneau_serveur.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/etat_serveur.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PanneauServeur::PanneauServeur(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("panneauServeur"));
    setProperty("tone", "warning");
    const AppTheme &t = AppTheme::current();

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(10);

    auto *icone = new QLabel;
    icone->setPixmap(MaterialIcons::pixmap(QStringLiteral("wifi_off"), t.warning, 48));
    icone->setAlignment(Qt::AlignCenter);
    col->addWidget(icone);

    _titre = new QLabel;
    _titre->setObjectName(QStringLiteral("titrePanneauServeur"));
    _titre->setAlignment(Qt::AlignCenter);
    _titre->setProperty("role", "warningTitle");
    col->addWidget(_titre);

    _texte = new QLabel;
    _texte->setObjectName(QStringLiteral("textePanneauServeur"));
    _texte->setAlignment(Qt::AlignCenter);
    _texte->setWordWrap(true);
    col->addWidget(_texte);
    col->addSpacing(6);

    const QColor accent = t.accent;
    auto *bouton = new QPushButton(MaterialIcons::icone(QStringLiteral("settings"), accent, 18),
                                   QStringLiteral("Configurer le serveur"));
    bouton->setObjectName(QStringLiteral("configurerServeur"));
    bouton->setProperty("variant", "outlined");
    // Keeps the button from taking the default role that an enclosing dialog would give it when it
    // gets focus.
    bouton->setAutoDefault(false);
    col->addWidget(bouton, 0, Qt::AlignHCenter);
    // Signal-to-signal connection: the panel never opens the server dialog itself; whoever owns it
    // listens to configurerDemande.
    connect(bouton, &QPushButton::clicked, this, &PanneauServeur::configurerDemande);
    // Filling the labels here means the panel never shows empty text before its first update;
    // std::nullopt selects the unreachable-server wording.
    montrerBaseAbsente(std::nullopt);
}

void PanneauServeur::montrerBaseAbsente(const std::optional<QString> &base) {
    // No database name means the server itself was not reached, so the text only points to the
    // address setting.
    if (!base) {
        _titre->setText(QStringLiteral("Serveur non connecté"));
        _texte->setText(QStringLiteral("Configurez l'adresse IP du serveur MySQL\nvia le bouton "
                                       "⚙️ en haut à droite."));
        return;
    }
    // The server answers: its address may still be the wrong one, so the dialog stays offered.
    _titre->setText(QStringLiteral("Base de données absente"));
    // The sentence naming the missing base comes from EtatServeur::texteBaseManquante. Both
    // remedies are appended: restoring the base, or correcting the address.
    _texte->setText(EtatServeur::texteBaseManquante(*base) +
                    QStringLiteral("\nRestaurez-la sur ce serveur, ou vérifiez son adresse via "
                                   "le bouton ⚙️ en haut à droite."));
}
