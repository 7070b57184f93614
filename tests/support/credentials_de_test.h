#pragma once

#include "services/acces/credentials_service.h"
#include "support/memory_secure_storage.h"
#include "support/test_database.h"

// The test database's application password in a secret store held in memory, as the
// backup tools read it.
struct CredentialsDeTest {
    MemorySecureStorage coffre;
    CredentialsService credentials{&coffre, QStringLiteral("/nonexistent")};

    CredentialsDeTest() {
        coffre.valeurs.insert(QStringLiteral("korvanel_user_pwd"),
                              TestDatabase::parametres().motDePasse);
    }
};
