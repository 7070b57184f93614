/*
 * Writes to disk through POSIX calls so that every failure keeps its error number. creerDossier
 * walks the absolute path one component at a time from the root. remplacer writes a uniquely named
 * temporary file beside the target, syncs and closes it, then renames it over the target, and
 * removes it on any failure.
 */
#include "ecriture_fichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace EcritureFichier {

std::optional<int> creerDossier(const QString &chemin) {
    const QString absolu = QDir::cleanPath(QFileInfo(chemin).absoluteFilePath());
    QString courant;
    // "/a/b/c" is tried as "/a", then "/a/b", then "/a/b/c"; folders that already exist are passed
    // over.
    for (const QString &partie : absolu.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        courant += QLatin1Char('/') + partie;
        const QByteArray nom = QFile::encodeName(courant);
        struct stat etat {};
        if (::stat(nom.constData(), &etat) == 0) {
            if (!S_ISDIR(etat.st_mode))
                return ENOTDIR;
            continue;
        }
        // EEXIST means the folder appeared between stat and mkdir, and that counts as success. The
        // 0777 mode is narrowed by the process umask.
        if (::mkdir(nom.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    return std::nullopt;
}

std::optional<int> remplacer(const QString &chemin, const QByteArray &contenu) {
    const QByteArray cible = QFile::encodeName(chemin);
    QByteArray temporaire;
    int fd = -1;
    // O_EXCL makes open fail with EEXIST when the random name is already taken, so up to eight
    // names are tried. Any other error ends the attempt at once.
    for (int essai = 0; fd < 0 && essai < 8; ++essai) {
        temporaire =
            cible + ".part-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::open(temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    int erreur = 0;
    const char *octets = contenu.constData();
    qsizetype reste = contenu.size();
    while (reste > 0 && erreur == 0) {
        const ssize_t n = ::write(fd, octets, static_cast<size_t>(reste));
        // A write interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so it is reported as EIO.
            erreur = n < 0 ? errno : EIO;
            break;
        }
        octets += n;
        reste -= n;
    }
    // A full disk may show only when the data reaches it.
    if (erreur == 0 && ::fsync(fd) != 0)
        erreur = errno;
    // A close error counts only when nothing failed before, so the first cause is the one
    // returned.
    if (::close(fd) != 0 && erreur == 0)
        erreur = errno;
    if (erreur == 0 && ::rename(temporaire.constData(), cible.constData()) != 0)
        erreur = errno;
    if (erreur != 0) {
        ::unlink(temporaire.constData());
        return erreur;
    }
    return std::nullopt;
}

} // namespace EcritureFichier
