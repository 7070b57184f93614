#pragma once

#include "models/base/row_reader.h"
#include "models/ventes/vente_emballage_record_ligne.h"

#include <QList>
#include <QString>

// A stored packaging sale (table ventes_emballages) with its lines.
struct VenteEmballageRecord {
    int id = 0;
    QString clientNom;
    QString clientTel;
    QString modePaiement = QStringLiteral("especes");
    double montantTotal = 0.0;
    double montantPaye = 0.0;
    // Part of the payment put on the buyer's account.
    double versCompte = 0.0;
    QString caissierNom;
    // "actif" or "annule".
    QString statut = QStringLiteral("actif");
    // The stored time, unchanged.
    QString createdAt;
    // The sale's lines in id order, read by the caller.
    QList<VenteEmballageRecordLigne> lignes;

    static VenteEmballageRecord fromJson(const Row &row,
                                         const QList<VenteEmballageRecordLigne> &lignes = {});

    bool estAnnule() const { return statut == QLatin1String("annule"); }
};
