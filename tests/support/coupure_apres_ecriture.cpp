#include "coupure_apres_ecriture.h"

#include "core/utils/etat_serveur.h"
#include "support/test_database.h"

CoupureApresEcriture::CoupureApresEcriture(DatabaseService &db) {
    // The database layer tells only a change: from "lost", the next answer is told at once,
    // once the statement or the transaction is over.
    EtatServeur &etat = EtatServeur::instance();
    etat.signalerInjoignable();
    _connexion = QObject::connect(
        &etat, &EtatServeur::changement, &etat,
        [this, &db](bool injoignable) {
            if (injoignable || _faite)
                return;
            _faite = true;
            TestDatabase::couperServeur(db);
        },
        Qt::DirectConnection);
}

CoupureApresEcriture::~CoupureApresEcriture() {
    QObject::disconnect(_connexion);
}
