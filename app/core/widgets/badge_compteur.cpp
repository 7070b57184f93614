/*
 * Shows a count on a pill that is restyled on each theme switch, hidden unless its count is
 * positive or showing zero is allowed.
 */
#include "badge_compteur.h"

#include "core/theme/contraste.h"
#include "core/theme/suivi_theme.h"

BadgeCompteur::BadgeCompteur(CouleurTheme couleur, QWidget *parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    // The hue deepened enough for its white figure.
    SuiviTheme::feuille(this, [couleur = std::move(couleur)](const AppTheme &t) {
        return QStringLiteral("background: %1; color: white; font-weight: 700; "
                              "font-size: 11pt; border-radius: 10px; padding: 2px 6px;")
            .arg(Contraste::encreSur(couleur(t), Qt::white).name());
    });
    // Starts hidden, matching the initial count of 0.
    hide();
}

void BadgeCompteur::setNombre(int nombre) {
    _nombre = nombre;
    setText(QString::number(nombre));
    // With _montrerZero set, any count held is shown.
    setVisible(nombre > 0 || _montrerZero);
}

void BadgeCompteur::setMontrerZero(bool montrer) {
    _montrerZero = montrer;
    // Reapplies the stored count so visibility follows the new setting at once.
    setNombre(_nombre);
}
