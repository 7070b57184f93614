#pragma once

#include "models/caisse/depense.h"
#include "models/parametres/config_cave.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// What the expense list prints: the shown expenses, the period in the page's fields and the
// shop's identity.
struct DepensesPdfArgs {
    ConfigCave config;
    QList<Depense> depenses;
    QDate du;
    QDate au;
};

// "DÉPENSES DE CAISSE": one portrait table and the totals per kind, on "A4" or "A5".
QByteArray construireDepensesPdf(const DepensesPdfArgs &args, const QString &format);
