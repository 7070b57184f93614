#pragma once

#include "models/caisse/rapport_journalier_data.h"

#include <QDate>
#include <optional>

class DatabaseService;

// The day's report: drinks sold, buyers with their packaging, packaging sold on its own and
// the credits granted, from the sales closed that day. Read only.
class RapportJournalierService {
public:
    explicit RapportJournalierService(DatabaseService &db);

    // None when a read fails (logged).
    std::optional<RapportJournalierData> getRapport(const QDate &jour);

private:
    DatabaseService &_db;
};
