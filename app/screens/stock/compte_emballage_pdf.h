#pragma once

#include "models/comptes/compte_emballage_croise.h"
#include "models/parametres/config_cave.h"

#include <QByteArray>
#include <QString>

// The "COMPTE EMBALLAGE" printout: the shop's header, the cross table, the pallets and the
// plastic crate, and the two global figures. Always landscape; "A5" exactly gives A5 (the
// narrower sizes), anything else A4.
QByteArray construireCompteEmballagePdf(const ConfigCave &config,
                                        const CompteEmballageCroise &compte, const QString &format);
