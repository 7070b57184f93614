#pragma once

#include "models/parametres/config_cave.h"
#include "models/ventes/ligne_historique.h"
#include "models/ventes/recu_vente_data.h"
#include "services/base/reponse.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class AuthService;
class Connexion;
class DatabaseService;

// The filters of the sales history list.
struct FiltreHistoriqueVente {
    // Customer name or telephone, anywhere in it; blanks around it do not count.
    QString recherche;
    // Only the days count; both included.
    QDateTime debut;
    QDateTime fin;
    // A payment-mode key or "tous".
    QString mode = QStringLiteral("tous");
    // A status or "tous".
    QString statut = QStringLiteral("tous");
};

// The stored sales read back for the history screen, the receipt of a reprint, and the
// cancellation of a sale that gives back everything it did in one transaction.
class HistoriqueVenteService {
public:
    // Cancellations are made in the name of the user signed in on `auth`.
    HistoriqueVenteService(DatabaseService &db, const AuthService &auth);

    // Newest first, with the packaging delivered per name; empty on failure (logged).
    Reponse<QList<LigneHistorique>> getVentes(const FiltreHistoriqueVente &filtre);
    // In order of entry; empty on failure (logged).
    Reponse<QList<LigneDetail>> getDetail(int venteId);
    // One entry per packaging name; empty on failure (logged).
    QList<EmballageDetailVente> getEmballagesDetail(int venteId);
    // The receipt of a stored sale; none when it does not exist or on failure.
    std::optional<RecuVenteData> getRecuPourReimpression(int venteId, const ConfigCave &cave,
                                                         const QString &caissierParDefaut);

    // Whether this user may cancel the sale: its creator, or a super_admin, admin or
    // gerant. The cancellation checks it again against the user as stored.
    static bool peutAnnuler(std::optional<int> creePar, std::optional<int> userId,
                            const std::optional<QString> &role);
    // The creator of a sale; none when unknown.
    std::optional<int> createurVente(int venteId);

    // Cancels the sale in the name of the signed-in user: stock back with its journal rows,
    // the packaging and deposit and balance movements reversed, payments deleted. Refused
    // with a French message for a sale already cancelled, a user without the sales-history
    // right or who is neither its creator nor a manager, a register being closed, a sale a
    // closing of its register counted, or a deposit to take back above the one the account
    // still holds.
    ResultatAnnulation annulerVente(int venteId);

    // The cancellation inside an open transaction, in the name of `userId` (whose right the
    // caller has checked; the creator-or-manager rule is checked here); throws
    // (ExceptionMessage for a refusal). Answers the points to check by hand; `affinite`
    // tells whether the sale names a partner account.
    static QStringList annulerDans(Connexion &cx, int venteId, int userId, bool &affinite);

private:
    DatabaseService &_db;
    const AuthService &_auth;
};
