#include "session_test.h"

#include "core/utils/mot_de_passe.h"
#include "services/auth_service.h"
#include "services/database_service.h"

#include <QUuid>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString kMotDePasse = u"secret-test"_s;

const QString &hash() {
    static const QString h = MotDePasse::hacher(kMotDePasse);
    return h;
}

} // namespace

int SessionTest::ouvrir(AuthService &auth, UtilisateurTest u) {
    if (u.login.isEmpty())
        u.login = u"session_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
    u.hashMotDePasse = hash();
    // Sign-in is refused on a database whose shop was never set up.
    DatabaseService::instance().query(
        u"INSERT IGNORE INTO caves (id, nom) VALUES (1, 'Cave de test')"_s);
    const int id = DonneesTest::utilisateur(u);
    if (!auth.connecter(u.login, kMotDePasse).success)
        throw std::runtime_error("sign-in of the test user failed");
    return id;
}
