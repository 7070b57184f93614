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
#include "services/base/modification_fiche.h"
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

QString permissionsJson(const QList<int> &codes) {
    QJsonArray permissions;
    for (int code : codes)
        permissions.append(code);
    return QString::fromUtf8(QJsonDocument(permissions).toJson(QJsonDocument::Compact));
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

// Refuses to delete or switch off an account that holds a register's closing: the register
// would stay blocked in the name of someone who can no longer finish it. The registers are read
// under a shared lock, after the account's own: a blocking being written on another
// workstation is waited for and seen.
void exigerAucuneCaisseTenue(Connexion &cx, int id, const QString &action) {
    const QueryResult r = cx.query(
        u"SELECT nom FROM caisses WHERE verrouillee_par = :id ORDER BY id LOCK IN SHARE MODE"_s,
        {{u"id"_s, id}});
    if (!r.isEmpty())
        throw Refus(u"Ce compte tient la caisse « %1 » en cours de clôture : terminez ou levez ce "
                    "blocage avant de %2."_s.arg(RowReader::text(r.first(), u"nom"_s), action));
}

// A register switched off is on no closing page: an account switched on there, or given it,
// would sell into a till that nobody counts. The register is read under its shared lock, before
// any account row, in the order a register's switch-off takes them (the register, then its
// accounts): a switch-off under way is waited for and seen, and one that comes after waits for
// this change and then sees the account.
enum class Usage { Activation, Attribution };

void exigerCaisseActive(Connexion &cx, int caisseId, Usage usage) {
    const QueryResult r =
        cx.query(u"SELECT nom, actif FROM caisses WHERE id = :id LOCK IN SHARE MODE"_s,
                 {{u"id"_s, caisseId}});
    if (r.isEmpty())
        throw SaisieRefusee(u"Caisse introuvable (n° %1)."_s.arg(caisseId));
    if (RowReader::flag(r.first(), u"actif"_s))
        return;
    const QString nom = RowReader::text(r.first(), u"nom"_s);
    throw Refus(
        usage == Usage::Activation
            ? u"La caisse « %1 » de ce compte est désactivée : le compte ne peut pas être "
              "activé sur elle. Réactivez-la ou attribuez-lui une autre caisse d'abord."_s.arg(nom)
            : u"La caisse « %1 » est désactivée : elle ne peut pas être attribuée à un "
              "compte. Réactivez-la d'abord ou choisissez-en une autre."_s.arg(nom));
}

// Before an account keeping its register is switched on, and before its row is locked: the
// register it has as stored must be active. The account's row, locked next, must still name
// that register; one changed meanwhile on another workstation is refused rather than locked
// out of order.
void exigerCaisseDuCompteActive(Connexion &cx, int compteId) {
    const QVariantMap cle{{u"id"_s, compteId}};
    const QueryResult lu = cx.query(u"SELECT caisse_id FROM utilisateurs WHERE id = :id"_s, cle);
    if (lu.isEmpty())
        return; // the account's locked read refuses
    const std::optional<int> caisse = RowReader::intOrNone(lu.first(), u"caisse_id"_s);
    if (caisse)
        exigerCaisseActive(cx, *caisse, Usage::Activation);
    const QueryResult tenu =
        cx.query(u"SELECT caisse_id FROM utilisateurs WHERE id = :id FOR UPDATE"_s, cle);
    if (!tenu.isEmpty() && RowReader::intOrNone(tenu.first(), u"caisse_id"_s) != caisse)
        throw Refus(u"La caisse de ce compte vient d'être changée sur un autre poste : "
                    "actualisez la liste et recommencez."_s);
}

// The one check of an account's active flag, whichever screen sets it (the list's switch, the
// user dialog): the editor may switch the account, and one switched off holds no closing.
void exigerActivationPermise(Connexion &cx, const EditionComptes::Editeur &qui,
                             const EditionComptes::Compte &cible, bool actif) {
    if (auto refus = EditionComptes::refusAction(qui, cible, EditionComptes::Action::Activation))
        throw Refus(*refus);
    if (!actif)
        exigerAucuneCaisseTenue(cx, cible.id, u"le désactiver"_s);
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

Utilisateur ParametresService::utilisateurVerifie(const Utilisateur &utilisateur) {
    Utilisateur u = utilisateur;
    u.nom = ValeursSaisies::texte(utilisateur.nom, u"Nom"_s, 100);
    u.prenom = ValeursSaisies::texte(utilisateur.prenom, u"Prénom"_s, 100);
    if (u.nom.isEmpty() && u.prenom.isEmpty())
        throw SaisieRefusee(u"Nom requis."_s);
    u.login = ValeursSaisies::texteRequis(utilisateur.login, u"Identifiant"_s, 100);
    return u;
}

Resultat ParametresService::sauvegarderUtilisateur(const Utilisateur &chargee,
                                                   const Utilisateur &saisie,
                                                   const std::optional<QString> &motDePasse) {
    return changerCompte(
        _db, "sauvegarderUtilisateur", u"Erreur lors de l'enregistrement"_s, [&](Connexion &cx) {
            const bool nouveau = saisie.id == 0;
            const EditionComptes::Editeur qui =
                editeur(cx, nouveau ? SousDroit::ParametresNouvelUtilisateur
                                    : SousDroit::ParametresModifierUtilisateur);
            EditionComptes::Compte apres{saisie.id, roleUtilisateurName(saisie.role),
                                         saisie.permissions};
            // Only an active register is given, and an account kept on its register is
            // switched on only when that register is active; an account left as it was keeps
            // its register, whatever became of it.
            if (nouveau || saisie.caisseId != chargee.caisseId) {
                if (saisie.caisseId)
                    exigerCaisseActive(cx, *saisie.caisseId, Usage::Attribution);
            } else if (saisie.actif && !chargee.actif) {
                exigerCaisseDuCompteActive(cx, saisie.id);
            } else {
                ValeursSaisies::reference(cx, ValeursSaisies::Reference::Caisse, saisie.caisseId);
            }
            std::optional<EditionComptes::Compte> avant;
            if (!nouveau) {
                avant = compteVerrouille(cx, saisie.id);
                if (!avant)
                    throw Refus(kCompteIntrouvable);
                // The rules judge the account as it will be stored: what the dialog left
                // alone stays as stored.
                if (chargee.role == saisie.role)
                    apres.role = avant->role;
                if (chargee.permissions == saisie.permissions)
                    apres.permissions = avant->permissions;
            }
            if (auto refus = EditionComptes::refusEnregistrement(qui, avant, apres))
                throw Refus(*refus);
            // The dialog's "Actif" switch is the list's switch by another road.
            if (avant && saisie.actif != chargee.actif)
                exigerActivationPermise(cx, qui, *avant, saisie.actif);
            // The rules of a password one chooses oneself hold for one handed out here too.
            const bool changeMdp = motDePasse && !motDePasse->isEmpty();
            if (changeMdp)
                if (auto refus = _auth.refusNouveauMotDePasse(*motDePasse))
                    throw Refus(*refus);
            const Utilisateur u = utilisateurVerifie(saisie);
            if (nouveau && !changeMdp)
                throw SaisieRefusee(u"Mot de passe requis"_s);
            const QString hash = changeMdp ? MotDePasse::hacher(*motDePasse) : QString();
            if (nouveau) {
                cx.query(u"INSERT INTO utilisateurs (nom, prenom, login, mot_de_passe, role, "
                         "caisse_id, permissions, actif) VALUES (:nom, :prenom, :login, :mdp, "
                         ":role, :caisse_id, :perms, :actif)"_s,
                         {{u"nom"_s, u.nom},
                          {u"prenom"_s, u.prenom},
                          {u"login"_s, u.login},
                          {u"mdp"_s, hash},
                          {u"role"_s, roleUtilisateurName(u.role)},
                          {u"caisse_id"_s, u.caisseId ? QVariant(*u.caisseId) : QVariant()},
                          {u"perms"_s, permissionsJson(u.permissions)},
                          {u"actif"_s, bit(u.actif)}});
                return;
            }
            ModificationFiche<Utilisateur> fiche(u"utilisateurs"_s, u.id, u"Cet utilisateur"_s,
                                                 chargee, u);
            fiche.champ(u"nom"_s, &Utilisateur::nom)
                .champ(u"prenom"_s, &Utilisateur::prenom)
                .champ(u"login"_s, &Utilisateur::login)
                .champ(u"role"_s, &Utilisateur::role, roleUtilisateurName)
                .champ(u"caisse_id"_s, &Utilisateur::caisseId)
                .champ(u"permissions"_s, &Utilisateur::permissions, permissionsJson)
                .champ(u"actif"_s, &Utilisateur::actif);
            // A new password replaces whatever is stored.
            if (changeMdp)
                fiche.ligne().champ(u"mot_de_passe"_s, hash, [](const Row *) { return true; });
            fiche.ligne().messageAbsente(kCompteIntrouvable);
            fiche.appliquer(cx);
        });
}

Resultat ParametresService::toggleActifUtilisateur(int id, bool actif) {
    return changerCompte(_db, "toggleActifUtilisateur", u"Erreur lors de la modification"_s,
                         [&](Connexion &cx) {
                             const EditionComptes::Editeur qui =
                                 editeur(cx, SousDroit::ParametresModifierUtilisateur);
                             if (actif)
                                 exigerCaisseDuCompteActive(cx, id);
                             const auto cible = compteVerrouille(cx, id);
                             if (!cible)
                                 throw Refus(kCompteIntrouvable);
                             exigerActivationPermise(cx, qui, *cible, actif);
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
            exigerAucuneCaisseTenue(cx, id, u"le supprimer"_s);
            cx.query(u"DELETE FROM utilisateurs WHERE id=:id"_s, {{u"id"_s, id}});
        });
}
