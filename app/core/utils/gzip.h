#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

// Real gzip files (header, deflate, CRC trailer), as any gzip tool reads and writes them.
// Decompression counts the bytes as they come out of the inflater and stops past a limit:
// a few kilobytes can stand for gigabytes, whatever size the file's trailer claims.
namespace Gzip {

// Deflate at `niveau`, 15-bit window, memory level 8, default strategy.
QByteArray compresser(const QByteArray &donnees, int niveau = 6);

// The most a decompression into `dossier` may write: 16 GiB, or four times the space free
// there when that is less.
qint64 limiteSortie(const QString &dossier);

// Streams the original bytes into `sortie`; false with `erreur` set, in French, when the data
// is no complete gzip stream, when it would give more than `limite` bytes (nothing past the
// limit is written) or when writing fails. `incomplet` tells a stream cut short (every byte
// read, no end found) from one that is not gzip or is damaged.
bool decompresserVers(const QByteArray &donnees, QIODevice &sortie, qint64 limite,
                      QString *erreur = nullptr, bool *incomplet = nullptr);

// The same into memory.
std::optional<QByteArray> decompresser(const QByteArray &donnees, qint64 limite,
                                       QString *erreur = nullptr);

} // namespace Gzip
