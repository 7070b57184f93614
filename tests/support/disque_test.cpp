/*
 * Mounts tmpfs file systems of a chosen size for tests, after moving the program once into a mount
 * namespace of its own, so the mounts are not seen outside it. It can also remount a folder
 * read-only, detach it, and fill it until writes fail. unshare and mount need privileges; without
 * them, monter answers false.
 */
#include "support/disque_test.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

bool espacePropre() {
    // Tried once per program; a failure is remembered and not retried.
    static const bool ok = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
        // Mounts made from here on stay in this namespace.
        return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return ok;
}

} // namespace

namespace DisqueTest {

bool monter(const QString &dossier, qint64 octets) {
    if (!espacePropre() || !QDir().mkpath(dossier))
        return false;
    // The tmpfs size option is in bytes.
    const QByteArray options = "size=" + QByteArray::number(octets);
    return ::mount("tmpfs", QFile::encodeName(dossier).constData(), "tmpfs", 0,
                   options.constData()) == 0;
}

bool lectureSeule(const QString &dossier) {
    return ::mount(nullptr, QFile::encodeName(dossier).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
}

void demonter(const QString &dossier) {
    ::umount2(QFile::encodeName(dossier).constData(), MNT_DETACH);
}

void remplir(const QString &dossier) {
    const QByteArray chemin = QFile::encodeName(dossier + QStringLiteral("/remplissage"));
    const int fd = ::open(chemin.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray bloc(4096, 'x');
    // Writes 4096-byte blocks until a write fails or writes nothing, then fills what is left,
    // smaller than a block, one byte at a time.
    while (::write(fd, bloc.constData(), bloc.size()) > 0) {
    }
    // The last partial page.
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
}

} // namespace DisqueTest
