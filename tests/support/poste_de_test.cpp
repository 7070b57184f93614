/*
 * Points this workstation's own connection at the test database, then creates and signs in its
 * user.
 */
#include "poste_de_test.h"

#include "support/session_test.h"
#include "support/test_database.h"

PosteDeTest::PosteDeTest(UtilisateurTest utilisateur) {
    _db.setParametres(TestDatabase::parametres());
    _userId = SessionTest::ouvrir(_auth, std::move(utilisateur));
}
