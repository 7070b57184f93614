/*
 * Wraps zlib for gzip data. compresser deflates a whole buffer in one call. decompresserVers
 * inflates in fixed-size chunks, writes each chunk straight to a device and counts the output
 * against a limit; decompresser runs it into an in-memory buffer. limiteSortie gives callers a
 * limit based on the destination's free space.
 */
#include "gzip.h"

#include <QBuffer>
#include <QLocale>
#include <QStorageInfo>
#include <algorithm>
#include <zlib.h>

namespace {
// 15-bit window plus 16: zlib writes and reads the gzip wrapper instead of its own.
constexpr int kFenetreGzip = 15 + 16;
// Each inflate call fills a chunk of 256 KiB, so memory use stays fixed however large the result
// is.
constexpr int kMorceau = 256 * 1024;
constexpr qint64 kSortieMax = 16LL * 1024 * 1024 * 1024;
} // namespace

namespace Gzip {

QByteArray compresser(const QByteArray &donnees, int niveau) {
    z_stream z{};
    if (deflateInit2(&z, niveau, Z_DEFLATED, kFenetreGzip, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray sortie;
    // deflateBound sizes the buffer for the worst case, so one Z_FINISH call must end the stream;
    // any other result is treated as failure.
    sortie.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(donnees.size()))));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(donnees.constData()));
    z.avail_in = static_cast<uInt>(donnees.size());
    z.next_out = reinterpret_cast<Bytef *>(sortie.data());
    z.avail_out = static_cast<uInt>(sortie.size());
    const int r = deflate(&z, Z_FINISH);
    // total_out is read before deflateEnd frees the stream state.
    const qsizetype ecrits = static_cast<qsizetype>(z.total_out);
    deflateEnd(&z);
    if (r != Z_STREAM_END)
        return {};
    sortie.truncate(ecrits);
    return sortie;
}

qint64 limiteSortie(const QString &dossier) {
    const QStorageInfo disque(dossier);
    const qint64 libre = disque.isValid() ? disque.bytesAvailable() : -1;
    // When the free space is unknown (an invalid volume or a negative value), only the 16 GiB cap
    // applies. With 1 GiB free the limit is 4 GiB.
    return libre < 0 ? kSortieMax : std::min(kSortieMax, libre * 4);
}

bool decompresserVers(const QByteArray &donnees, QIODevice &sortie, qint64 limite, QString *erreur,
                      bool *incomplet) {
    if (incomplet)
        *incomplet = false;
    const auto echec = [erreur](const QString &texte) {
        if (erreur)
            *erreur = texte;
        return false;
    };
    z_stream z{};
    if (inflateInit2(&z, kFenetreGzip) != Z_OK)
        return echec(QStringLiteral("décompression impossible"));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(donnees.constData()));
    z.avail_in = static_cast<uInt>(donnees.size());
    QByteArray morceau(kMorceau, Qt::Uninitialized);
    qint64 total = 0;
    int r = Z_OK;
    QString probleme;
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(morceau.data());
        z.avail_out = kMorceau;
        r = inflate(&z, Z_NO_FLUSH);
        const qint64 produits = kMorceau - static_cast<qint64>(z.avail_out);
        // Any error other than a full buffer ends the loop with r holding its code. The bytes from
        // that call are neither counted nor written.
        if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR)
            break;
        total += produits;
        // The limit is checked before the write, so a chunk that crosses the limit is dropped
        // whole.
        if (total > limite) {
            probleme = QStringLiteral("données décompressées trop volumineuses (plus de %1)")
                           .arg(QLocale(QLocale::French, QLocale::France)
                                    .formattedDataSize(limite, 1, QLocale::DataSizeIecFormat));
            break;
        }
        if (produits > 0 && sortie.write(morceau.constData(), produits) != produits) {
            probleme = QStringLiteral("écriture impossible (%1)").arg(sortie.errorString());
            break;
        }
        // Z_BUF_ERROR with input left means the output chunk was full. With no input left, the
        // stream was cut short and the loop ends.
        if (r == Z_BUF_ERROR && z.avail_in > 0)
            r = Z_OK; // more room was all it needed
    }
    // z.msg is copied before inflateEnd releases the stream.
    const QString raison = z.msg ? QString::fromLatin1(z.msg) : QString();
    inflateEnd(&z);
    if (!probleme.isEmpty())
        return echec(probleme);
    // A stream cut short is told apart from a damaged one only by Z_BUF_ERROR after all input was
    // consumed.
    if (r != Z_STREAM_END && incomplet)
        *incomplet = r == Z_BUF_ERROR && z.avail_in == 0;
    if (r != Z_STREAM_END)
        return echec(
            QStringLiteral("fichier gzip invalide ou incomplet") +
            (raison.isEmpty() ? QString() : QStringLiteral(" (") + raison + QStringLiteral(")")));
    return true;
}

std::optional<QByteArray> decompresser(const QByteArray &donnees, qint64 limite, QString *erreur) {
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    if (!decompresserVers(donnees, tampon, limite, erreur))
        return std::nullopt;
    return octets;
}

} // namespace Gzip
