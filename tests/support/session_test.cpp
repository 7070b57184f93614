/*
 * Writes a test account through the test-data builder and signs it in through the real
 * AuthService. Every account shares one password and its hash, computed lazily. `ouvrir` makes
 * sure a shop row exists before signing in. `connecter` builds the user from a smaller account
 * description and turns a thrown sign-in failure into a fatal stop of the test program.
 */
#include "session_test.h"
#include "test_database.h"

#include "core/utils/mot_de_passe.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"

#include <QUuid>
#include <stdexcept>

namespace {

const QString kMotDePasse = QStringLiteral("secret1");

const QString &hash() {
    // bcrypt is slow on purpose: one hash per program.
    static const QString h = MotDePasse::hacher(kMotDePasse);
    return h;
}

} // namespace

namespace SessionTest {

int ouvrir(AuthService &auth, UtilisateurTest u) {
    // A login made from the first 12 hex digits of a fresh UUID keeps the accounts of one run from
    // colliding on their login.
    if (u.login.isEmpty())
        u.login = QStringLiteral("s_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    u.hashMotDePasse = hash();
    // Nobody signs in on a database whose shop was never set up.
    TestDatabase::service().query(
        QStringLiteral("INSERT INTO caves (nom) SELECT 'Cave de test' FROM DUAL "
                       "WHERE NOT EXISTS (SELECT 1 FROM caves)"));
    const int id = DonneesTest::utilisateur(u);
    const Resultat r = auth.connecter(u.login, kMotDePasse);
    if (!r.success)
        throw std::runtime_error("sign-in of the test user failed: " + r.message.toStdString());
    return id;
}

int connecter(AuthService &auth, const Compte &compte) {
    try {
        return ouvrir(auth, {.nom = compte.nom,
                             .prenom = compte.prenom,
                             .role = compte.role,
                             .permissions = compte.permissions});
    } catch (const std::exception &e) {
        // qFatal does not return, so no value is needed after the catch.
        qFatal("%s", e.what());
    }
}

} // namespace SessionTest
