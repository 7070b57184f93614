#pragma once

#include "support/donnees_test.h"

class AuthService;

// Signs a user in for the tests of writes that need one: the account is stored with a real
// password hash (made once per program) and goes through the ordinary sign-in. An
// administrator holding every right by default; a test narrows them with `permissions`.
namespace SessionTest {
// The signed-in user's id.
int ouvrir(AuthService &auth, UtilisateurTest utilisateur = {.role = QStringLiteral("admin")});
} // namespace SessionTest
