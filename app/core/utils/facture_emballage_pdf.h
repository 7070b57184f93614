#pragma once

#include "models/parametres/config_cave.h"
#include "models/ventes/vente_emballage_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One line of a packaging-sale invoice.
struct LigneFactureEmballage {
    double montant = 0.0;
    QString nom;
    double prixUnitaire = 0.0;
    double quantite = 0.0;
};

// Everything the packaging-sale invoice shows, whether built right after the sale or from
// the stored sale for a reprint.
struct FactureEmballageData {
    int id = 0;
    // The buyer; "Client de passage" when empty.
    QString client;
    QString telephone;
    // The cashier's full name; the settings' signatory when empty.
    QString caissier;
    ConfigCave config;
    QDateTime date;
    double montantPaye = 0.0;
    double montantTotal = 0.0;
    double versCompte = 0.0;
    QList<LigneFactureEmballage> lignes;
    QString mode;
    bool annule = false;

    // The stored sale, its date read from the stored time (now when unreadable).
    static FactureEmballageData depuisRecord(const VenteEmballageRecord &vente,
                                             const ConfigCave &config);
};

// The one-page invoice "FACTURE DE VENTE EMBALLAGES" laid out on `format` ("A5" gives A5,
// anything else A4); its text sizes follow the shop's invoice format, not the page.
QByteArray genererFactureEmballagePdf(const FactureEmballageData &data,
                                      const QString &format = QStringLiteral("A4"));

// "BonVenteEmb_<id>", the job and file name (without ".pdf").
QString nomFactureEmballage(int id);

// The label printed after "Mode : "; a key without a label is printed as stored.
QString libelleModeFactureEmballage(const QString &cle);
