#pragma once

#include "manuel_section.h"

#include <QList>

namespace ManuelData {
// The nine sections of the manual, in order. The first shows the sign-in identifier and
// first password that the installation gives its administrator account.
QList<ManuelSection> sections(const QString &identifiant, const QString &motDePasse);
} // namespace ManuelData
