#pragma once

#include "models/parametres/config_cave.h"
#include "services/comptes/historique_mouvements_service.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// What the customer movement printout shows: the customer, the period and the entries as the
// screen lists them, with the shop's identity.
struct MouvementsClientPdfArgs {
    ConfigCave config;
    ClientSolde client;
    QDate debut;
    QDate fin;
    QList<MouvementClient> mouvements;
    // False when the customer's balance could not be read: the document prints none.
    bool soldeLu = true;
};

// "HISTORIQUE DES MOUVEMENTS" on "A4" (larger sizes) or "A5" (smaller ones).
QByteArray construireMouvementsPdf(const MouvementsClientPdfArgs &args, const QString &format);

// The file and print job name: "Mouvements_", the customer's name with blanks as "_" and
// nothing but letters, digits, "_" and "-" kept, then the period's days "dd-MM-yyyy".
QString nomFichierMouvements(const QString &nomClient, const QDate &debut, const QDate &fin);
