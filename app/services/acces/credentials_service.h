#pragma once

#include <QString>
#include <optional>

class SecureStorage;

// Moves the database passwords that the installation leaves in <root>/config/db_creds.json
// into the secret store once, deletes the file, and then hands out the application password.
class CredentialsService {
public:
    // Uses the secure storage registered by the host unless another is given.
    explicit CredentialsService(SecureStorage *storage = nullptr,
                                const QString &fichierRemise = QString());

    // The once-only hand-over; never fails (a failure leaves the file for the next start).
    void init();
    // The stored application password, or none.
    std::optional<QString> userPwd();

private:
    SecureStorage *_storage;
    QString _fichier;
};
