#include "bouton_plein.h"

#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"

#include <QPushButton>

void BoutonPlein::teinter(QPushButton *bouton, const CouleurTheme &fond, const QString &regles) {
    SuiviTheme::feuille(bouton, [fond, regles](const AppTheme &t) {
        const Contraste::Aplat a = Contraste::aplat(fond(t));
        QColor grise = t.textMuted;
        grise.setAlpha(60);
        // Its own rule would hide the application's look of a disabled button: set again.
        return QStringLiteral("QPushButton { background: %1; color: %2; %3 }"
                              "QPushButton:disabled { background: %4; color: %5; }")
            .arg(a.fond.name(), a.texte.name(), regles, grise.name(QColor::HexArgb),
                 t.textMuted.name());
    });
}

void BoutonPlein::teinter(QPushButton *bouton, const CouleurTheme &fond, const QString &icone,
                          int pixels, const QString &regles) {
    teinter(bouton, fond, regles);
    bouton->setIcon(BoutonPlein::icone(fond, icone, pixels));
}

QIcon BoutonPlein::icone(const CouleurTheme &fond, const QString &nom, int pixels) {
    // Drawn in the ink of the theme in force each time it is drawn.
    return MaterialIcons::icone(
        nom, CouleurTheme([fond](const AppTheme &t) { return Contraste::aplat(fond(t)).texte; }),
        pixels);
}
