/*
 * Serves the partner accounts stored in clients_affinite, with the same ComptesTiers helpers and
 * Diagnostic wrappers as the customer store. Each edit, holdings change and removal opens a
 * transaction, checks the signed-in user's right through GardeAcces::exiger before any write, then
 * checks the account id through ValeursSaisies::reference. The walk-in sale path is separate:
 * creerClientVente opens its own transaction around creerPourVente, which a sale can also call
 * inside its own transaction. mettreAJourApresVente and nettoyerSoldes are static and act on a
 * connection or database handed in, checking no right.
 */
#include "affinite_service.h"

#include "core/utils/diagnostic.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/liste_sql.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"

using namespace Qt::StringLiterals;

AffiniteService::AffiniteService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

// The same packaging list as the customer store, read through the shared ComptesTiers helper.
Reponse<QList<Emballage>> AffiniteService::getEmballages() {
    return Diagnostic::lire(lcComptes, nullptr,
                            [&] { return ComptesTiers::emballagesDetenables(_db); });
}

// The failure prefix is logged with the error; rows come sorted by nom alone, since partner
// accounts have no first name.
Reponse<QList<ClientAffinite>> AffiniteService::getClients() {
    return Diagnostic::lire(lcComptes, "AffiniteService.getClients error: ", [&] {
        QList<ClientAffinite> out;
        const QList<Row> rows = _db.query(u"SELECT * FROM clients_affinite ORDER BY nom"_s).rows;
        if (rows.isEmpty())
            return out;
        // One statement for every partner holding, grouped by account id; an account holding
        // nothing gets an empty list from value(id).
        const QHash<int, QList<ClientAffiniteEmballage>> emballages =
            ClientAffiniteEmballage::parClient(
                ComptesTiers::toutesLesDetentions(_db, TypeCompte::Affinite));
        for (const Row &row : rows) {
            const int id = static_cast<int>(RowReader::requiredInt(row, u"id"_s));
            out << ClientAffinite::fromJson(row, emballages.value(id));
        }
        return out;
    });
}

Reponse<QMap<int, double>> AffiniteService::getClientEmballages(int id) {
    return Diagnostic::lire(lcComptes, nullptr, [&] {
        return ComptesTiers::emballagesDetenus(_db, TypeCompte::Affinite, id);
    });
}

// Every field is wrapped with std::nullopt as its loaded value, so nothing is compared with a
// stored value and every field is written as typed.
ResultatValeur<ClientAffinite>
AffiniteService::saveClient(std::optional<int> id, const QString &nom, const QString &telephone,
                            const QString &adresse, const std::optional<MontantModifie> &solde,
                            const std::optional<MontantModifie> &consigne) {
    SaisieCompte saisie;
    saisie.identite = {{u"nom"_s, {std::nullopt, nom}},
                       {u"telephone"_s, {std::nullopt, telephone}},
                       {u"adresse"_s, {std::nullopt, adresse}}};
    saisie.solde = solde;
    saisie.consigne = consigne;
    return saveClient(id, saisie);
}

ResultatValeur<ClientAffinite> AffiniteService::saveClient(std::optional<int> id,
                                                           const SaisieCompte &saisie) {
    using R = ResultatValeur<ClientAffinite>;
    // The fallback is a failed result with an empty message; a refusal's own message replaces it
    // through the lambda.
    return Diagnostic::repondreRefus(
        lcComptes, "AffiniteService.saveClient error: ", R::echec(QString()),
        [](const QString &m) { return R::echec(m); },
        [&] {
            const auto [cid, soldes] = _db.transaction([&](Connexion &cx) {
                // The right is checked first, inside the transaction, so a refused user writes
                // nothing.
                GardeAcces::exiger(cx, _auth, SousDroit::VenteComptesClients);
                // Only an edit has an id to check; a creation goes straight to enregistrer.
                if (id)
                    ValeursSaisies::reference(cx, ValeursSaisies::Reference::Affinite, *id);
                return ComptesTiers::enregistrer(cx, TypeCompte::Affinite, id, saisie);
            });
            // The answer is built from the typed texts, trimmed, and from the amounts enregistrer
            // reports, without rereading the row.
            ClientAffinite c;
            c.id = cid;
            c.nom = saisie.identite.value(u"nom"_s).nouveau.trimmed();
            c.telephone = saisie.identite.value(u"telephone"_s).nouveau.trimmed();
            c.adresse = saisie.identite.value(u"adresse"_s).nouveau.trimmed();
            c.solde = soldes.solde;
            c.consigne = soldes.consigne;
            return R::ok(c);
        });
}

// Each ValeurModifiee carries a loaded and a typed count; modifierEmballages gets them as they
// are, after the right and the account id are checked.
Resultat AffiniteService::saveClientEmballages(int id, const QMap<int, ValeurModifiee> &quantites) {
    return Diagnostic::repondreRefus(
        lcComptes, nullptr, Resultat::echec(QString()),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            _db.transaction([&](Connexion &cx) {
                GardeAcces::exiger(cx, _auth, SousDroit::VenteComptesClients);
                ValeursSaisies::reference(cx, ValeursSaisies::Reference::Affinite, id);
                ComptesTiers::modifierEmballages(cx, TypeCompte::Affinite, id, quantites);
            });
            return Resultat::ok();
        });
}

// The removal checks the right and the id before ComptesTiers::supprimer, all in one transaction.
Resultat AffiniteService::supprimerClient(int id) {
    return Diagnostic::repondreRefus(
        lcComptes, "AffiniteService.supprimerClient error: ", Resultat::echec(QString()),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            _db.transaction([&](Connexion &cx) {
                GardeAcces::exiger(cx, _auth, SousDroit::VenteComptesClients);
                ValeursSaisies::reference(cx, ValeursSaisies::Reference::Affinite, id);
                ComptesTiers::supprimer(cx, TypeCompte::Affinite, id);
            });
            return Resultat::ok();
        });
}

// Any row found for the trimmed name answers true; LIMIT 1 stops at the first.
Reponse<bool> AffiniteService::nomExiste(const QString &nom) {
    return Diagnostic::lire(lcComptes, "AffiniteService.nomExiste error: ", [&] {
        return !_db.query(u"SELECT id FROM clients_affinite WHERE nom = :nom LIMIT 1"_s,
                          {{u"nom"_s, nom.trimmed()}})
                    .isEmpty();
    });
}

QString AffiniteService::refusNomPris(const QString &nom) {
    return u"Un client \""_s + nom.trimmed() + u"\" existe déjà — choisissez un autre nom"_s;
}

// This needs VenteEncaisser, the selling right, not the accounts right, because the account is
// created from a sale; _dernierEchec is handed to repondre to keep the reason for a refusal or
// failure.
std::optional<int> AffiniteService::creerClientVente(const QString &nom, const QString &telephone) {
    const auto creer = [&]() -> std::optional<int> {
        return _db.transaction([&](Connexion &cx) {
            GardeAcces::exiger(cx, _auth, SousDroit::VenteEncaisser);
            return creerPourVente(cx, nom, telephone);
        });
    };
    return Diagnostic::repondre(lcComptes,
                                "AffiniteService.creerClientVente error: ", std::optional<int>(),
                                _dernierEchec, creer);
}

int AffiniteService::creerPourVente(Connexion &cx, const QString &nom, const QString &telephone) {
    // The name is validated (required, at most 150 characters) before any write; the trimmed n is
    // what the duplicate lookup compares.
    const QString n = ValeursSaisies::texteRequis(nom, u"Nom"_s, 150);
    SaisieCompte saisie;
    saisie.identite = {{u"nom"_s, {std::nullopt, nom}},
                       {u"telephone"_s, {std::nullopt, telephone}}};
    // The new row is written first, so the lock below already covers it; first is the new id.
    const int id = ComptesTiers::enregistrer(cx, TypeCompte::Affinite, std::nullopt, saisie).first;
    // The name is judged once this account is written, by a locking read of the others of
    // that name, which waits for one another workstation has written and not yet committed,
    // then reads it as stored: whichever of two creators reads second finds the other's
    // account, at any isolation level. When both read at once, each waits for the other's
    // row: the server rolls one back and the database layer runs it again, and that run finds
    // the name taken. Names stored twice before stay as they are, so no unique index.
    if (!cx.query(u"SELECT id FROM clients_affinite WHERE nom = :nom AND id <> :id "
                  "LIMIT 1 FOR UPDATE"_s,
                  {{u"nom"_s, n}, {u"id"_s, id}})
             .isEmpty())
        throw Refus(refusNomPris(n));
    // Reached only when no other account bears the name, so the sale can go on with this id.
    return id;
}

// A plain delegation to ComptesTiers::appliquerVente, run on the sale's connection inside its
// transaction.
void AffiniteService::mettreAJourApresVente(Connexion &cx, int id, double versCompte,
                                            double consignation, double resteCredit,
                                            double detteReglee, double avoirUtilise) {
    ComptesTiers::appliquerVente(cx, TypeCompte::Affinite, id, versCompte, consignation,
                                 resteCredit, detteReglee, avoirUtilise);
}

// Static, so it can be called with only a DatabaseService; false is the fallback after a logged
// failure, and callers ignore the result.
void AffiniteService::nettoyerSoldes(DatabaseService &db) {
    Diagnostic::repondre(lcComptes, "AffiniteService.nettoyerSoldes error: ", false, [&] {
        // Only an account with nothing left between it and the shop goes: a deposit or a
        // holding below zero is a figure still owed, which would go with the account. An
        // account that a sale, a payment or a packaging sale names stays, so that its history
        // keeps its name.
        const QString regle = u"solde = 0 AND consigne = 0 "
                              "AND NOT EXISTS (SELECT 1 FROM client_affinite_emballages e "
                              "WHERE e.client_id = clients_affinite.id AND e.quantite <> 0) "
                              "AND NOT EXISTS (SELECT 1 FROM folios f "
                              "WHERE f.client_affinite_id = clients_affinite.id) "
                              "AND NOT EXISTS (SELECT 1 FROM versements_affinite v "
                              "WHERE v.client_id = clients_affinite.id) "
                              "AND NOT EXISTS (SELECT 1 FROM ventes_emballages ve "
                              "WHERE ve.client_affinite_id = clients_affinite.id)"_s;
        // FOR UPDATE locks the matching accounts until commit, so none of them can change between
        // this read and the DELETE below.
        db.transaction([&](Connexion &cx) {
            QList<qint64> ids;
            for (const Row &r :
                 cx.query(u"SELECT id FROM clients_affinite WHERE "_s + regle + u" FOR UPDATE"_s)
                     .rows)
                ids << RowReader::integer(r, u"id"_s);
            // Nothing settled: the transaction ends without a delete.
            if (ids.isEmpty())
                return;
            // The DELETE tests the rule again itself; the ids are only needed to find the holding
            // rows afterwards.
            cx.query(u"DELETE FROM clients_affinite WHERE "_s + regle);
            // Their holding rows (all at 0) go with them: left behind, they would point at no
            // account.
            QVariantMap valeurs;
            // One named marker per id, each value put into valeurs under the prefix "c", so the IN
            // list is bound rather than pasted in as text.
            const QString marques = ListeSql::marques(ids, u"c"_s, valeurs);
            // Only holding rows whose account is really gone are removed, so an id whose account
            // remained keeps its rows.
            cx.query(u"DELETE FROM client_affinite_emballages WHERE client_id IN ("_s + marques +
                         u") AND NOT EXISTS (SELECT 1 FROM clients_affinite c "
                         "WHERE c.id = client_affinite_emballages.client_id)"_s,
                     valeurs);
        });
        return true;
    });
}
