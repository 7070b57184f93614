#include "gzip.h"

#include <zlib.h>

namespace {
// 15-bit window plus 16: zlib writes and reads the gzip wrapper instead of its own.
constexpr int kFenetreGzip = 15 + 16;
constexpr int kMorceau = 256 * 1024;
} // namespace

namespace Gzip {

QByteArray compresser(const QByteArray &donnees, int niveau) {
    z_stream z{};
    if (deflateInit2(&z, niveau, Z_DEFLATED, kFenetreGzip, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray sortie;
    sortie.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(donnees.size()))));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(donnees.constData()));
    z.avail_in = static_cast<uInt>(donnees.size());
    z.next_out = reinterpret_cast<Bytef *>(sortie.data());
    z.avail_out = static_cast<uInt>(sortie.size());
    const int r = deflate(&z, Z_FINISH);
    const qsizetype ecrits = static_cast<qsizetype>(z.total_out);
    deflateEnd(&z);
    if (r != Z_STREAM_END)
        return {};
    sortie.truncate(ecrits);
    return sortie;
}

std::optional<QByteArray> decompresser(const QByteArray &donnees, QString *erreur) {
    const auto echec = [erreur](const QString &texte) -> std::optional<QByteArray> {
        if (erreur)
            *erreur = texte;
        return std::nullopt;
    };
    z_stream z{};
    if (inflateInit2(&z, kFenetreGzip) != Z_OK)
        return echec(QStringLiteral("décompression impossible"));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(donnees.constData()));
    z.avail_in = static_cast<uInt>(donnees.size());
    QByteArray sortie;
    int r = Z_OK;
    while (r == Z_OK) {
        const qsizetype debut = sortie.size();
        sortie.resize(debut + kMorceau);
        z.next_out = reinterpret_cast<Bytef *>(sortie.data() + debut);
        z.avail_out = kMorceau;
        r = inflate(&z, Z_NO_FLUSH);
        sortie.truncate(debut + kMorceau - static_cast<qsizetype>(z.avail_out));
        if (r == Z_BUF_ERROR && z.avail_in > 0)
            r = Z_OK; // more room was all it needed
    }
    const QString raison = z.msg ? QString::fromLatin1(z.msg) : QString();
    inflateEnd(&z);
    if (r != Z_STREAM_END)
        return echec(
            QStringLiteral("fichier gzip invalide ou incomplet") +
            (raison.isEmpty() ? QString() : QStringLiteral(" (") + raison + QStringLiteral(")")));
    return sortie;
}

} // namespace Gzip
