#pragma once

#include "models/emballage_stock_item.h"
#include "models/inventaire_entry.h"

#include <QList>
#include <QString>
#include <optional>

class DatabaseService;

// The packaging inventory: the shop's stock of each active packaging type and the journal
// of its corrections. A correction sets the shop stock to the counted quantity.
class InventaireEmballagesService {
public:
    explicit InventaireEmballagesService(DatabaseService &db);

    // Active types, by type then name; empty on failure.
    QList<EmballageStockItem> getStockActuel();
    // The 30 newest corrections, newest first; below 1, every packaging type. Empty on
    // failure.
    QList<InventaireEntry> getHistorique(int emballageId);
    // False when the reason is blank, the quantity is negative or equals the shown stock
    // (`quantiteAffichee`), or on failure. The journal keeps the stock read under lock at
    // the time of the save, not the shown one, so a change made meanwhile on another
    // workstation stays visible in the journal.
    bool saveCorrection(int emballageId, const QString &motif, double quantiteApres,
                        double quantiteAffichee, std::optional<int> userId);

private:
    DatabaseService &_db;
};
