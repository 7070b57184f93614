#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The system totals of one cash register for its open period, computed by the cash
// register service. Cancelled rows are never counted.
struct CaisseArretData {
    // Start of the open period: the last closing, 1 January 2000 when there is none.
    QDateTime createdAt{QDate(2000, 1, 1), QTime(0, 0)};
    // Sales plus customer payments plus partner payments.
    int nbTransactions = 0;
    // Packaging sales, drink returns, till expenses and bank deposits of the period: they
    // move money too, so a period holding only them can be closed.
    int nbAutresOperations = 0;
    double ventes = 0.0;
    double versements = 0.0;
    double venteEmballage = 0.0;
    // Put on account by sales and packaging sales.
    double versCompte = 0.0;
    // Deposits charged on sales.
    double consignation = 0.0;
    double folioEspeces = 0.0;
    double versementsEspeces = 0.0;
    double venteEmbEspeces = 0.0;
    // Packaging paid for in customer and partner payments.
    double paiementEmballage = 0.0;
    // Deposits refunded in customer and partner payments.
    double consigneRendue = 0.0;
    double avoirAffinite = 0.0;
    double retoursTotal = 0.0;
    double retoursEspeces = 0.0;
    double depensesCaisse = 0.0;
    // Per mode: sales, payments and packaging sales in that mode, less drink-return refunds.
    double mobile = 0.0;
    double virement = 0.0;
    double carte = 0.0;
    double cheque = 0.0;

    // The cash the drawer should hold.
    double netEspeces() const;
    double netSystemeGlobal() const;
    // Whether any money moved in the period, so that it can be closed.
    bool aDesMouvements() const { return nbTransactions + nbAutresOperations > 0; }
};
