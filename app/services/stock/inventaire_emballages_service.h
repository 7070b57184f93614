#pragma once

#include "models/stock/emballage_stock_item.h"
#include "models/stock/inventaire_entry.h"
#include "services/base/echec_operation.h"
#include "services/base/reponse.h"

#include <QList>
#include <QString>
#include <optional>

class AuthService;
class DatabaseService;

// The packaging inventory: the shop's stock of each active packaging type and the journal
// of its corrections. A correction moves the shop stock by what the count found against the
// stock the user was shown; it needs the packaging-count right of the signed-in user's
// account as stored, and records that user.
class InventaireEmballagesService {
public:
    InventaireEmballagesService(DatabaseService &db, const AuthService &auth);

    // Why the last correction failed; emptied when one starts.
    const EchecOperation &dernierEchec() const { return _dernierEchec; }

    // Active types, by type then name; empty on failure.
    Reponse<QList<EmballageStockItem>> getStockActuel();
    // The 30 newest corrections, newest first; below 1, every packaging type. Empty on
    // failure.
    Reponse<QList<InventaireEntry>> getHistorique(int emballageId);
    // False when the reason is blank, the quantity is negative or equals the shown stock
    // (`quantiteAffichee`), or on failure. The new shop stock is the stock read under lock
    // at the time of the save plus (counted - shown), and the journal goes from the one to
    // the other: what other workstations moved since the page was loaded stays moved.
    bool saveCorrection(int emballageId, const QString &motif, double quantiteApres,
                        double quantiteAffichee);

private:
    DatabaseService &_db;
    const AuthService &_auth;
    EchecOperation _dernierEchec;
};
