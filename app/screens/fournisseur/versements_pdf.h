#pragma once

#include "models/fournisseurs/fournisseur_transaction.h"
#include "models/parametres/config_cave.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Everything the printed list of supplier payments shows, fixed when printing starts.
struct VersementsPdfArgs {
    ConfigCave config;
    // The shown list, in its order on screen.
    QList<FournisseurTransaction> transactions;
    // The filters in force, for the filter line; a supplier name only when found.
    std::optional<QDate> debut;
    std::optional<QDate> fin;
    QString fournisseurNom;
    std::optional<QString> type;
    // The day of printing; now when not valid.
    QDateTime imprimeLe;
};

// Debts and payments of a list: the two totals and what is still due.
struct TotauxVersements {
    double debits = 0.0;
    double paiements = 0.0;
    double solde() const { return debits - paiements; }
    static TotauxVersements de(const QList<FournisseurTransaction> &transactions);
};

// "VERSEMENTS FOURNISSEURS" on A4 or A5 ("A5" exactly gives A5), portrait: the shop's
// header, the title, the filter line and the column headings on every page, one row per
// movement, and the totals of the whole list with "Page n / N" at the foot of every page.
QByteArray construireVersementsPdf(const VersementsPdfArgs &args, const QString &format);
