#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Real gzip files (header, deflate, CRC trailer), as any gzip tool reads and writes them.
namespace Gzip {
// Deflate at `niveau`, 15-bit window, memory level 8, default strategy.
QByteArray compresser(const QByteArray &donnees, int niveau = 6);
// The original bytes; none with `erreur` set when the data is no complete gzip stream.
std::optional<QByteArray> decompresser(const QByteArray &donnees, QString *erreur = nullptr);
} // namespace Gzip
