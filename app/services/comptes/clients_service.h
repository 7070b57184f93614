#pragma once

#include "models/comptes/client.h"
#include "models/stock/emballage.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"
#include "services/comptes/comptes_tiers.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class AuthService;
class DatabaseService;

// The account customers' store: the list with the packaging each customer holds, the
// edit of a customer, of its holdings, and its removal. No operation throws: each one
// answers its neutral value, or a result with the French message to show. Every write needs
// the signed-in user's stored account to hold "Comptes clients & Affinités".
class ClientsService {
public:
    ClientsService(DatabaseService &db, const AuthService &auth);

    // The packaging types that customers can hold (active, "emballage", deliverable); none
    // with the failure's text when unread, which a sale must never take for "no packaging".
    Reponse<QList<Emballage>> getEmballages();
    // Active customers only unless asked, by name then first name, each with its holdings
    // of active packaging of type "emballage". Two statements, whatever the number of
    // customers.
    Reponse<QList<Client>> getClients(bool avecInactifs = false);
    // Packaging id -> quantity held, every packaging type.
    Reponse<QMap<int, double>> getClientEmballages(int clientId);

    // Creates (no id) or edits a customer, writing every field typed (for a caller that loaded
    // nothing). Name, telephone and address are stored trimmed
    // and the first name emptied (the dialog shows and saves the whole name in one field).
    // The balance and the deposit are written only when the dialog changed them, and only
    // if no other workstation moved them since the dialog loaded them (refused with a
    // message otherwise, nothing written). A new customer takes the amounts' new values.
    // Refused: a blank name, a text longer than its column, an amount not finite or out of
    // range, an unknown customer, a price type other than the four the dialog offers (an edit
    // may keep the type already stored).
    ResultatValeur<Client> saveClient(std::optional<int> id, const QString &nom,
                                      const QString &telephone, const QString &adresse,
                                      const QString &typeClient,
                                      const std::optional<MontantModifie> &solde,
                                      const std::optional<MontantModifie> &consigne);
    // As above for the edit dialog, with its holdings, in one transaction: an edit writes
    // only what the dialog changed, each field, amount and holding only while its stored value
    // is still the one loaded; any refusal writes nothing at all. The customer answered holds
    // the texts handed.
    ResultatValeur<Client> saveClient(std::optional<int> id, const SaisieCompte &saisie);
    // The holdings the dialog changed (packaging id -> the count loaded and the one typed),
    // in one transaction, each only while its stored count is still the loaded one: another
    // workstation's sale or payment is never undone. Refused with its message: a count moved
    // meanwhile, a quantity not finite or out of range, an unknown packaging type or
    // customer; nothing is written then. A database failure answers no message.
    Resultat saveClientEmballages(int clientId, const QMap<int, ValeurModifiee> &quantites);
    // Refused while the balance, the deposit or the holdings are not zero, and for an
    // unknown customer. Sales keep their reference to a removed customer.
    Resultat supprimerClient(int clientId);

    // The price types the edit dialog offers.
    static const QStringList &typesClient();

private:
    DatabaseService &_db;
    const AuthService &_auth;
};
