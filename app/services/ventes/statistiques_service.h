#pragma once

#include "models/ventes/stat_cave_jour.h"
#include "models/ventes/stat_emballage_vendu.h"
#include "models/ventes/stat_kpis.h"
#include "models/ventes/stat_mode_paiement.h"
#include "models/ventes/stat_produit.h"
#include "services/base/reponse.h"

#include <QDate>
#include <QList>

class DatabaseService;

// The manager's figures over a period of whole days, both included. Read only; every
// operation answers none with the failure's text on failure, logged once.
class StatistiquesService {
public:
    explicit StatistiquesService(DatabaseService &db);

    // The period's key figures, with the revenue and sales count of the previous period of
    // the same number of days, ending the day before `debut`.
    Reponse<StatKpis> getKpis(const QDate &debut, const QDate &fin);
    // The ten products with the highest sales amount.
    Reponse<QList<StatProduit>> getTopProduits(const QDate &debut, const QDate &fin);
    // Packaging sold, by the name stored on the line, highest amount first.
    Reponse<QList<StatEmballageVendu>> getTopEmballages(const QDate &debut, const QDate &fin);
    // Takings by payment mode, packaging sales merged in, highest amount first.
    Reponse<QList<StatModePaiement>> getModesPaiement(const QDate &debut, const QDate &fin);
    // One entry per day with at least one counted sale, oldest first.
    Reponse<QList<StatCaveJour>> getVentesParJour(const QDate &debut, const QDate &fin);

    // The previous period: as many days, ending the day before `debut`.
    static QDate debutPrecedent(const QDate &debut, const QDate &fin);

private:
    DatabaseService &_db;
};
