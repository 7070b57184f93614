#pragma once

#include "models/comptes/client_affinite.h"
#include "models/comptes/ligne_versement_emballage.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"
#include "services/comptes/versements_compte.h"

#include <QList>

class AuthService;
class DatabaseService;

// Payments of partner accounts: what the payment screen loads, and the recording (under the
// same right as a customer payment), after which settled partner accounts are removed by the
// partner store's clean-up.
class VersementAffiniteService {
public:
    VersementAffiniteService(DatabaseService &db, const AuthService &auth);

    // Every partner account by name, without its packaging.
    Reponse<QList<ClientAffinite>> getClients();
    // The packaging types the partner holds (quantity above 0, active and deliverable), by
    // name; empty on failure (logged).
    Reponse<QList<LigneVersementAffinite>> getEmballagesClient(int clientId);
    // As VersementClientService::getPlastiqueInfo.
    Reponse<PlastiqueInfo> getPlastiqueInfo();

    // As VersementClientService::saveVersement, with the credit paid back; after the
    // commit, the partner clean-up runs (its failure is only logged).
    Resultat saveVersement(const NouveauVersement &versement);

private:
    DatabaseService &_db;
    const AuthService &_auth;
};
