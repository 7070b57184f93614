#pragma once

#include "models/comptes/versement_historique.h"
#include "models/stock/emballage.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"

#include <QDateTime>
#include <QList>

class AuthService;
class DatabaseService;

// The merged history of customer and partner payments, and their cancellation.
class HistoriqueVersementsService {
public:
    HistoriqueVersementsService(DatabaseService &db, const AuthService &auth);

    // The payments not cancelled whose day lies between the two days (both included),
    // newest first, with the packaging returned in each.
    Reponse<QList<VersementHistorique>> getVersements(const QDateTime &debut, const QDateTime &fin);
    // Active deliverable packaging of type "emballage", by name: the table's columns. Empty
    // on failure (logged).
    Reponse<QList<Emballage>> getTypesEmballages();

    // Whether this user may cancel the payment: its creator, or a super_admin, admin or
    // gerant. The cancellation checks it again against the account as stored.
    static bool peutAnnuler(const VersementHistorique &versement, std::optional<int> userId,
                            const std::optional<QString> &role);

    // Cancels the payment in the name of the signed-in user, giving back the balance, the
    // deposit, the holdings and the shop's packaging stock. Refused with a French message
    // unless their stored account holds "Historique des versements" and is the payment's
    // author or a manager's (peutAnnuler, as stored), and once a closing of its register
    // counted it.
    Resultat annulerVersement(const VersementHistorique &versement);

private:
    void ajouterLignes(QList<VersementHistorique> &liste, bool affinite, const QString &du,
                       const QString &au);

    DatabaseService &_db;
    const AuthService &_auth;
};
