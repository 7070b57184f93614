#pragma once

#include "services/resultat.h"

#include <QString>
#include <optional>

class Connexion;
class DatabaseService;

// The cash register's lock. While a register is being closed, its row of `caisses` names
// the user who closes it (`verrouillee_par`), and every save that takes money into that
// register or pays it out refuses. A money-taking save checks the lock inside its own
// transaction, under a shared lock of the register row (`verifierCaisseLibre`), and the
// lock itself is a conditional update of that row: a lock waits for the sales in flight,
// and no sale can slip in between a closing's totals and the next period.
class CaisseService {
public:
    explicit CaisseService(DatabaseService &db);

    // "Cette caisse est en cours de clôture par <nom>, veuillez patienter." while the
    // register is locked; none when it is free, when the id is none or names no register,
    // or when the read fails (it is then logged). Screens use it to name the holder; saves
    // use verifierCaisseLibre.
    std::optional<QString> caisseVerrouilleeMessage(std::optional<int> caisseId);

    // Locks the register in the user's name, waiting for the sales under way on it. Refused
    // with the holder's sentence when it is already locked (by anyone, the same user
    // included), and refused when no user is signed in (userId <= 0).
    Resultat bloquerCaisse(int caisseId, int userId);
    // Releases the lock that this user holds; another user's lock stays. Errors are only
    // logged.
    void debloquerCaisse(int caisseId, int userId);
    // Releases the lock whoever holds it (a workstation that stopped while closing), for a
    // user whose role is super_admin, admin or gerant; refused for anyone else.
    Resultat forcerDeblocageCaisse(int caisseId, int userId);

    // Inside a money-taking save's open transaction, before its first write: reads the
    // register row under a shared lock and throws CaisseVerrouilleeException with the lock
    // sentence when it is locked. A register id of none is never locked. A failing read
    // throws too, so that the save is refused rather than let through.
    static void verifierCaisseLibre(Connexion &cx, std::optional<int> caisseId);

private:
    static QString phraseVerrou(const QVariant &nom);

    DatabaseService &_db;
};
