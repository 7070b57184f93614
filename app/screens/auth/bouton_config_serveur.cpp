#include "bouton_config_serveur.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "dialog_config_serveur.h"
#include "services/base/reglage_serveur.h"

#include <QPainter>
#include <QStyle>

BoutonConfigServeur::BoutonConfigServeur(ReglageServeur &serveur, QWidget *parent)
    : QToolButton(parent), _serveur(serveur) {
    setObjectName(QStringLiteral("boutonConfigServeur"));
    setFixedSize(40, 40);
    setIconSize(QSize(22, 22));
    setCursor(Qt::PointingHandCursor);
    connect(&_serveur, &ReglageServeur::changed, this, &BoutonConfigServeur::actualiser);
    connect(this, &QToolButton::clicked, this,
            [this] { DialogConfigServeur::ouvrir(_serveur, this); });
    actualiser();
}

void BoutonConfigServeur::actualiser() {
    const AppTheme &t = AppTheme::current();
    _connecte = _serveur.connecte();
    // While the first connection is being opened the button says neither: no tint, no dot.
    _enAttente = _serveur.connexionEnCours();
    setToolTip(_connecte
                   ? QStringLiteral("Serveur connecté (") + _serveur.hote() + QStringLiteral(")")
               : _enAttente ? QStringLiteral("Connexion au serveur…")
                            : QStringLiteral("Configurer le serveur"));
    setIcon(MaterialIcons::icone(QStringLiteral("settings"),
                                 _connecte || _enAttente ? t.textMuted : t.warning, 22));
    // The tints are the application style sheet's, by state: no style sheet of its own.
    const char *etat = _connecte ? "connecte" : _enAttente ? "enAttente" : "deconnecte";
    if (property("etatServeur").toString() != QLatin1String(etat)) {
        setProperty("etatServeur", etat);
        style()->unpolish(this);
        style()->polish(this);
    }
    update();
}

void BoutonConfigServeur::paintEvent(QPaintEvent *event) {
    QToolButton::paintEvent(event);
    if (_enAttente)
        return;
    // The status dot in the top right corner, ringed so it stands out on any tint.
    const AppTheme &t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.surface, 1.5));
    p.setBrush(_connecte ? t.success : t.error);
    p.drawEllipse(QRectF(width() - 12.5, 3.5, 9, 9));
}
