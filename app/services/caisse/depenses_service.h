#pragma once

#include "models/caisse/depense.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"

#include <QDate>
#include <QList>
#include <QString>

class AuthService;
class DatabaseService;

// Expenses of the shop: "caisse" ones come out of the signed-in user's own register and are
// deducted at its next closing; "comptable" ones are paid outside any register.
class DepensesService {
public:
    DepensesService(DatabaseService &db, const AuthService &auth);

    // Expenses dated between the two days (both included), of one kind unless `type` is
    // "tous"; newest day first, then last recorded first. Empty on failure (logged).
    Reponse<QList<Depense>> getDepenses(const QDate &du, const QDate &au, const QString &type);

    // Records an expense in the signed-in user's name. A "caisse" expense needs the till
    // right and the user's own register, checked switched on and free of a closing inside
    // the same transaction; a "comptable" one needs the accounting right. Its mode must be one the
    // stored settings switch on.
    Resultat saveDepense(const SaisieDepense &saisie);
    // For its author or a manager. A "caisse" expense stays while its register is being
    // closed, and while a stored closing has counted it (CaisseService::verifierHorsArret).
    Resultat supprimerDepense(int id);

    // The rights the dialog offers: the till kind (106 and a register) and the accounting
    // kind (107).
    bool peutDepenseCaisse() const;
    bool peutDepenseComptable() const;
    // Either expense right, register or not: the page's "Nouvelle depense".
    bool peutSaisir() const;
    // Whether the signed-in user may delete this expense (the row's delete button).
    bool peutSupprimer(const Depense &d) const;

private:
    DatabaseService &_db;
    const AuthService &_auth;
};
