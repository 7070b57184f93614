#pragma once

#include "models/base/row_reader.h"
#include "models/comptes/client_affinite_emballage.h"

#include <QList>
#include <QString>

// A partner or walk-in account (table clients_affinite).
struct ClientAffinite {
    int id = 0;
    QString nom;
    QString telephone;
    QString adresse;
    double solde = 0.0;
    double consigne = 0.0;
    QList<ClientAffiniteEmballage> emballages;

    // Throws RecordReadError when id is unreadable.
    static ClientAffinite fromJson(const Row &row,
                                   const QList<ClientAffiniteEmballage> &emballages = {});

    QString nomComplet() const;
    QString initiales() const;
};
