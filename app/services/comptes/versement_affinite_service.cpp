/*
 * Serves the partner payment screen: the partner list, the packaging one partner holds and the
 * bare crate. Reads go through Diagnostic wrappers. Saving checks the payments right and records
 * the payment through VersementsCompte in one transaction. Only after that succeeds does it run
 * the partner clean-up, outside the transaction.
 */
#include "versement_affinite_service.h"

#include "core/utils/diagnostic.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/lecture_versements.h"
#include "services/stock/types_emballage.h"

using namespace Qt::StringLiterals;

VersementAffiniteService::VersementAffiniteService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

Reponse<QList<ClientAffinite>> VersementAffiniteService::getClients() {
    return Diagnostic::repondre(
        lcVente, "VersementAffiniteService.getClients error: ",
        Reponse<QList<ClientAffinite>>::echec(u"Impossible de charger les clients affinité."_s),
        [&] {
            QList<ClientAffinite> out;
            // SELECT * leaves the choice of columns to ClientAffinite::fromJson. Inactive rows are
            // not filtered here, unlike the customer list.
            for (const Row &row : _db.query(u"SELECT * FROM clients_affinite ORDER BY nom"_s).rows)
                out << ClientAffinite::fromJson(row);
            return Reponse<QList<ClientAffinite>>::succes(out);
        });
}

Reponse<QList<LigneVersementAffinite>> VersementAffiniteService::getEmballagesClient(int clientId) {
    return Diagnostic::lire(lcVente, "VersementAffiniteService.getEmballagesClient error: ", [&] {
        // Unlike the customer query, the filter on which packaging counts comes from
        // TypesEmballage::detenable on alias e, and it reads the partner holdings table.
        return LectureVersements::lignes(_db.query(
            u"SELECT ce.emballage_id, e.nom, e.valeur, ce.quantite "
            "FROM client_affinite_emballages ce JOIN emballages e ON e.id = ce.emballage_id "
            "WHERE ce.client_id = :id AND ce.quantite > 0 AND "_s +
                TypesEmballage::detenable(u"e"_s) + u" ORDER BY e.nom"_s,
            {{u"id"_s, clientId}}));
    });
}

Reponse<PlastiqueInfo> VersementAffiniteService::getPlastiqueInfo() {
    return Diagnostic::lire(lcVente, "VersementAffiniteService.getPlastiqueInfo error: ", [&] {
        return LectureVersements::plastique(_db);
    });
}

Resultat VersementAffiniteService::saveVersement(const NouveauVersement &versement) {
    // Checked before any database work, so an empty entry gets its message without opening a
    // transaction. This message names the credit because only partners may pay one back; the entry
    // check refuses it for customers.
    if (VersementsCompte::estVide(versement))
        return Resultat::echec(
            u"Saisissez un montant, un avoir, une consigne ou des emballages à rendre"_s);
    const Resultat r = Diagnostic::repondreRefus(
        lcVente, "VersementAffiniteService.saveVersement error: ",
        Resultat::echec(u"Erreur lors de l'enregistrement du versement."_s),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            _db.transaction([&](Connexion &cx) {
                // Partners use the same right as customer payments. The signed-in session's
                // register id is recorded with the payment.
                const int auteur = GardeAcces::exiger(cx, _auth, SousDroit::VenteVersements);
                VersementsCompte::enregistrer(cx, TypeCompte::Affinite, versement, auteur,
                                              _auth.caisseId());
            });
            return Resultat::ok();
        });
    // After the commit, outside the transaction: settled accounts go.
    if (r.success)
        AffiniteService::nettoyerSoldes(_db);
    return r;
}
