/*
 * Checks and rounds the numbers that services are given. Each public function calls one helper
 * with its column's scale and sign rule. produitConnu instead checks a product id against tarifs,
 * on the caller's connection.
 */
#include "valeurs_saisies.h"

#include "connexion.h"

#include <cmath>

namespace {

// DECIMAL(15, d) holds 15 - d digits before the point.
double arrondi(double valeur, const QString &libelle, int decimales, bool signe) {
    if (!std::isfinite(valeur))
        throw SaisieRefusee(libelle + QStringLiteral(" : nombre invalide."));
    // With 3 decimals the scale is 1000, so 2.34567 becomes 2345.67, rounds to 2346 and comes back
    // as 2.346.
    const double echelle = std::pow(10.0, decimales);
    // + 0.0 turns a rounded -0 into 0.
    const double v = std::round(valeur * echelle) / echelle + 0.0;
    // The sign is checked after rounding, so -0.0004 at 3 decimals rounds to 0 and is accepted.
    if (!signe && v < 0)
        throw SaisieRefusee(libelle + QStringLiteral(" : valeur négative refusée."));
    // The bound applies to the rounded value: at 3 decimals anything of absolute value 10^12 or
    // more is refused, and at 2 decimals 10^13 or more.
    if (std::abs(v) >= std::pow(10.0, 15 - decimales))
        throw SaisieRefusee(libelle + QStringLiteral(" : valeur trop grande."));
    return v;
}

} // namespace

namespace ValeursSaisies {

double quantite(double valeur, const QString &libelle) {
    return arrondi(valeur, libelle, 3, false);
}

double quantiteSignee(double valeur, const QString &libelle) {
    return arrondi(valeur, libelle, 3, true);
}

double montant(double valeur, const QString &libelle) {
    return arrondi(valeur, libelle, 2, false);
}

double montantSigne(double valeur, const QString &libelle) {
    return arrondi(valeur, libelle, 2, true);
}

void produitConnu(Connexion &cx, int produitId) {
    if (cx.query(QStringLiteral("SELECT id FROM tarifs WHERE id = :id"),
                 {{QStringLiteral("id"), produitId}})
            .isEmpty())
        throw SaisieRefusee(QStringLiteral("Produit introuvable (n° %1).").arg(produitId));
}

} // namespace ValeursSaisies
