#pragma once

#include "models/stock/stock_mouvement.h"

#include <QList>
#include <QString>
#include <optional>

// A defective-goods withdrawal, rebuilt from its "defectueux" journal movements.
struct RetraitDefectueux {
    // The id of its first movement.
    int id = 0;
    QString createdAt;
    std::optional<int> createdBy;
    QString userNom;
    QString statut;
    // All its movements, in the order they were given.
    QList<StockMouvement> lignes;

    // Groups movements by withdrawal (retraitId, else their own id), keeping the order
    // in which each withdrawal is first met. The head, which gives the withdrawal its
    // date, author and status, is the line whose id is the key, else the group's first.
    static QList<RetraitDefectueux> grouper(const QList<StockMouvement> &mouvements);

    double montantTotal() const;
    bool estAnnule() const;
};
