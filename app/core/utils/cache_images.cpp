/*
 * A single in-memory map of pictures by key, loaded from a file by setFichier and written back at
 * quit if anything was added. The file holds a header (marker, version, fingerprint, count), then,
 * for each picture, its key, size, format, pixel ratio and raw bytes. A file whose header does not
 * match, or that fails partway through, adds nothing. trouver returns a copy or nothing; ranger
 * stores a picture and marks the state as changed.
 */
#include "cache_images.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace {

constexpr quint32 kMagie = 0x4B564943; // "KVIC"
constexpr quint32 kVersion = 1;
const QString kPoliceIcones = QStringLiteral(
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

struct Etat {
    QHash<QString, QImage> images;
    QString fichier;
    bool modifie = false;
};

Etat &etat() {
    static Etat e;
    return e;
}

// What the pictures were drawn with: another program or icon font, and they are stale.
QString empreinte() {
    // The fingerprint is made of the modification times of the executable and the icon font, so a
    // change to either discards the file.
    const auto date = [](const QString &chemin) {
        return QString::number(QFileInfo(chemin).lastModified().toMSecsSinceEpoch());
    };
    return date(QCoreApplication::applicationFilePath()) + u'|' + date(kPoliceIcones);
}

void lire(const QString &chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&f);
    quint32 magie = 0, version = 0;
    QString marque;
    qint32 nombre = 0;
    in >> magie >> version >> marque >> nombre;
    if (magie != kMagie || version != kVersion || marque != empreinte() || nombre < 0)
        return;
    QHash<QString, QImage> lues;
    for (qint32 i = 0; i < nombre && in.status() == QDataStream::Ok; ++i) {
        QString cle;
        qint32 largeur = 0, hauteur = 0, format = 0;
        double dpr = 1;
        QByteArray octets;
        in >> cle >> largeur >> hauteur >> format >> dpr >> octets;
        // Raw pixels: reading them back costs a copy, no decoding.
        QImage image(largeur, hauteur, QImage::Format(format));
        // One record whose byte count does not fit its size and format aborts the whole read;
        // nothing read so far is kept.
        if (image.isNull() || octets.size() != image.sizeInBytes())
            return;
        memcpy(image.bits(), octets.constData(), size_t(octets.size()));
        image.setDevicePixelRatio(dpr);
        lues.insert(cle, image);
    }
    // The file's pictures replace any in memory that have the same keys.
    if (in.status() == QDataStream::Ok)
        etat().images.insert(lues);
}

} // namespace

void CacheImages::setFichier(const QString &chemin) {
    Etat &e = etat();
    e.fichier = chemin;
    lire(chemin);
    // The quit connection is made once, however many times setFichier is called.
    static const bool relie = [] {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { enregistrer(); });
        return true;
    }();
    Q_UNUSED(relie);
}

std::optional<QImage> CacheImages::trouver(const QString &cle) {
    const Etat &e = etat();
    const auto it = e.images.constFind(cle);
    if (it == e.images.constEnd())
        return std::nullopt;
    return *it;
}

void CacheImages::ranger(const QString &cle, const QImage &image) {
    Etat &e = etat();
    e.images.insert(cle, image);
    e.modifie = true;
}

void CacheImages::enregistrer() {
    Etat &e = etat();
    // With no file set, or nothing new since the last write, the file is left untouched.
    if (e.fichier.isEmpty() || !e.modifie)
        return;
    QDir().mkpath(QFileInfo(e.fichier).absolutePath());
    // QSaveFile replaces the file only on commit, so a failed write leaves the old file in place.
    QSaveFile f(e.fichier);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&f);
    out << kMagie << kVersion << empreinte() << qint32(e.images.size());
    for (auto it = e.images.cbegin(); it != e.images.cend(); ++it) {
        const QImage &image = *it;
        out << it.key() << qint32(image.width()) << qint32(image.height()) << qint32(image.format())
            << image.devicePixelRatio()
            << QByteArray(reinterpret_cast<const char *>(image.constBits()),
                          qsizetype(image.sizeInBytes()));
    }
    // modifie is cleared only when the write succeeds, so a failed save is tried again at the next
    // call.
    if (f.commit())
        e.modifie = false;
}
