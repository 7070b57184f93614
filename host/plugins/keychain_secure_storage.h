#pragma once

#include "file_secure_storage.h"
#include "platform/secure_storage.h"

// Secret store of the desktop session (Secret Service through QtKeychain). Where no
// such service answers, as on a headless machine, the secrets go to an owner-only file
// under <root>/config/ instead.
class KeychainSecureStorage : public SecureStorage {
public:
    KeychainSecureStorage();

    std::optional<QString> read(const QString &key) override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

private:
    bool keychainAvailable();

    int _available = -1; // -1 not probed yet, 0 no, 1 yes
    FileSecureStorage _fallback;
};
