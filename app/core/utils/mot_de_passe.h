#pragma once

#include <QString>

// Passwords of user accounts as bcrypt hashes, scheme "$2a$", cost 10.
namespace MotDePasse {
// A fresh random salt every time. Throws std::runtime_error when hashing fails.
QString hacher(const QString &motDePasse);
// False for a wrong password and for anything that is not a bcrypt hash (the empty
// text included).
bool verifier(const QString &motDePasse, const QString &hash);
} // namespace MotDePasse
