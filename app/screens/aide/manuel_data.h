#pragma once

#include "manuel_section.h"

#include <QList>
#include <optional>

struct InstallationSettings;

namespace ManuelData {
// The nine sections of the manual, in order. The first shows the sign-in identifier that
// the installation gives its administrator account and its first password; without the
// password, the reader is told to ask an administrator for it.
QList<ManuelSection> sections(const QString &identifiant, const std::optional<QString> &motDePasse);
// The manual as a user of that role reads it: the first password shows to administrators
// ("super_admin", "admin", in any letter case) only.
QList<ManuelSection> sectionsPour(const InstallationSettings &installation,
                                  const std::optional<QString> &role);
} // namespace ManuelData
