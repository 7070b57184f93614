#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The payment modes a bank deposit can take, in the order offered, with their labels; shared
// by the deposits list, its form and its printout.
namespace ModesVersement {
using Mode = QPair<QString, QString>; // key, label
const QList<Mode> &tous();
// A key's label; an unknown key is shown as it is stored.
QString libelle(const QString &cle);
} // namespace ModesVersement
