/*
 * Keeps secrets in a hash map in memory. While `echec` is set, read and write throw
 * SecureStorageError, so tests can reach the store's failure path.
 */
#pragma once

#include "platform/secure_storage.h"

#include <QHash>

// Secret store held in memory, for tests; can be told to fail.
class MemorySecureStorage : public SecureStorage {
public:
    std::optional<QString> read(const QString &key) override {
        if (echec)
            throw SecureStorageError(QStringLiteral("coffre indisponible"));
        const auto it = valeurs.constFind(key);
        return it == valeurs.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    void write(const QString &key, const QString &value) override {
        if (echec)
            throw SecureStorageError(QStringLiteral("coffre indisponible"));
        valeurs.insert(key, value);
    }
    // remove ignores `echec` and never throws; removing a key that is absent does nothing.
    void remove(const QString &key) override { valeurs.remove(key); }

    QHash<QString, QString> valeurs;
    bool echec = false;
};
