#pragma once

#include "models/comptes/performance_client.h"
#include "services/base/reponse.h"

#include <QDate>
#include <QList>

class DatabaseService;

// The customer performance ranking: what each account customer bought over a period.
class PerformanceClientsService {
public:
    explicit PerformanceClientsService(DatabaseService &db);

    // The sales that are not cancelled, from the day of `du` to the day of `au` (both whole
    // days), one row per customer id, the largest total first. Sales without a customer,
    // and those of each customer removed since, make rows named "Client de passage". An
    // empty list on any failure.
    Reponse<QList<PerformanceClient>> getPerformances(const QDate &du, const QDate &au);

private:
    DatabaseService &_db;
};
