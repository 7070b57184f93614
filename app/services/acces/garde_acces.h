#pragma once

#include <QString>
#include <initializer_list>
#include <optional>

class AuthService;
class Connexion;

// What every public write checks before it writes, whatever screen asked for it: someone is
// signed in on this workstation and their account, as stored at this moment, is active and
// holds the right of that write. The account is read inside the write's own transaction, so a
// user deactivated or demoted on another workstation is refused at once, not at their next
// sign-in. Every check throws Refus; the operation then answers its failure having written
// nothing.
namespace GardeAcces {

// The message the screens show for a missing action right.
QString messageDroitRefuse(int sousDroit);

// Inside a write's transaction: the signed-in user's id, once their stored account holds
// `sousDroit` (an action code, or a module id below 100).
int exiger(Connexion &cx, const AuthService &auth, int sousDroit);
// The same, the account's row then held in share mode until the transaction ends: for a long
// write whose right must still hold when it is stored (a change of the account's rights on
// another workstation waits for it, or is waited for and read here).
int exigerTenu(Connexion &cx, const AuthService &auth, int sousDroit);
// The same when any one of `sousDroits` is enough (an action offered by two screens).
int exigerUnDe(Connexion &cx, const AuthService &auth, std::initializer_list<int> sousDroits);
// The signed-in user's id, once their stored account is an active administrator (admin or
// super_admin).
int exigerAdministrateur(Connexion &cx, const AuthService &auth, const QString &refus);

// Inside a transaction: the account `compte`, as stored now, is an active super administrator
// (the account a sign-in screen's check has just recognised, with nobody signed in); throws
// Refus with `refus` otherwise.
void exigerSuperAdmin(Connexion &cx, int compte, const QString &refus);

// Inside a write's transaction: lets through the record's own author, or a user whose
// account, as stored, has the role super_admin, admin or gerant; throws Refus with `refus`
// otherwise (a record without an author is a manager's to change).
void exigerAuteurOuGestionnaire(Connexion &cx, int userId, std::optional<int> auteur,
                                const QString &refus);

// Inside a write's transaction: the first name and surname of account `userId` as stored now
// (what a record keeps of who made it), empty when there is no such account.
QString nomStocke(Connexion &cx, int userId);

} // namespace GardeAcces
