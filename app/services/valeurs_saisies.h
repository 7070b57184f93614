#pragma once

#include <QString>
#include <stdexcept>

class Connexion;

// A number or a reference handed to a service that it cannot store as given: the
// operation stops before anything is kept and answers its failure, with this French text
// for the screen.
class SaisieRefusee : public std::runtime_error {
public:
    explicit SaisieRefusee(const QString &message)
        : std::runtime_error(message.toStdString()), _message(message) {}
    const QString &message() const { return _message; }

private:
    QString _message;
};

// The rules every service applies to the numbers it is given: finite, not negative unless
// the operation takes a signed value, rounded to its column's precision before anything is
// computed from it (so the answer is exactly what is stored), and within what the column
// holds. `libelle` names the value in the refusal ("Quantité", "Prix standard").
namespace ValeursSaisies {

// Quantities and stocks, DECIMAL(15,3).
double quantite(double valeur, const QString &libelle);
double quantiteSignee(double valeur, const QString &libelle);
// Prices and amounts, DECIMAL(15,2).
double montant(double valeur, const QString &libelle);
// A balance typed in a form, which may be below zero; DECIMAL(15,2).
double montantSigne(double valeur, const QString &libelle);
// Refuses a product id that no row of tarifs carries; inside the caller's transaction.
void produitConnu(Connexion &cx, int produitId);

} // namespace ValeursSaisies
