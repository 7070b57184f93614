#pragma once

#include <QImage>
#include <QString>
#include <optional>

// Pictures the program draws again and again the same (the icons of the Material font, the
// shipped logo scaled to the sign-in window): kept in memory, and from one run to the next
// in one file when the host names it, so that the sign-in window is drawn without first
// setting up the icon font or decoding the logo. The file is dropped when the program or
// the icon font changes.
namespace CacheImages {
// Reads the file when it exists and still holds; writes it back at exit when something
// new was drawn. Without a file, the cache lives in memory only (tests).
void setFichier(const QString &chemin);
std::optional<QImage> trouver(const QString &cle);
void ranger(const QString &cle, const QImage &image);
// Writes the file now when something new was drawn.
void enregistrer();
} // namespace CacheImages
