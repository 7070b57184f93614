#pragma once

#include "models/parametres/config_cave.h"
#include "models/ventes/stat_cave_jour.h"
#include "models/ventes/stat_emballage_vendu.h"
#include "models/ventes/stat_kpis.h"
#include "models/ventes/stat_mode_paiement.h"
#include "models/ventes/stat_produit.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// What the statistics report prints: the figures the screen has loaded for its period, with
// the shop's identity.
struct RapportStatsArgs {
    ConfigCave config;
    QDate debut;
    QDate fin;
    QList<StatCaveJour> jours;
    StatKpis kpis;
    QList<StatModePaiement> modes;
    QList<StatEmballageVendu> topEmballages;
    QList<StatProduit> topProduits;
};

// "RAPPORT DE STATISTIQUES" in portrait on "A4" or "A5"; a page narrower than A4 takes the
// smaller type and columns.
QByteArray buildRapportPdf(const RapportStatsArgs &args, const QString &format);

// "Stats_dd-MM-yyyy_dd-MM-yyyy.pdf".
QString nomFichierRapport(const QDate &debut, const QDate &fin);
