#pragma once

#include "models/parametres/config_cave.h"
#include "models/ventes/ligne_historique.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// What the sales history list prints: the rows of the last load and the filters as they
// stand in the filter bar.
struct HistoriqueVentesPdfArgs {
    ConfigCave config;
    QList<LigneHistorique> ventes;
    QDate du;
    QDate au;
    QString statut = QStringLiteral("tous");
    QString mode = QStringLiteral("tous");
    QString recherche;
};

// "HISTORIQUE DES VENTES": the shop's head, the period line, one portrait table and the
// period's total, on "A4" (large type) or "A5".
QByteArray construireHistoriqueVentesPdf(const HistoriqueVentesPdfArgs &args,
                                         const QString &format);

// The labels the list and its printout share.
namespace LibellesVente {
QString mode(const QString &mode);
QString statut(const QString &statut);
QString titre(const QString &statut, const QString &mode);
} // namespace LibellesVente
