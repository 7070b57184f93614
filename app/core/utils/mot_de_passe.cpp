/*
 * Hashes and checks account passwords through the reentrant crypt calls, each with its own zeroed
 * crypt_data so concurrent calls share no state. Both treat a null result, or one starting with
 * '*', as failure: hashing throws, checking answers false.
 */
#include "mot_de_passe.h"

#include <crypt.h>
#include <cstring>
#include <stdexcept>

namespace MotDePasse {

QString hacher(const QString &motDePasse) {
    char sel[CRYPT_GENSALT_OUTPUT_SIZE];
    // A null random-bytes buffer of size 0 lets the library draw the salt's randomness itself.
    if (!crypt_gensalt_rn("$2a$", 10, nullptr, 0, sel, sizeof sel))
        throw std::runtime_error("bcrypt: sel impossible à générer");
    crypt_data donnees{};
    const QByteArray clair = motDePasse.toUtf8();
    const char *h = crypt_rn(clair.constData(), sel, &donnees, sizeof donnees);
    if (!h || h[0] == '*')
        throw std::runtime_error("bcrypt: hachage impossible");
    return QString::fromLatin1(h);
}

bool verifier(const QString &motDePasse, const QString &hash) {
    const QByteArray attendu = hash.toLatin1();
    // Only bcrypt prefixes reach crypt_rn, so an empty or foreign hash is refused without trying
    // any other scheme.
    if (!attendu.startsWith("$2a$") && !attendu.startsWith("$2b$") && !attendu.startsWith("$2y$"))
        return false;
    crypt_data donnees{};
    const QByteArray clair = motDePasse.toUtf8();
    const char *h = crypt_rn(clair.constData(), attendu.constData(), &donnees, sizeof donnees);
    if (!h || h[0] == '*')
        return false;
    const size_t n = std::strlen(h);
    // Compare in constant time: the hash is a secret too.
    if (n != static_cast<size_t>(attendu.size()))
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>(h[i] ^ attendu[static_cast<qsizetype>(i)]);
    return diff == 0;
}

} // namespace MotDePasse
