/*
 * Shows or hides the server band from EtatServeur's text. Icon, message and visibility are
 * refreshed at construction and on each etatChange. The retry callback given to the constructor
 * runs only from the button, and an empty one is skipped.
 */
#include "bandeau_serveur.h"

#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/etat_serveur.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QString BandeauServeur::texte() {
    return EtatServeur::texteBandeauInjoignable();
}

BandeauServeur::BandeauServeur(std::function<void()> reessayer, QWidget *parent)
    : QFrame(parent), _reessayer(new QPushButton(QStringLiteral("Réessayer"), this)) {
    setObjectName(QStringLiteral("bandeauServeur"));
    setProperty("role", "bandeauServeur");
    setAttribute(Qt::WA_StyledBackground);
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(16, 6, 16, 6);
    ligne->setSpacing(10);
    _icone = new QLabel(this);
    ligne->addWidget(_icone);
    // Starts with the unreachable text; suivre replaces it straight after.
    _message = new QLabel(texte(), this);
    _message->setObjectName(QStringLiteral("texteBandeauServeur"));
    _message->setWordWrap(true);
    ligne->addWidget(_message, 1);
    _reessayer->setObjectName(QStringLiteral("reessayerServeur"));
    _reessayer->setProperty("variant", "outlined");
    _reessayer->setCursor(Qt::PointingHandCursor);
    ligne->addWidget(_reessayer);
    // The callback is moved into the connection, so the band keeps no other copy of it.
    connect(_reessayer, &QPushButton::clicked, this, [reessayer = std::move(reessayer)] {
        if (reessayer)
            reessayer();
    });
    // Called once before connecting, so the band matches the state already in force and not only
    // later changes.
    suivre();
    connect(&EtatServeur::instance(), &EtatServeur::etatChange, this, &BandeauServeur::suivre);
}

void BandeauServeur::suivre() {
    const EtatServeur &etat = EtatServeur::instance();
    const QString texte = etat.texteBandeau();
    // A server that answers but lacks part of the base is not shown as a lost network.
    const QString glyphe = etat.injoignable() || texte.isEmpty() ? QStringLiteral("cloud_off")
                                                                 : QStringLiteral("warning");
    // The glyph is captured so the image is drawn in the text colour of whichever theme is in
    // force.
    SuiviTheme::image(
        _icone, [glyphe](const AppTheme &t) { return MaterialIcons::pixmap(glyphe, t.text, 20); });
    _message->setText(texte);
    // An empty text means there is nothing to report, so the band hides.
    setVisible(!texte.isEmpty());
}
