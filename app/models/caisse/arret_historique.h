#pragma once

#include "models/base/row_reader.h"

#include <QDateTime>
#include <QString>
#include <optional>

// A stored cash-register closing (table caisses_arrets, with the closing user's and the
// register's names). The stored gap columns are not kept: ecartGlobal derives the gap.
struct ArretHistorique {
    int id = 0;
    QDateTime periodeDebut;
    QDateTime periodeFin;
    QDateTime createdAt;
    int nbTransactions = 0;
    // Cash taken in before outflows.
    double sysEspeces = 0.0;
    // Cash the drawer should hold.
    double netSysteme = 0.0;
    double retoursEspeces = 0.0;
    double depensesCaisse = 0.0;
    double cntEspeces = 0.0;
    double sysMobile = 0.0;
    double cntMobile = 0.0;
    // Bank transfers are never counted at the till.
    double sysVirement = 0.0;
    double sysCarte = 0.0;
    double cntCarte = 0.0;
    double sysCheque = 0.0;
    double cntCheque = 0.0;
    QString notes;
    std::optional<QString> agentNom;
    std::optional<QString> caisseNom;
    std::optional<int> creePar;
    std::optional<int> caisseId;
    // "actif" or "annule".
    QString statut = QStringLiteral("actif");
    // A closing of the old program, brought by the legacy import: it is never cancelled.
    bool ancienLogiciel = false;
    double sysVentes = 0.0;
    double sysVersements = 0.0;
    double paiementEmballage = 0.0;
    double venteEmballage = 0.0;
    double versCompte = 0.0;
    double consigneRendue = 0.0;
    double avoirAffinite = 0.0;
    double consignation = 0.0;

    // Throws RecordReadError when id is unreadable; bad dates read as 1 January 2000.
    static ArretHistorique fromJson(const Row &row);

    // Counted minus expected over every mode. Bank transfers never pass through the till,
    // so they stand on both sides: a closing whose counts match shows 0.
    double ecartGlobal() const;
};
