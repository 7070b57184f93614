#pragma once

#include "models/base/row_reader.h"
#include "models/transferts/transfert_ligne.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// A transfer note between this depot and another (table transferts, with the depot's
// telephone). The depot id and the recording user's id are not kept.
struct Transfert {
    int id = 0;
    // "envoi" (sent to a depot) or "reception" (received from one).
    QString sens;
    // "produits" or "emballages" (empty packaging).
    QString nature;
    // Number within its direction and nature.
    int numero = 0;
    // Names as written on the note when it was made.
    QString depotNomCache;
    QString depotTelephone;
    // The other side's note number.
    QString bonOrigine;
    QString notes;
    // "valide" or "annule".
    QString statut;
    QString agentNomCache;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> annuleAt;
    QString annuleAgentNomCache;
    QList<TransfertLigne> lignes;

    static Transfert fromJson(const Row &row, const QList<TransfertLigne> &lignes = {});

    // "TP", "TE", "RP" or "RE": sent/received, products/packaging.
    static QString prefixe(const QString &sens, const QString &nature);
    // For example "TP-000012"; longer numbers are kept whole.
    QString numeroBon() const;
    QString titreBon() const;
    double totalQuantite() const;
    // Quantity per full-packaging name, names in order of first appearance.
    QList<std::pair<QString, double>> emballagesPleins() const;

    bool estEnvoi() const { return sens == QLatin1String("envoi"); }
    bool estProduits() const { return nature == QLatin1String("produits"); }
    bool estAnnule() const { return statut == QLatin1String("annule"); }
};
