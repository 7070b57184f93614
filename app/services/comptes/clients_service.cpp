/*
 * Serves the account customers, with the right "Comptes clients & Affinités" checked through
 * GardeAcces inside every write's transaction before the id check and before any write. The list
 * streams rows through _db.parcourir into clientLu, which reads the columns by position, then
 * attaches holdings from one more statement. Both saveClient forms end in one transaction that
 * also checks the price type against typesClient(), or the type already stored on an edit. Writing
 * is left to ComptesTiers, and the answer is built from the checked input and the amounts it
 * reports.
 */
#include "clients_service.h"

#include "core/utils/diagnostic.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/valeurs_saisies.h"

using namespace Qt::StringLiterals;

ClientsService::ClientsService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

// Packaging that customers can hold, through the same helper as the partner store.
Reponse<QList<Emballage>> ClientsService::getEmballages() {
    return Diagnostic::lire(lcComptes, nullptr,
                            [&] { return ComptesTiers::emballagesDetenables(_db); });
}

namespace {

// The columns of the customer list's statement, by position.
enum ColonneClient { Id, Nom, Prenom, Telephone, Adresse, TypeClient, Solde, Consigne, Actif };

// A customer read as Client::fromJson reads it, from the columns in place: the sale screen
// loads every customer, and a map per row was a good part of its opening.
Client clientLu(const LigneLue &l) {
    Client c;
    bool ok = false;
    // The id comes from the raw bytes; a value that is not an integer throws RecordReadError, so
    // the whole list read fails rather than answer a customer with a wrong id.
    c.id = static_cast<int>(l.octets(Id).trimmed().toLongLong(&ok));
    if (!ok)
        throw RecordReadError(u"Colonne id illisible"_s);
    c.nom = l.texte(Nom);
    c.prenom = l.texte(Prenom);
    c.telephone = l.texte(Telephone);
    c.adresse = l.texte(Adresse);
    // A NULL price type reads as "standard".
    c.typeClient = l.nul(TypeClient) ? u"standard"_s : l.texte(TypeClient);
    c.solde = l.reel(Solde);
    c.consigne = l.reel(Consigne);
    // NULL counts as active; only the exact byte "1" counts as active otherwise, so "0" is
    // inactive.
    c.actif = l.nul(Actif) || l.octets(Actif) == "1";
    return c;
}

} // namespace

Reponse<QList<Client>> ClientsService::getClients(bool avecInactifs) {
    return Diagnostic::lire(lcComptes, nullptr, [&] {
        QList<Client> out;
        // The column list must stay in the order of ColonneClient, since clientLu reads by
        // position: adding a column means adding it to both in the same place.
        _db.parcourir(u"SELECT id, nom, prenom, telephone, adresse, type_client, solde, "
                      "consigne, actif FROM clients "_s +
                          (avecInactifs ? QString() : u"WHERE actif = 1 "_s) +
                          u"ORDER BY nom, prenom"_s,
                      {}, [&out](const LigneLue &l) { out << clientLu(l); });
        // No customer: the holdings statement is skipped.
        if (out.isEmpty())
            return out;
        const QHash<int, QList<ClientEmballage>> emballages =
            ClientEmballage::parClient(ComptesTiers::toutesLesDetentions(_db, TypeCompte::Client));
        // Holdings are attached in place, by reference, keyed by the id clientLu read.
        for (Client &c : out)
            c.emballages = emballages.value(c.id);
        return out;
    });
}

Reponse<QMap<int, double>> ClientsService::getClientEmballages(int clientId) {
    return Diagnostic::lire(lcComptes, nullptr, [&] {
        return ComptesTiers::emballagesDetenus(_db, TypeCompte::Client, clientId);
    });
}

ResultatValeur<Client> ClientsService::saveClient(std::optional<int> id, const QString &nom,
                                                  const QString &telephone, const QString &adresse,
                                                  const QString &typeClient,
                                                  const std::optional<MontantModifie> &solde,
                                                  const std::optional<MontantModifie> &consigne) {
    // Every field gets std::nullopt as its loaded value, so the whole identity is written as
    // typed.
    SaisieCompte saisie;
    saisie.identite = {{u"nom"_s, {std::nullopt, nom}},
                       {u"telephone"_s, {std::nullopt, telephone}},
                       {u"adresse"_s, {std::nullopt, adresse}},
                       {u"type_client"_s, {std::nullopt, typeClient}}};
    saisie.solde = solde;
    saisie.consigne = consigne;
    return saveClient(id, saisie);
}

ResultatValeur<Client> ClientsService::saveClient(std::optional<int> id,
                                                  const SaisieCompte &saisie) {
    using R = ResultatValeur<Client>;
    return Diagnostic::repondreRefus(
        lcComptes, "saveClient error: ", R::echec(QString()),
        [](const QString &m) { return R::echec(m); },
        [&] {
            // A copy, so that the checked price type can replace the typed one without touching
            // the caller's input.
            SaisieCompte verifiee = saisie;
            const auto [cid, soldes] = _db.transaction([&](Connexion &cx) {
                GardeAcces::exiger(cx, _auth, SousDroit::VenteComptesClients);
                if (id)
                    ValeursSaisies::reference(cx, ValeursSaisies::Reference::Client, *id);
                // A save that does not carry type_client leaves the type unchecked and unwritten
                // here.
                const auto type = verifiee.identite.find(u"type_client"_s);
                if (type != verifiee.identite.end()) {
                    // A type that only an import could store stays when the dialog keeps it.
                    QStringList types = typesClient();
                    // This runs after ValeursSaisies::reference has checked the id, so the read
                    // finds the row; an edit adds its stored type to the accepted ones, and
                    // keeping an imported type is not refused.
                    if (id)
                        types << RowReader::text(
                            cx.query(u"SELECT type_client FROM clients WHERE id = :id"_s,
                                     {{u"id"_s, *id}})
                                .first(),
                            u"type_client"_s);
                    // The typed value is replaced by what valeurConnue answers for it against the
                    // accepted list.
                    type->nouveau =
                        ValeursSaisies::valeurConnue(type->nouveau, types, u"Type de client"_s);
                }
                return ComptesTiers::enregistrer(cx, TypeCompte::Client, id, verifiee);
            });
            // The answer comes from the checked copy, so typeClient is the value that was
            // validated; the texts are trimmed as enregistrer stores them.
            Client c;
            c.id = cid;
            c.nom = verifiee.identite.value(u"nom"_s).nouveau.trimmed();
            c.telephone = verifiee.identite.value(u"telephone"_s).nouveau.trimmed();
            c.adresse = verifiee.identite.value(u"adresse"_s).nouveau.trimmed();
            c.typeClient = verifiee.identite.value(u"type_client"_s).nouveau;
            c.solde = soldes.solde;
            c.consigne = soldes.consigne;
            return R::ok(c);
        });
}

// The right and the customer id are checked before modifierEmballages compares and writes each
// changed count, all in one transaction.
Resultat ClientsService::saveClientEmballages(int clientId,
                                              const QMap<int, ValeurModifiee> &quantites) {
    return Diagnostic::repondreRefus(
        lcComptes, nullptr, Resultat::echec(QString()),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            _db.transaction([&](Connexion &cx) {
                GardeAcces::exiger(cx, _auth, SousDroit::VenteComptesClients);
                ValeursSaisies::reference(cx, ValeursSaisies::Reference::Client, clientId);
                ComptesTiers::modifierEmballages(cx, TypeCompte::Client, clientId, quantites);
            });
            return Resultat::ok();
        });
}

// The right and the id are checked, then ComptesTiers::supprimer, whose refusal message comes back
// in the result.
Resultat ClientsService::supprimerClient(int clientId) {
    return Diagnostic::repondreRefus(
        lcComptes, "supprimerClient error: ", Resultat::echec(QString()),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            _db.transaction([&](Connexion &cx) {
                GardeAcces::exiger(cx, _auth, SousDroit::VenteComptesClients);
                ValeursSaisies::reference(cx, ValeursSaisies::Reference::Client, clientId);
                ComptesTiers::supprimer(cx, TypeCompte::Client, clientId);
            });
            return Resultat::ok();
        });
}

const QStringList &ClientsService::typesClient() {
    // A function-local static: built on the first call, then shared by every caller, including
    // saveClient's type check.
    static const QStringList types{u"standard"_s, u"ps1"_s, u"ps2"_s, u"ps3"_s};
    return types;
}
