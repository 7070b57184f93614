#include "session_test.h"

#include "core/utils/mot_de_passe.h"
#include "donnees_test.h"
#include "services/auth_service.h"
#include "services/database_service.h"

#include <QUuid>
#include <QtGlobal>

namespace {
const QString kMotDePasse = QStringLiteral("secret1");
} // namespace

namespace SessionTest {

int connecter(AuthService &auth, const Compte &compte) {
    // One hash per program: bcrypt is slow on purpose.
    static const QString hash = MotDePasse::hacher(kMotDePasse);
    // Nobody signs in on a database whose shop was never set up.
    DatabaseService::instance().query(
        QStringLiteral("INSERT INTO caves (nom) SELECT 'Cave de test' FROM DUAL "
                       "WHERE NOT EXISTS (SELECT 1 FROM caves)"));
    const QString login =
        QStringLiteral("s_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const int id = DonneesTest::utilisateur({.login = login,
                                             .nom = compte.nom,
                                             .prenom = compte.prenom,
                                             .role = compte.role,
                                             .hashMotDePasse = hash,
                                             .permissions = compte.permissions});
    const Resultat r = auth.connecter(login, kMotDePasse);
    if (!r.success)
        qFatal("sign-in failed: %s", qPrintable(r.message));
    return id;
}

} // namespace SessionTest
