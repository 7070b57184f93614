#pragma once

#include "models/caisse/versement_bancaire.h"
#include "models/parametres/config_cave.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// What the bank deposit list prints: the listed deposits, the period chosen on the page and
// the shop's identity.
struct VersementsBancairesPdfArgs {
    ConfigCave config;
    QList<VersementBancaire> versements;
    QDate du;
    QDate au;
    QDateTime imprimeLe;
};

// "VERSEMENTS BANCAIRES": one landscape table with the count and the total, on "A4" or "A5".
QByteArray construireVersementsBancairesPdf(const VersementsBancairesPdfArgs &args,
                                            const QString &format);
