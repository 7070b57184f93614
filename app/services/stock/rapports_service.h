#pragma once

#include "models/ventes/produit_sorti_categorie.h"
#include "services/base/reponse.h"

#include <QList>
#include <QString>

class DatabaseService;

// The report reads that gather over a period: the drinks flow of the stock screen.
class RapportsService {
public:
    explicit RapportsService(DatabaseService &db);

    // The drinks flow over whole days, by category and product, from the sources switched
    // on. Cancelled sales are not counted. An empty list on failure.
    Reponse<QList<ProduitSortiCategorie>> getProduitsSortis(const QString &debut,
                                                            const QString &fin, bool defectueux,
                                                            bool receptions, bool transferts,
                                                            bool ventes);

private:
    DatabaseService &_db;
};
