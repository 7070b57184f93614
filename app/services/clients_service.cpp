/*
 * Reads and writes account customers through DatabaseService and the shared ComptesTiers helpers,
 * with every public method wrapped in a Diagnostic call that carries its fallback answer: an empty
 * list or map, false, or a fixed French failure sentence. The customer list takes two statements:
 * the customer rows, then every customer holding at once, grouped by customer id and attached row
 * by row. Each write runs in one _db.transaction where ComptesTiers does the writing, and
 * saveClient answers the customer with the id and amounts that ComptesTiers::enregistrer reports
 * back.
 */
#include "clients_service.h"

#include "core/utils/diagnostic.h"
#include "services/database_service.h"

using namespace Qt::StringLiterals;

ClientsService::ClientsService(DatabaseService &db) : _db(db) {}

QList<Emballage> ClientsService::getEmballages() {
    return Diagnostic::repondre(lcComptes, nullptr, QList<Emballage>(),
                                [&] { return ComptesTiers::emballagesDetenables(_db); });
}

QList<Client> ClientsService::getClients(bool avecInactifs) {
    return Diagnostic::repondre(lcComptes, nullptr, QList<Client>(), [&] {
        QList<Client> out;
        // The flag only picks the statement: all rows, or only those with actif = 1, both sorted
        // by nom then prenom.
        const QList<Row> rows =
            _db.query(avecInactifs
                          ? u"SELECT * FROM clients ORDER BY nom, prenom"_s
                          : u"SELECT * FROM clients WHERE actif = 1 ORDER BY nom, prenom"_s)
                .rows;
        // With no customer, the holdings statement is skipped, so an empty list costs a single
        // query.
        if (rows.isEmpty())
            return out;
        // One statement for all customers' holdings instead of one per customer; parClient keys
        // them by customer id, and value(id) answers an empty list for a customer holding nothing.
        const QHash<int, QList<ClientEmballage>> emballages =
            ClientEmballage::parClient(ComptesTiers::toutesLesDetentions(_db, TypeCompte::Client));
        for (const Row &row : rows) {
            const int id = static_cast<int>(RowReader::requiredInt(row, u"id"_s));
            out << Client::fromJson(row, emballages.value(id));
        }
        return out;
    });
}

QMap<int, double> ClientsService::getClientEmballages(int clientId) {
    return Diagnostic::repondre(lcComptes, nullptr, QMap<int, double>(), [&] {
        return ComptesTiers::emballagesDetenus(_db, TypeCompte::Client, clientId);
    });
}

ResultatValeur<Client> ClientsService::saveClient(std::optional<int> id, const QString &nom,
                                                  const QString &telephone, const QString &adresse,
                                                  const QString &typeClient,
                                                  const std::optional<MontantModifie> &solde,
                                                  const std::optional<MontantModifie> &consigne) {
    using R = ResultatValeur<Client>;
    // The texts are trimmed before the transaction, so the values written and the customer
    // answered are the same trimmed strings; prenom is always sent empty.
    Client c;
    c.nom = nom.trimmed();
    c.telephone = telephone.trimmed();
    c.adresse = adresse.trimmed();
    c.typeClient = typeClient;
    // The first echec is the fallback answer; the lambda turns a refusal's message into a failed
    // result carrying that message.
    return Diagnostic::repondreRefus(
        lcComptes, "saveClient error: ", R::echec(u"Erreur lors de l'enregistrement du client."_s),
        [](const QString &m) { return R::echec(m); },
        [&] {
            // The transaction answers the account's id (new or the one given) and the amounts as
            // stored, which the answer takes instead of the amounts requested.
            const auto [cid, soldes] = _db.transaction([&](Connexion &cx) {
                return ComptesTiers::enregistrer(cx, TypeCompte::Client, id,
                                                 {{u"nom"_s, c.nom},
                                                  {u"prenom"_s, QString(u""_s)},
                                                  {u"telephone"_s, c.telephone},
                                                  {u"adresse"_s, c.adresse},
                                                  {u"type_client"_s, c.typeClient}},
                                                 solde, consigne);
            });
            c.id = cid;
            c.solde = soldes.solde;
            c.consigne = soldes.consigne;
            return R::ok(c);
        });
}

// Holdings are replaced through remplacerEmballages in one transaction; true is reached only once
// the transaction returns, false is the fallback.
bool ClientsService::saveClientEmballages(int clientId, const QMap<int, double> &quantites) {
    return Diagnostic::repondre(lcComptes, nullptr, false, [&] {
        _db.transaction([&](Connexion &cx) {
            ComptesTiers::remplacerEmballages(cx, TypeCompte::Client, clientId, quantites);
        });
        return true;
    });
}

// The removal runs in its own transaction; a refusal raised by ComptesTiers::supprimer comes back
// as the result's message.
Resultat ClientsService::supprimerClient(int clientId) {
    return Diagnostic::repondreRefus(
        lcComptes,
        "supprimerClient error: ", Resultat::echec(u"Erreur lors de la suppression du client."_s),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            _db.transaction(
                [&](Connexion &cx) { ComptesTiers::supprimer(cx, TypeCompte::Client, clientId); });
            return Resultat::ok();
        });
}
