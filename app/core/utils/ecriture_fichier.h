#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Writing files with the system's own error number kept, so that the reason of a failure can
// be told (CausesEchec::ecriture) rather than a text in whatever language the system speaks.
namespace EcritureFichier {

// `chemin` and every missing folder above it; the error number of the step that failed.
std::optional<int> creerDossier(const QString &chemin);

// Writes `contenu` under a temporary name beside `chemin`, flushed to the disk, then renames
// it into place: `chemin` holds the whole new content or what it held before, never a part.
// The error number of the step that failed; nothing is left behind then.
std::optional<int> remplacer(const QString &chemin, const QByteArray &contenu);

} // namespace EcritureFichier
