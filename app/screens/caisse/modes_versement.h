#pragma once

#include "models/parametres/config_cave.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The payment modes a bank deposit can take, in the order offered, with their labels; shared
// by the deposits list, its form and its printout.
namespace ModesVersement {
using Mode = QPair<QString, QString>; // key, label
const QList<Mode> &tous();
// The modes the settings switch on ("especes" always); all of them before the settings are
// read.
QList<Mode> actifs(const std::optional<ConfigCave> &config);
// A key's label; an unknown key is shown as it is stored.
QString libelle(const QString &cle);
} // namespace ModesVersement
