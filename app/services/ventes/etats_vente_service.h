#pragma once
#include "services/base/reponse.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class DatabaseService;

// One line of the sales report: a payment mode, or "credit".
struct EtatVenteLigne {
    QString mode;
    int nb = 0;
    double montant = 0.0;
    double encaisse = 0.0;
};

// An active customer who owes money.
struct EtatCreance {
    int id = 0;
    QString nom;
    QString telephone;
    std::optional<QDateTime> dernierAchat;
    double solde = 0.0;
};

// One expense category of a period.
struct EtatDepenseLigne {
    QString categorie;
    int nbOperations = 0;
    double totalCaisse = 0.0;
    double totalComptable = 0.0;
};

// A packaging type shown as a column of the packaging report.
struct EmballageInfo {
    int id = 0;
    QString nom;
    double valeur = 0.0;
};

// A customer or partner account that holds packaging.
struct EtatEmballageClient {
    QString nom;
    QString telephone;
    double consigne = 0.0;
    // Packaging type id -> quantity held.
    QMap<int, double> emballages;

    // The value of what is held, over the given types only.
    double totalEmballages(const QList<EmballageInfo> &types) const;
};

// The four sales-state reports. Read only; every operation answers none with the failure's
// text on failure (logged).
class EtatsVenteService {
public:
    explicit EtatsVenteService(DatabaseService &db);

    // Only the days of the bounds count, both included.
    Reponse<QList<EtatVenteLigne>> getEtatVentes(const QDate &debut, const QDate &fin);
    Reponse<QList<EtatCreance>> getEtatCreances();
    Reponse<QList<EtatDepenseLigne>> getEtatDepenses(const QDate &debut, const QDate &fin);
    Reponse<QList<EmballageInfo>> getEmballages();
    Reponse<QList<EtatEmballageClient>> getEtatEmballagesCompte();
    Reponse<QList<EtatEmballageClient>> getEtatEmballagesAffinite();

private:
    QList<EtatEmballageClient> grouper(const QString &sql);

    DatabaseService &_db;
};
