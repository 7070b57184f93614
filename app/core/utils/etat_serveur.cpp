#include "etat_serveur.h"

EtatServeur &EtatServeur::instance() {
    static EtatServeur etat;
    return etat;
}

void EtatServeur::signalerInjoignable() {
    basculer(true);
}

void EtatServeur::signalerReponse() {
    basculer(false);
}

void EtatServeur::basculer(bool injoignable) {
    if (_injoignable.exchange(injoignable) != injoignable)
        emit changement(injoignable);
}

QString EtatServeur::texteChargementImpossible() {
    return QStringLiteral("Chargement impossible : serveur injoignable.");
}
