#pragma once

#include <QString>
#include <optional>

class AuthService;
class Connexion;

// What every write of money or stock checks before it runs, whatever screen asked for it:
// someone is signed in on this workstation and holds the right of that write. Both checks
// throw Refus inside the operation, which then answers its failure value having written
// nothing.
namespace GardeAcces {

// The signed-in user's id, the author the write records.
int exiger(const AuthService &auth, int sousDroit);

// Inside a write's transaction: lets through the record's own author, or a user whose
// account, as stored, has the role super_admin, admin or gerant; throws Refus with `refus`
// otherwise (a record without an author is a manager's to change).
void exigerAuteurOuGestionnaire(Connexion &cx, int userId, std::optional<int> auteur,
                                const QString &refus);

} // namespace GardeAcces
