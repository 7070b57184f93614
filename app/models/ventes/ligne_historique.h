#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>

// One sale of the sales history list.
struct LigneHistorique {
    int id = 0;
    QDateTime createdAt;
    // "HH:mm" of createdAt.
    QString heure;
    QString clientNom;
    QString clientTel;
    double montantTotal = 0.0;
    double montantPaye = 0.0;
    // "cash" or "credit" for every sale the sale screens record.
    QString modePaiement;
    // "ferme", or "annule" once cancelled.
    QString statut;
    double consignation = 0.0;
    double soldeUtilise = 0.0;
    double detteReglee = 0.0;
    // Packaging name -> units delivered with the sale.
    QMap<QString, double> emballages;

    double netARegler() const { return std::max(montantTotal - soldeUtilise + detteReglee, 0.0); }
    double resteAPayer() const { return std::max(netARegler() - montantPaye, 0.0); }
    bool estAnnule() const { return statut == QStringLiteral("annule"); }
};

// One product line of a sale.
struct LigneDetail {
    // The product's current name, else the description stored on the line.
    QString description;
    double quantite = 1.0;
    double prixUnitaire = 0.0;
    double montant = 0.0;
};

// One packaging type of a sale.
struct EmballageDetailVente {
    QString nom;
    double qteLivree = 0.0;
    double qteRendue = 0.0;
};

// The outcome of a sale's cancellation.
struct ResultatAnnulation {
    bool succes = false;
    // Points the user must check by hand.
    QStringList avertissements;
    // Why it was refused, for the user; empty for a failure with nothing to say.
    QString message;

    static ResultatAnnulation echec(const QString &message = QString()) {
        return {false, {}, message};
    }
};
