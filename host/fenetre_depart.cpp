/*
 * Centres the start window by halving each spare screen dimension.
 */
#include "fenetre_depart.h"

QPoint FenetreDepart::origine(const QSize &ecranPrincipal) {
    return QPoint((ecranPrincipal.width() - kTaille.width()) / 2,
                  (ecranPrincipal.height() - kTaille.height()) / 2);
}
