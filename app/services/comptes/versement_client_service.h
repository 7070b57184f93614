#pragma once

#include "models/comptes/client.h"
#include "models/comptes/ligne_versement_emballage.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"
#include "services/comptes/versements_compte.h"

#include <QList>

class AuthService;
class DatabaseService;

// Payments of account customers: what the payment screen loads, and the recording, which
// needs "Versements clients & affinité" in the signed-in user's stored account and records
// that user and their register.
class VersementClientService {
public:
    VersementClientService(DatabaseService &db, const AuthService &auth);

    // Active customers by name, without their packaging.
    Reponse<QList<Client>> getClients();
    // The packaging types the customer holds (quantity above 0, active, the bare crate
    // excepted), by name; empty on failure (logged).
    Reponse<QList<LigneVersementEmballage>> getEmballagesClient(int clientId);
    // The bare crate: (0, 0) when no active "Plastique" exists; none with the message to show
    // when the read fails (logged), which a payment cannot be saved on.
    Reponse<PlastiqueInfo> getPlastiqueInfo();

    // Records the payment whole, or refuses it with a French message: nothing to record,
    // no right, a refused amount, quantity, day or reference (VersementsCompte::enregistrer),
    // the register being closed or switched off, or a database failure (logged). Nothing is written
    // when it fails.
    Resultat saveVersement(const NouveauVersement &versement);

private:
    DatabaseService &_db;
    const AuthService &_auth;
};
