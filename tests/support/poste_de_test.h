#pragma once

#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "support/donnees_test.h"

// Another workstation of a test: its own connection to the test database and its own user,
// signed in, on which the test builds the real service it runs (on a thread of its own, while
// the test's workstation runs another operation).
class PosteDeTest {
public:
    // Creates the user (an administrator unless told) and signs it in; throws when the
    // sign-in fails.
    explicit PosteDeTest(UtilisateurTest utilisateur = {.role = QStringLiteral("admin")});
    PosteDeTest(const PosteDeTest &) = delete;
    PosteDeTest &operator=(const PosteDeTest &) = delete;

    DatabaseService &db() { return _db; }
    AuthService &auth() { return _auth; }
    int userId() const { return _userId; }

private:
    DatabaseService _db;
    AuthService _auth{_db};
    int _userId = 0;
};
