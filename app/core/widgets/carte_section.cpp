/*
 * Builds a card frame: a tinted header row (icon, title, optional summary) above a padded vertical
 * layout that callers fill through contenu(). The header background, icon and text colours are
 * handed to SuiviTheme as functions of an AppTheme rather than as fixed colours. They all derive
 * from one tint of the accent over the theme's surface.
 */
#include "carte_section.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CarteSection::CarteSection(const QString &titre, const QString &icone, CouleurTheme accent,
                           QWidget *parent)
    : QFrame(parent), _contenu(new QVBoxLayout), _resume(new QLabel) {
    setProperty("card", true);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *entete = new QFrame(this);
    entete->setObjectName(QStringLiteral("enteteCarte"));
    // The header is the accent's pale tint over the card; its texts take the shades that read
    // on that tint, in the theme in force.
    const auto teinteSur = [accent](const AppTheme &t) {
        const QColor a = accent(t);
        // Each channel is 10% accent and 90% surface: an accent of (0.2, 0.4, 0.8) over a white
        // surface gives (0.92, 0.94, 0.98).
        return QColor::fromRgbF(a.redF() * 0.1 + t.surface.redF() * 0.9,
                                a.greenF() * 0.1 + t.surface.greenF() * 0.9,
                                a.blueF() * 0.1 + t.surface.blueF() * 0.9);
    };
    SuiviTheme::feuille(entete, [teinteSur](const AppTheme &t) {
        return QStringLiteral("QFrame#enteteCarte { background: %1; border: none; "
                              "border-top-left-radius: 11px; border-top-right-radius: 11px; }")
            .arg(teinteSur(t).name());
    });
    auto *ligne = new QHBoxLayout(entete);
    ligne->setContentsMargins(14, 10, 14, 10);
    ligne->setSpacing(8);
    auto *image = new QLabel(entete);
    SuiviTheme::image(image, [icone, accent, teinteSur](const AppTheme &t) {
        // The icon and the title both take Contraste::encreSur of the accent against the tint, so
        // they share one shade.
        return MaterialIcons::pixmap(icone, Contraste::encreSur(accent(t), teinteSur(t)), 20);
    });
    auto *libelle = new QLabel(titre, entete);
    SuiviTheme::feuille(libelle, [accent, teinteSur](const AppTheme &t) {
        return QStringLiteral("font-weight: 700; font-size: 10.5pt; color: %1;")
            .arg(Contraste::encreSur(accent(t), teinteSur(t)).name());
    });
    ligne->addWidget(image);
    ligne->addWidget(libelle, 1);
    _resume->setObjectName(QStringLiteral("resumeCarte"));
    SuiviTheme::feuille(_resume, [teinteSur](const AppTheme &t) {
        return QStringLiteral("color: %1;")
            .arg(Contraste::encreSur(t.textMuted, teinteSur(t)).name());
    });
    // Hidden until setResume gives a non-empty text, so an absent summary takes no room in the
    // header.
    _resume->setVisible(false);
    ligne->addWidget(_resume);
    racine->addWidget(entete);

    _contenu->setContentsMargins(16, 14, 16, 16);
    _contenu->setSpacing(12);
    racine->addLayout(_contenu);
}

void CarteSection::setResume(const QString &texte) {
    _resume->setText(texte);
    _resume->setVisible(!texte.isEmpty());
}

QString CarteSection::resume() const {
    return _resume->text();
}
