#pragma once

#include <QString>

// A folder on a small file system of its own, mounted for this test program alone (in a mount
// namespace of its own, so that nothing of it reaches the machine), which can be filled or
// made read-only. False when the program may not mount (not run as root): the caller skips.
namespace DisqueTest {

bool monter(const QString &dossier, qint64 octets);
bool lectureSeule(const QString &dossier);
void demonter(const QString &dossier);
// Fills the file system of `dossier` until no byte is left.
void remplir(const QString &dossier);

} // namespace DisqueTest
