// The user accounts of the settings: every change is made on behalf of the signed-in user as
// their account is stored at that moment, under the rules of EditionComptes.
#include "services/parametres/parametres_service.h"

#include "core/utils/diagnostic.h"
#include "core/utils/mot_de_passe.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

const QString kCompteIntrouvable = u"Utilisateur introuvable"_s;

int bit(bool b) {
    return b ? 1 : 0;
}

// Runs a checked change of one account in a transaction: a refusal answers its own text, a
// failure of the database `erreur`.
template <typename Work>
Resultat changerCompte(DatabaseService &db, const char *operation, const QString &erreur,
                       Work &&travail) {
    const QByteArray prefixe = QByteArray("[Parametres] ") + operation + " : ";
    return Diagnostic::repondreRefus(
        lcParametres, prefixe.constData(), Resultat::echec(erreur),
        [](const QString &refus) { return Resultat::echec(refus); },
        [&] {
            db.transaction(travail);
            return Resultat::ok();
        });
}

} // namespace

EditionComptes::Editeur ParametresService::editeur(Connexion &cx, int sousDroit) const {
    const int id = GardeAcces::exiger(cx, _auth, sousDroit);
    const QueryResult r =
        cx.query(u"SELECT role, permissions FROM utilisateurs WHERE id = :id"_s, {{u"id"_s, id}});
    return {id,
            {RowReader::textOrNone(r.first(), u"role"_s),
             Utilisateur::_parsePermissions(r.first().value(u"permissions"_s))}};
}

std::optional<EditionComptes::Compte> ParametresService::compteVerrouille(Connexion &cx, int id) {
    const QueryResult r =
        cx.query(u"SELECT id, role, permissions FROM utilisateurs WHERE id=:id FOR UPDATE"_s,
                 {{u"id"_s, id}});
    if (r.isEmpty())
        return std::nullopt;
    const Row &row = r.first();
    return EditionComptes::Compte{id, RowReader::text(row, u"role"_s),
                                  Utilisateur::_parsePermissions(row.value(u"permissions"_s))};
}

void ParametresService::ecrireUtilisateur(Connexion &cx, const Utilisateur &utilisateur,
                                          const std::optional<QString> &motDePasse) {
    const bool nouveau = utilisateur.id == 0;
    const QString nom = ValeursSaisies::texte(utilisateur.nom, u"Nom"_s, 100);
    const QString prenom = ValeursSaisies::texte(utilisateur.prenom, u"Prénom"_s, 100);
    if (nom.isEmpty() && prenom.isEmpty())
        throw SaisieRefusee(u"Nom requis."_s);
    ValeursSaisies::reference(cx, ValeursSaisies::Reference::Caisse, utilisateur.caisseId);
    QJsonArray permissions;
    for (int code : utilisateur.permissions)
        permissions.append(code);
    QVariantMap valeurs{
        {u"nom"_s, nom},
        {u"prenom"_s, prenom},
        {u"login"_s, ValeursSaisies::texteRequis(utilisateur.login, u"Identifiant"_s, 100)},
        {u"role"_s, roleUtilisateurName(utilisateur.role)},
        {u"caisse_id"_s, utilisateur.caisseId ? QVariant(*utilisateur.caisseId) : QVariant()},
        {u"perms"_s, QString::fromUtf8(QJsonDocument(permissions).toJson(QJsonDocument::Compact))},
        {u"actif"_s, bit(utilisateur.actif)}};
    const bool changeMdp = motDePasse && !motDePasse->isEmpty();
    if (nouveau && !changeMdp)
        throw SaisieRefusee(u"Mot de passe requis"_s);
    if (changeMdp)
        valeurs.insert(u"mdp"_s, MotDePasse::hacher(*motDePasse));

    if (nouveau) {
        cx.query(u"INSERT INTO utilisateurs (nom, prenom, login, mot_de_passe, role, "
                 "caisse_id, permissions, actif) VALUES (:nom, :prenom, :login, :mdp, "
                 ":role, :caisse_id, :perms, :actif)"_s,
                 valeurs);
        return;
    }
    valeurs.insert(u"id"_s, utilisateur.id);
    cx.query(u"UPDATE utilisateurs SET nom=:nom, prenom=:prenom, login=:login, "_s +
                 (changeMdp ? u"mot_de_passe=:mdp, "_s : QString()) +
                 u"role=:role, caisse_id=:caisse_id, permissions=:perms, actif=:actif "
                 "WHERE id=:id"_s,
             valeurs);
}

Resultat ParametresService::sauvegarderUtilisateur(const Utilisateur &utilisateur,
                                                   const std::optional<QString> &motDePasse) {
    const EditionComptes::Compte apres{utilisateur.id, roleUtilisateurName(utilisateur.role),
                                       utilisateur.permissions};
    return changerCompte(
        _db, "sauvegarderUtilisateur", u"Erreur lors de l'enregistrement"_s, [&](Connexion &cx) {
            const bool nouveau = utilisateur.id == 0;
            const EditionComptes::Editeur qui =
                editeur(cx, nouveau ? SousDroit::ParametresNouvelUtilisateur
                                    : SousDroit::ParametresModifierUtilisateur);
            std::optional<EditionComptes::Compte> avant;
            if (!nouveau) {
                avant = compteVerrouille(cx, utilisateur.id);
                if (!avant)
                    throw Refus(kCompteIntrouvable);
            }
            if (auto refus = EditionComptes::refusEnregistrement(qui, avant, apres))
                throw Refus(*refus);
            // The rules of a password one chooses oneself hold for one handed out here too.
            if (motDePasse && !motDePasse->isEmpty())
                if (auto refus = _auth.refusNouveauMotDePasse(*motDePasse))
                    throw Refus(*refus);
            ecrireUtilisateur(cx, utilisateur, motDePasse);
        });
}

Resultat ParametresService::toggleActifUtilisateur(int id, bool actif) {
    return changerCompte(
        _db, "toggleActifUtilisateur", u"Erreur lors de la modification"_s, [&](Connexion &cx) {
            const EditionComptes::Editeur qui =
                editeur(cx, SousDroit::ParametresModifierUtilisateur);
            const auto cible = compteVerrouille(cx, id);
            if (!cible)
                throw Refus(kCompteIntrouvable);
            if (auto refus =
                    EditionComptes::refusAction(qui, *cible, EditionComptes::Action::Activation))
                throw Refus(*refus);
            cx.query(u"UPDATE utilisateurs SET actif=:actif WHERE id=:id"_s,
                     {{u"actif"_s, bit(actif)}, {u"id"_s, id}});
        });
}

Resultat ParametresService::supprimerUtilisateur(int id) {
    return changerCompte(
        _db, "supprimerUtilisateur", u"Erreur lors de la suppression"_s, [&](Connexion &cx) {
            const EditionComptes::Editeur qui =
                editeur(cx, SousDroit::ParametresSupprimerUtilisateur);
            const auto cible = compteVerrouille(cx, id);
            if (!cible)
                throw Refus(kCompteIntrouvable);
            if (auto refus =
                    EditionComptes::refusAction(qui, *cible, EditionComptes::Action::Suppression))
                throw Refus(*refus);
            cx.query(u"DELETE FROM utilisateurs WHERE id=:id"_s, {{u"id"_s, id}});
        });
}
