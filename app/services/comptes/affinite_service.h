#pragma once

#include "models/comptes/client_affinite.h"
#include "models/stock/emballage.h"
#include "services/base/echec_operation.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"
#include "services/comptes/comptes_tiers.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class AuthService;
class Connexion;
class DatabaseService;

// The partner accounts' store ("comptes affinité"): the list with the packaging each
// holds, the edit and removal, and what a walk-in sale needs (the name test, the quick
// creation, and the account update written inside the sale's transaction). No public
// operation throws except the update, which is an inner piece of the sale. The edit, the
// holdings and the removal need "Comptes clients & Affinités" in the signed-in user's stored
// account, the quick creation of a walk-in sale "Vendre"; the update inside a sale and the
// clean-up check no right of their own (the operation that calls them did).
class AffiniteService {
public:
    AffiniteService(DatabaseService &db, const AuthService &auth);

    // As ClientsService::getEmballages.
    Reponse<QList<Emballage>> getEmballages();
    // Every account by name, with its holdings of active packaging of type "emballage".
    Reponse<QList<ClientAffinite>> getClients();
    // Packaging id -> quantity held, every packaging type.
    Reponse<QMap<int, double>> getClientEmballages(int id);

    // As ClientsService::saveClient, without a price type.
    ResultatValeur<ClientAffinite> saveClient(std::optional<int> id, const QString &nom,
                                              const QString &telephone, const QString &adresse,
                                              const std::optional<MontantModifie> &solde,
                                              const std::optional<MontantModifie> &consigne);
    ResultatValeur<ClientAffinite> saveClient(std::optional<int> id, const SaisieCompte &saisie);
    // As ClientsService::saveClientEmballages.
    Resultat saveClientEmballages(int id, const QMap<int, ValeurModifiee> &quantites);
    // Refused while the balance, the deposit or the holdings are not zero, and for an
    // unknown account.
    Resultat supprimerClient(int id);

    // Whether an account of that name (trimmed, compared under the column's case- and
    // accent-blind collation) exists; none, with the reason, when the read fails.
    Reponse<bool> nomExiste(const QString &nom);
    // A new account with only a name and a telephone (both trimmed); none when refused (no
    // right, a blank name, a text longer than its column, a name an account already bears:
    // refusNomPris(); the reason in dernierEchec()) or on failure. The name is judged inside
    // the creating transaction, under a lock that every such creation takes, so that two
    // workstations never both create one name.
    std::optional<int> creerClientVente(const QString &nom, const QString &telephone);
    // « Un client "Fatou" existe déjà — choisissez un autre nom ».
    static QString refusNomPris(const QString &nom);
    // The creation of creerClientVente inside the caller's transaction (the walk-in sale's own,
    // so that a refused sale leaves no account behind); throws Refus for a name an account
    // bears, SaisieRefusee for a blank or too long text. Answers the new account's id.
    static int creerPourVente(Connexion &cx, const QString &nom, const QString &telephone);
    const EchecOperation &dernierEchec() const { return _dernierEchec; }

    // The account's part of a walk-in sale, written inside the sale's transaction on its
    // connection; throws. Each amount counts only when above 0: the balance ends at its
    // previous value + resteCredit - versCompte + avoirUtilise - detteReglee, the deposit
    // rises by consignation. Its holdings are the sale's earlier step
    // (ComptesTiers::ajouterDetentions), in the lock order.
    static void mettreAJourApresVente(Connexion &cx, int id, double versCompte, double consignation,
                                      double resteCredit, double detteReglee, double avoirUtilise);

    // Removes every settled account (balance, deposit and every holding exactly 0) that no
    // sale, payment or packaging sale refers to. Run after a committed payment or
    // sale cancellation; its failure is only logged.
    static void nettoyerSoldes(DatabaseService &db);

private:
    DatabaseService &_db;
    const AuthService &_auth;
    EchecOperation _dernierEchec;
};
