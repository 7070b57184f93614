#pragma once

#include "models/transferts/article_transfert.h"
#include "models/transferts/depot.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// What the transfer form hands to the transfer service, and what the history asks of it.

// One article of a note with the quantity moved.
struct LigneSaisieTransfert {
    ArticleTransfert article;
    double quantite = 0.0;
};

// A note to record: its kind ("envoi" or "reception", "produits" or "emballages"), the
// other depot, the day chosen on the form, the received note's number (receptions) and the
// carrier text.
struct SaisieTransfert {
    QString sens;
    QString nature;
    Depot depot;
    QDate date;
    QString bonOrigine;
    QString notes;
    QList<LigneSaisieTransfert> lignes;
};

// The notes listed by the history: one direction over a period of days, both included,
// narrowed by nature, status and a search text when they are given.
struct FiltreTransferts {
    QString sens;
    QDate debut;
    QDate fin;
    std::optional<QString> nature{};
    std::optional<QString> statut{};
    QString recherche{};
};
