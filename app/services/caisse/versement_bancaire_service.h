#pragma once

#include "models/caisse/versement_bancaire.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"

#include <QDate>
#include <QList>
#include <optional>

class AuthService;
class DatabaseService;

// Bank deposits: the money the shop carries to its bank. A deposit moves no money through
// a register, so no register lock is consulted. Recording one needs the deposits right of
// the signed-in user's account as stored; correcting or deleting one is for its recorder or
// a manager holding that right. A deposit goes to an active bank, to one of that bank's
// accounts or none, in a known mode that the stored settings switch on, on a day from 2000 to
// tomorrow.
class VersementBancaireService {
public:
    VersementBancaireService(DatabaseService &db, const AuthService &auth);

    // Deposits whose day lies between the two days (both included), of that bank and
    // account when given; newest day first, then highest id. Empty on failure (logged).
    Reponse<QList<VersementBancaire>> getVersements(std::optional<int> banqueId,
                                                    std::optional<int> compteBancaireId,
                                                    const QDate &du, const QDate &au);
    // The active banks by name, each with all its accounts by label. Empty on failure.
    Reponse<QList<BanqueVersement>> getBanques();

    // Records a deposit in the signed-in user's name and register.
    Resultat saveVersement(const SaisieVersement &saisie);
    // Corrects the day, bank, account, amount, mode, reference and notes of `charge`, the
    // deposit as the form loaded it; the recorder and the register stay. Only the fields whose
    // value differs from the loaded one are written, each only while its stored value is still
    // the loaded one (otherwise refused, "Ce versement a changé sur un autre poste …", nothing
    // written). A deposit gone meanwhile is reported.
    Resultat updateVersement(const VersementBancaire &charge, const SaisieVersement &saisie);
    // Deletes `charge`, the deposit as its list loaded it: refused, nothing deleted, when it
    // changed since on another workstation ("Ce versement a changé sur un autre poste …").
    Resultat supprimerVersement(const VersementBancaire &charge);

    // Whether the signed-in user may correct or delete this deposit (the screen's buttons;
    // the service checks again against the stored account).
    bool peutModifier(const VersementBancaire &v) const;

private:
    DatabaseService &_db;
    const AuthService &_auth;
};
