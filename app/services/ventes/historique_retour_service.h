#pragma once

#include "models/base/row_reader.h"
#include "services/base/echec_operation.h"
#include "services/base/reponse.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class AuthService;
class DatabaseService;

// One stored line of a drink return (a row of retour_boisson).
struct LigneRetourBoisson {
    int id = 0;
    QString produitNom;
    double quantite = 0.0;
    double prixUnitaire = 0.0;
    double montant = 0.0;
    double montantCompte = 0.0;
    double montantEspeces = 0.0;
    double montantMobile = 0.0;
    double montantCarte = 0.0;
    double montantVirement = 0.0;
    double montantCheque = 0.0;
    std::optional<int> creePar;
    QString userNom;
    QString statut = QStringLiteral("actif");
    std::optional<int> retourId;
    QString createdAt;

    static LigneRetourBoisson fromJson(const Row &row);
};

// One drink return: its lines share the id of the first one.
struct RetourHistorique {
    int id = 0;
    QString createdAt;
    std::optional<int> creePar;
    QString userNom;
    QString statut;
    QString clientNom;
    QList<LigneRetourBoisson> lignes;

    double montantTotal() const;
    double montantCompte() const;
    double montantEspeces() const;
    double montantMobile() const;
    double montantCarte() const;
    double montantVirement() const;
    double montantCheque() const;
    bool estAnnule() const { return statut == QStringLiteral("annule"); }

    // Lines grouped by return, in the order met; each record without customer name.
    static QList<RetourHistorique> grouper(const QList<LigneRetourBoisson> &lignes);
};

// The drink-returns journal and the cancellation of a return.
class HistoriqueRetourService {
public:
    // Cancellations are made in the name of the user signed in on `auth`.
    HistoriqueRetourService(DatabaseService &db, const AuthService &auth);

    // The returns of the period (days only, both included), newest first; `statut` is
    // "tous", "actif" or "annule". Empty on failure (logged).
    Reponse<QList<RetourHistorique>> getRetours(const QDate &debut, const QDate &fin,
                                                const QString &statut);

    // Cancels the return in the name of the signed-in user (holding the returns-journal
    // right, and its author or a super_admin, admin or gerant): the stock goes back down, the
    // customer gets back the packaging and the account credit the return took. False when
    // there was nothing to cancel, the user may not, money it paid out of the till was counted
    // by a closing of its register, or the change failed, with the reason in dernierEchec().
    bool annulerRetour(int retourId);

    const EchecOperation &dernierEchec() const { return _dernierEchec; }

private:
    DatabaseService &_db;
    const AuthService &_auth;
    EchecOperation _dernierEchec;
};
