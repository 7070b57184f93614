/*
 * Enforces rights at write time by reading the signed-in user's account row through the write's
 * own connection. compteStocke turns the row into rights, refusing when nobody is signed in, the
 * row is gone, or it is not active. The exiger functions then test one code, any of several, or
 * the administrator rule, and return the user's id. exigerSuperAdmin, nomStocke and
 * exigerAuteurOuGestionnaire query an id the caller passes, not the AuthService. Every refusal
 * throws Refus.
 */
#include "garde_acces.h"

#include "models/acces/utilisateur.h"
#include "models/base/row_reader.h"
#include "services/acces/auth_service.h"
#include "services/acces/permissions.h"
#include "services/base/connexion.h"
#include "services/base/refus.h"

using namespace Qt::StringLiterals;

namespace {

struct CompteStocke {
    int id = 0;
    Permissions::Droits droits;
};

// The signed-in user's account as stored now; an account gone or deactivated since the
// sign-in holds no right at all.
CompteStocke compteStocke(Connexion &cx, const AuthService &auth, const QString &refus,
                          bool tenu = false) {
    // Not being signed in has its own message; every other failure uses the caller's refus, so a
    // deactivated account reads as a missing right.
    if (!auth.userId())
        throw Refus(u"Aucun utilisateur connecté"_s);
    // With tenu, LOCK IN SHARE MODE blocks other transactions from changing the row until this one
    // ends; the lock outlasts the statement only inside an open transaction.
    const QueryResult r =
        cx.query(u"SELECT role, permissions, actif FROM utilisateurs WHERE id = :uid"_s +
                     (tenu ? u" LOCK IN SHARE MODE"_s : QString()),
                 {{u"uid"_s, *auth.userId()}});
    // Any actif value other than 1 refuses.
    if (r.isEmpty() || RowReader::integer(r.first(), u"actif"_s) != 1)
        throw Refus(refus);
    const Row &row = r.first();
    return {*auth.userId(),
            {RowReader::textOrNone(row, u"role"_s),
             Utilisateur::_parsePermissions(row.value(u"permissions"_s))}};
}

} // namespace

// Below 100 means a module id: 9 takes the module label, 903 the action label.
QString GardeAcces::messageDroitRefuse(int sousDroit) {
    const QString libelle = sousDroit < 100 ? Permissions::labelModule(sousDroit)
                                            : Permissions::labelSousPermission(sousDroit);
    return u"Droit refusé : %1"_s.arg(libelle);
}

int GardeAcces::exiger(Connexion &cx, const AuthService &auth, int sousDroit) {
    return exigerUnDe(cx, auth, {sousDroit});
}

int GardeAcces::exigerTenu(Connexion &cx, const AuthService &auth, int sousDroit) {
    const QString refus = messageDroitRefuse(sousDroit);
    const CompteStocke compte = compteStocke(cx, auth, refus, true);
    if (!compte.droits.detient(sousDroit))
        throw Refus(refus);
    return compte.id;
}

int GardeAcces::exigerUnDe(Connexion &cx, const AuthService &auth,
                           std::initializer_list<int> sousDroits) {
    // The message always names the first code, even when another code would also have been
    // accepted.
    const QString refus = messageDroitRefuse(*sousDroits.begin());
    const CompteStocke compte = compteStocke(cx, auth, refus);
    // Codes are tried in order; the first one held lets the user through.
    for (const int code : sousDroits)
        if (compte.droits.detient(code))
            return compte.id;
    throw Refus(refus);
}

int GardeAcces::exigerAdministrateur(Connexion &cx, const AuthService &auth, const QString &refus) {
    const CompteStocke compte = compteStocke(cx, auth, refus);
    if (!compte.droits.estAdministrateur())
        throw Refus(refus);
    return compte.id;
}

// Reads by the id passed, so it works with nobody signed in. The role is trimmed and lower-cased
// first, so " Super_Admin" passes.
void GardeAcces::exigerSuperAdmin(Connexion &cx, int compte, const QString &refus) {
    const QueryResult r = cx.query(u"SELECT role FROM utilisateurs WHERE id = :uid AND actif = 1"_s,
                                   {{u"uid"_s, compte}});
    if (r.isEmpty() ||
        RowReader::text(r.first(), u"role"_s).trimmed().toLower() != u"super_admin"_s)
        throw Refus(refus);
}

QString GardeAcces::nomStocke(Connexion &cx, int userId) {
    // NULLIF turns blank parts into NULL and CONCAT_WS skips NULLs, so a first name with a blank
    // surname gives the first name with no trailing space, and both blank give an empty string.
    const QueryResult r =
        cx.query(u"SELECT CONCAT_WS(' ', NULLIF(TRIM(prenom), ''), NULLIF(TRIM(nom), '')) AS nom "
                 "FROM utilisateurs WHERE id = :uid"_s,
                 {{u"uid"_s, userId}});
    return r.isEmpty() ? QString() : RowReader::text(r.first(), u"nom"_s);
}

void GardeAcces::exigerAuteurOuGestionnaire(Connexion &cx, int userId, std::optional<int> auteur,
                                            const QString &refus) {
    // An author match returns before any query, so the author passes even if their account has
    // since been deactivated. With no author, only the role check can let the user through.
    if (auteur && *auteur == userId)
        return;
    // The role is read from the account itself, not taken from the workstation.
    const QueryResult u = cx.query(u"SELECT role FROM utilisateurs WHERE id = :uid AND actif = 1"_s,
                                   {{u"uid"_s, userId}});
    const QString role =
        u.isEmpty() ? QString() : RowReader::text(u.first(), u"role"_s).trimmed().toLower();
    // A missing or inactive account gives an empty role and is refused.
    if (role != u"super_admin"_s && role != u"admin"_s && role != u"gerant"_s)
        throw Refus(refus);
}
