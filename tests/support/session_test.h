#pragma once

#include "support/donnees_test.h"

#include <QString>
#include <optional>

class AuthService;

// A user signed in on an AuthService of a test: the account is written with the test-data
// builder (with a real password hash, made once per program) and goes through the ordinary
// sign-in.
namespace SessionTest {
struct Compte {
    QString role = QStringLiteral("admin");
    // The JSON list of rights; none keeps the role's defaults.
    std::optional<QString> permissions{};
    QString prenom = QStringLiteral("Awa");
    QString nom = QStringLiteral("Diallo");
};
// Creates the account under a login of its own and signs it in; stops the test program
// when the sign-in fails. Answers the account's id.
int connecter(AuthService &auth, const Compte &compte = {});
// The same from a full test user (a login of its own when it has none); throws when the
// sign-in fails. Answers the account's id.
int ouvrir(AuthService &auth, UtilisateurTest utilisateur = {.role = QStringLiteral("admin")});
} // namespace SessionTest
