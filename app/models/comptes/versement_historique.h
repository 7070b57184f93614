#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>

// The packaging of one type returned in one payment, per way of returning it.
struct RepartitionEmballage {
    double complet = 0.0;
    double plastique = 0.0;
    double paye = 0.0;
};

// One payment on account (customer or partner) as the merged history lists it. A customer
// payment and a partner payment may share an id: `id` and `estAffinite` together name one.
struct VersementHistorique {
    int id = 0;
    QDateTime createdAt;
    QString clientNom;
    bool estAffinite = false;
    // Partner: the amount less the credit paid back.
    double montant = 0.0;
    double consigneRendue = 0.0;
    std::optional<int> creePar;
    QString statut = QStringLiteral("actif");
    // Packaging id -> what came back.
    QMap<int, RepartitionEmballage> emballages;

    bool estAnnule() const { return statut == QStringLiteral("annule"); }
};
