#pragma once
#include "services/base/reponse.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class DatabaseService;

// One active account customer of the movement history's list.
struct ClientSolde {
    int id = 0;
    QString nom;
    QString telephone;
    // Above 0 the customer owes it ("Ardoise").
    double solde = 0.0;
    double consigne = 0.0;
};

// One packaging type a customer holds.
struct EmballageDuClient {
    QString nom;
    double quantite = 0.0;
};

// One event that moved a customer's account: "vente", "versement" or "retour".
struct MouvementClient {
    QDateTime createdAt;
    QString type;
    QString description;
    double commande = 0.0;
    double verse = 0.0;
};

// One packaging line of a payment, for its description.
struct EmballageDetailLigne {
    QString nom;
    double quantite = 0.0;
    QString typeRetour = QStringLiteral("complet");
};

// Reads, for one account customer, its sales, payments and drink returns over a period.
// It writes nothing; every operation answers an empty list on failure (logged).
class HistoriqueMouvementsService {
public:
    explicit HistoriqueMouvementsService(DatabaseService &db);

    Reponse<QList<ClientSolde>> getClients(const QString &recherche);
    Reponse<QList<EmballageDuClient>> getEmballagesDus(int clientId);
    // `type`: "tous", "vente", "versement" or "retour"; only the days of the bounds count.
    Reponse<QList<MouvementClient>> getMouvements(int clientId, const QDate &debut,
                                                  const QDate &fin, const QString &type);

    static QString descriptionEmballages(const QList<EmballageDetailLigne> &lignes);

private:
    DatabaseService &_db;
};
