#include "bandeau_serveur.h"

#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/etat_serveur.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QString BandeauServeur::texte() {
    return QStringLiteral("Serveur de base de données injoignable — les données affichées "
                          "peuvent être incomplètes.");
}

BandeauServeur::BandeauServeur(std::function<void()> reessayer, QWidget *parent)
    : QFrame(parent), _reessayer(new QPushButton(QStringLiteral("Réessayer"), this)) {
    setObjectName(QStringLiteral("bandeauServeur"));
    setProperty("role", "bandeauServeur");
    setAttribute(Qt::WA_StyledBackground);
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(16, 6, 16, 6);
    ligne->setSpacing(10);
    auto *icone = new QLabel(this);
    SuiviTheme::image(icone, [](const AppTheme &t) {
        return MaterialIcons::pixmap(QStringLiteral("cloud_off"), t.text, 20);
    });
    ligne->addWidget(icone);
    auto *message = new QLabel(texte(), this);
    message->setObjectName(QStringLiteral("texteBandeauServeur"));
    message->setWordWrap(true);
    ligne->addWidget(message, 1);
    _reessayer->setObjectName(QStringLiteral("reessayerServeur"));
    _reessayer->setProperty("variant", "outlined");
    _reessayer->setCursor(Qt::PointingHandCursor);
    ligne->addWidget(_reessayer);
    connect(_reessayer, &QPushButton::clicked, this, [reessayer = std::move(reessayer)] {
        if (reessayer)
            reessayer();
    });
    setVisible(EtatServeur::instance().injoignable());
    connect(&EtatServeur::instance(), &EtatServeur::changement, this, &QWidget::setVisible);
}
