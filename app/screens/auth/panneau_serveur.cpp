#include "panneau_serveur.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"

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

    auto *titre = new QLabel(QStringLiteral("Serveur non connecté"));
    titre->setAlignment(Qt::AlignCenter);
    titre->setProperty("role", "warningTitle");
    col->addWidget(titre);

    auto *texte = new QLabel(QStringLiteral("Configurez l'adresse IP du serveur MySQL\nvia le "
                                            "bouton ⚙️ en haut à droite."));
    texte->setAlignment(Qt::AlignCenter);
    texte->setWordWrap(true);
    col->addWidget(texte);
    col->addSpacing(6);

    const QColor accent = t.accent;
    auto *bouton = new QPushButton(MaterialIcons::icone(QStringLiteral("settings"), accent, 18),
                                   QStringLiteral("Configurer le serveur"));
    bouton->setObjectName(QStringLiteral("configurerServeur"));
    bouton->setProperty("variant", "outlined");
    bouton->setAutoDefault(false);
    col->addWidget(bouton, 0, Qt::AlignHCenter);
    connect(bouton, &QPushButton::clicked, this, &PanneauServeur::configurerDemande);
}
