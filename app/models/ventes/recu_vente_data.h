#pragma once

#include "models/parametres/config_cave.h"
#include "models/ventes/ligne_vente.h"
#include "models/ventes/vente_emballage.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Everything a sale receipt shows; built by the sale screens after a sale and by the
// sales history for a reprint, then only read.
struct RecuVenteData {
    int id = 0;
    QString clientNom;
    // Empty when there is none.
    QString clientTel;
    QDateTime createdAt;
    QList<LigneVente> lignes;
    QList<VenteEmballage> emballages;
    // "cash" or "credit" (an imported sale may carry another key).
    QString modePaiement = QStringLiteral("cash");
    // Drinks - discount + deposit - credit used + debt settled, at least 0.
    double netAPayer = 0.0;
    double montantPaye = 0.0;
    double montantRendu = 0.0;
    double versCompte = 0.0;
    double soldeUtilise = 0.0;
    double detteReglee = 0.0;
    double consignation = 0.0;
    ConfigCave cave = ConfigCave::vide();
    QString caissier;
};
