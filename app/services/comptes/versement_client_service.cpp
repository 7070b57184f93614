/*
 * Serves the customer payment screen: active customers, one customer's packaging and the bare
 * crate. Saving first refuses an empty entry. It then checks the payments right and records the
 * payment through VersementsCompte, all in one transaction. The result goes straight back to the
 * caller, with no clean-up afterwards.
 */
#include "versement_client_service.h"

#include "core/utils/diagnostic.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/comptes/lecture_versements.h"

using namespace Qt::StringLiterals;

VersementClientService::VersementClientService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

Reponse<QList<Client>> VersementClientService::getClients() {
    return Diagnostic::repondre(
        lcVente, "VersementClientService.getClients error: ",
        Reponse<QList<Client>>::echec(u"Impossible de charger les clients."_s), [&] {
            QList<Client> out;
            // Only active customers are read, so each model is marked actif by hand; the query
            // does not select that column.
            for (const Row &row :
                 _db.query(u"SELECT id, nom, telephone, type_client, solde, consigne "
                           "FROM clients WHERE actif = 1 ORDER BY nom"_s)
                     .rows) {
                Client c = Client::fromJson(row);
                c.actif = true;
                out << c;
            }
            return Reponse<QList<Client>>::succes(out);
        });
}

Reponse<QList<LigneVersementEmballage>> VersementClientService::getEmballagesClient(int clientId) {
    return Diagnostic::lire(lcVente, "VersementClientService.getEmballagesClient error: ", [&] {
        // The crate named Plastique is left out here. getPlastiqueInfo reads it on its own.
        return LectureVersements::lignes(
            _db.query(u"SELECT ce.emballage_id, e.nom, e.valeur, ce.quantite "
                      "FROM client_emballages ce JOIN emballages e ON e.id = ce.emballage_id "
                      "WHERE ce.client_id = :id AND ce.quantite > 0 AND e.actif = 1 "
                      "AND e.nom <> 'Plastique' ORDER BY e.nom"_s,
                      {{u"id"_s, clientId}}));
    });
}

Reponse<PlastiqueInfo> VersementClientService::getPlastiqueInfo() {
    return Diagnostic::lire(lcVente, "VersementClientService.getPlastiqueInfo error: ", [&] {
        return LectureVersements::plastique(_db);
    });
}

Resultat VersementClientService::saveVersement(const NouveauVersement &versement) {
    // Checked before any database work, so an empty entry gets its message without opening a
    // transaction.
    if (VersementsCompte::estVide(versement))
        return Resultat::echec(u"Saisissez un montant, une consigne ou des emballages à rendre"_s);
    return Diagnostic::repondreRefus(
        lcVente, "VersementClientService.saveVersement error: ",
        Resultat::echec(u"Erreur lors de l'enregistrement du versement."_s),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            // The right check and the recording share one transaction. The author id returned by
            // the guard and the session's register id are stored with the payment.
            _db.transaction([&](Connexion &cx) {
                const int auteur = GardeAcces::exiger(cx, _auth, SousDroit::VenteVersements);
                VersementsCompte::enregistrer(cx, TypeCompte::Client, versement, auteur,
                                              _auth.caisseId());
            });
            return Resultat::ok();
        });
}
