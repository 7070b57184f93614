/*
 * Shows the current company name in a rounded, translucent chip after a store icon. The label is
 * refreshed from AuthService once at construction and again on each changed signal. A name wider
 * than 200 pixels is elided, and the full name then moves to the tooltip.
 */
#include "puce_cave.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "services/acces/auth_service.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kLargeurTexteMax = 200;
}

PuceCave::PuceCave(AuthService &auth, QWidget *parent)
    : QFrame(parent), _auth(auth), _texte(new QLabel(this)) {
    setObjectName(QStringLiteral("puceCave"));
    setStyleSheet(QStringLiteral("QFrame#puceCave { background: rgba(255,255,255,22); "
                                 "border: 1px solid rgba(255,255,255,40); border-radius: 14px; }"
                                 "QLabel { color: white; font-size: 9pt; font-weight: 600; }"));
    setFixedHeight(28);
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(10, 0, 12, 0);
    ligne->setSpacing(6);
    auto *icone = new QLabel(this);
    icone->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("store"), AppTheme::current().secondary, 16));
    ligne->addWidget(icone);
    _texte->setObjectName(QStringLiteral("nomCave"));
    _texte->setMaximumWidth(kLargeurTexteMax);
    ligne->addWidget(_texte);
    connect(&_auth, &AuthService::changed, this, &PuceCave::_maj);
    _maj();
}

void PuceCave::_maj() {
    // No name at all is the product's; an empty name stays empty.
    _nom = _auth.caveNom().value_or(QStringLiteral("KORVANEL"));
    // Polishing first applies the style sheet's font to the label, so the metrics used for eliding
    // match the font the label actually draws with.
    _texte->ensurePolished();
    const QString affiche =
        _texte->fontMetrics().elidedText(_nom, Qt::ElideRight, kLargeurTexteMax);
    _texte->setText(affiche);
    // The tooltip is cleared whenever the whole name fits, so a short name shows none.
    _texte->setToolTip(affiche == _nom ? QString() : _nom);
}
